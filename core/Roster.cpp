/*
 * Holds the built-in character table, finds entries by name and turns them into battle units.
 * Spawn resolves its name through ByName, which scans the table; a gear list then routes the stats
 * through GearCatalog::StatsFor, while a null list leaves them to the definition. The table is
 * built on first use and stays constant, so pointers and references into it remain valid while the
 * program runs.
 */
#include "core/Roster.h"

#include "core/ArgumentError.h"
#include "core/Gear.h"

namespace Quorvane::Core {

const std::vector<CharacterDefinition>& Roster::Characters() {
    using C = CharacterClass;
    using P = PassiveKind;
    // The order matters beyond display: the bot team draw picks by index from a list built in this
    // order, so moving, adding or removing an entry can change the opponent a given seed produces.
    static const std::vector<CharacterDefinition> characters{
        {"NeonRay", C::Sniper, 10, 3, 6, P::Steady, "Hareket etmediği turda vuruşu %30 sert."},
        {"VoltEdge", C::Assassin, 8, 4, 9, P::Flanker, "Kuşatılmış hedefe vurduğunda ekstra hasar."},
        {"LyraStormblade", C::Mage, 9, 4, 6, P::ArmorBreak, "Vurduğu hedefin savunmasını 2 tur kırar."},
        {"IronBulk", C::Tank, 4, 10, 3, P::None, "Her 3. turda aldığı hasarın bir kısmını yansıtır."},
        {"FlameNova", C::Mage, 4, 9, 3, P::None, "Hasar aldığında büyü kalkanı oluşturabilir."},
        {"ByteHex", C::Hacker, 2, 5, 7, P::Weaken, "Vurduğu hedefin saldırısını 3 tur %20 kırar."},
        {"CipherWraith", C::Hacker, 3, 4, 8, P::ArmorBreak, "Zırh delen sızma; hedefin savunmasını kırar."},
        {"BastionCore", C::Tank, 4, 9, 4, P::Weaken, "Darbesi hedefin saldırı gücünü bozar."},
        {"NullPoint", C::Sniper, 8, 3, 7, P::Steady, "Sabit atış: yerinden oynamadığı tur çok daha sert vurur."},
        {"EmberFang", C::Assassin, 9, 4, 8, P::Flanker, "Kuşatılmış hedefi parçalar."},
        {"GlacierMind", C::Mage, 6, 6, 5, P::Weaken, "Dondurucu dokunuş: hedefin vuruşunu zayıflatır."},
        {"SableRook", C::Tank, 6, 8, 4, P::ArmorBreak, "Ağır darbe hedefin zırhını çatlatır."},
        {"HollowVane", C::Sniper, 9, 4, 8, P::ArmorBreak, "Delici atış: hedefin zırhını 2 tur kırar."},
        {"MagnetOrder", C::Tank, 5, 9, 3, P::Steady, "Demirlenir: hareket etmediği turda çok daha sert vurur."},
        {"AshVector", C::Assassin, 6, 5, 9, P::Weaken, "Kül izi: vurduğu hedefin saldırısı zayıflar."},
        {"PrismEcho", C::Mage, 7, 5, 6, P::Flanker, "Kuşatılmış hedefe vurduğunda büyüsü katlanır."},
    };
    return characters;
}

const CharacterDefinition* Roster::ByName(const std::string& name) {
    for (const CharacterDefinition& character : Characters()) {
        if (character.Name == name) {
            return &character;
        }
    }
    return nullptr;
}

BattleUnit Roster::Spawn(const std::string& name, const std::string& instanceId, Team team, GridPosition at,
                         const std::vector<std::string>* gear) {
    const CharacterDefinition* definition = ByName(name);
    // StandardPlacement looks names up beforehand, so there an unknown one becomes an error line
    // and does not reach this throw.
    if (definition == nullptr) {
        throw ArgumentError(UnknownCharacterMessage + name, "name");
    }
    // Null and empty differ: an empty list still passes through StatsFor and its floors, null
    // skips both.
    if (gear == nullptr) {
        return BattleUnit(instanceId, *definition, team, at);
    }
    // Gear alters only these three numbers; name, class and passive still come from the
    // definition.
    const GearCatalog::Stats stats = GearCatalog::StatsFor(definition, gear);
    return BattleUnit(instanceId, definition->Name, definition->Class, team, stats.Attack, stats.Defense, stats.Speed,
                      at, definition->Passive);
}

} // namespace Quorvane::Core
