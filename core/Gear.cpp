/*
 * Holds the fixed table of gear and answers what an item id stands for: its definition, forge
 * level, stats and texts. An id may carry a level behind LevelMark; WithLevel attaches it, while
 * BaseId, ById and LevelOf each cut at the first mark. ItemStats joins the table stats with the
 * level's bonus, and StatsFor adds the results to a character's own stats. Lookups hand out
 * pointers into the table, which is built on first use and not changed afterwards.
 */
#include "core/Gear.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace Quorvane::Core {

namespace {

// "+3 SAL": the sign is always written, as the item texts show gains and losses alike.
std::string SignedStat(int32_t value, const char* label) {
    // to_string already writes the minus sign, so only gains need a sign added.
    return std::string(value > 0 ? "+" : "").append(std::to_string(value)).append(" ").append(label);
}

// Stats of zero are left out: attack 4, defense -1 and speed 0 give "+4 SAL / -1 SAV". With
// nothing to show the text is a dash, not an empty string.
std::string SummaryOfStats(int32_t attack, int32_t defense, int32_t speed) {
    std::string summary;
    const auto add = [&](int32_t value, const char* label) {
        if (value == 0) {
            return;
        }
        if (!summary.empty()) {
            summary += " / ";
        }
        summary += SignedStat(value, label);
    };
    add(attack, "SAL");
    add(defense, "SAV");
    add(speed, "HIZ");
    return summary.empty() ? "—" : summary;
}

bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A signed decimal integer with optional surrounding white space; nothing else is accepted.
bool ReadInteger(std::string_view text, int32_t& value) {
    while (!text.empty() && IsNumberSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsNumberSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars does not accept a leading plus, so it is removed here. Without the check that
    // follows, "+-3" would then pass as -3.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must consume the whole text: "3x" reads a 3 but stops before the end and is refused.
    // A number too large for int32_t comes back as an error.
    return error == std::errc{} && end == text.data() + text.size();
}

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Keeps table order. The pointers stay usable after the call because they refer to the catalog's
// static table, not to copies.
template <typename Predicate>
std::vector<const GearDefinition*> ItemsWhere(Predicate matches) {
    std::vector<const GearDefinition*> items;
    for (const GearDefinition& item : GearCatalog::Items()) {
        if (matches(item)) {
            items.push_back(&item);
        }
    }
    return items;
}

} // namespace

std::string ToString(GearRarity rarity) {
    switch (rarity) {
    case GearRarity::Standart: return "Standart";
    case GearRarity::Nadir: return "Nadir";
    default: return "Efsanevi";
    }
}

std::string GearDefinition::Summary() const { return SummaryOfStats(Attack, Defense, Speed); }

std::string GearDefinition::SlotName() const {
    switch (Slot) {
    case GearSlot::Weapon: return "Silah";
    case GearSlot::Armor: return "Zirh";
    default: return "Tilsim";
    }
}

const std::vector<GearDefinition>& GearCatalog::Items() {
    using S = GearSlot;
    using R = GearRarity;
    // The three stat numbers of each row add up to BudgetFor its rarity, with losses counted as
    // negative: w_ark has 4 - 1 + 1 = 4. A new row needs an id of its own, as ById returns the
    // first match, and one without LevelMark, as lookups cut the id there.
    static const std::vector<GearDefinition> items{
        {"w_plazma", "Plazma Kesik", S::Weapon, R::Standart, 3, 0, 0, 200},
        {"w_iyon", "İyon Nişangahı", S::Weapon, R::Standart, 2, 0, 1, 200},
        {"w_nabiz", "Nabız Hançeri", S::Weapon, R::Standart, 1, 0, 2, 175},
        {"w_ark", "Ark Toplayıcı", S::Weapon, R::Nadir, 4, -1, 1, 375},
        {"w_fisyon", "Fisyon Namlusu", S::Weapon, R::Nadir, 5, 0, -1, 400},
        {"w_ipek", "İpek Tel", S::Weapon, R::Nadir, 2, 1, 1, 325},
        {"w_kiyam", "Kıyamet Protokolü", S::Weapon, R::Efsanevi, 7, -2, 0, 750},
        {"w_golge", "Gölge Kesici", S::Weapon, R::Efsanevi, 4, -2, 3, 675},
        {"w_sifir", "Sıfır Nokta", S::Weapon, R::Efsanevi, 6, 1, -2, 700},
        {"a_karbon", "Karbon Zırh", S::Armor, R::Standart, 0, 3, 0, 200},
        {"a_faz", "Faz Kalkanı", S::Armor, R::Standart, 0, 2, 1, 200},
        {"a_orgu", "Örgü Yelek", S::Armor, R::Standart, 1, 2, 0, 175},
        {"a_bastion", "Bastion Plakası", S::Armor, R::Nadir, -1, 5, 0, 375},
        {"a_akis", "Akış Örtüsü", S::Armor, R::Nadir, 1, 2, 1, 325},
        {"a_reaktif", "Reaktif Kaplama", S::Armor, R::Nadir, -1, 3, 2, 350},
        {"a_titan", "Titan Gövde", S::Armor, R::Efsanevi, 0, 8, -3, 725},
        {"a_ayna", "Ayna Katman", S::Armor, R::Efsanevi, 2, 5, -2, 700},
        {"a_hayalet", "Hayalet Örtü", S::Armor, R::Efsanevi, -2, 6, 1, 650},
        {"t_neon", "Neon Yüzük", S::Trinket, R::Standart, 1, 1, 1, 150},
        {"t_veri", "Veri Tılsımı", S::Trinket, R::Standart, 0, 0, 3, 175},
        {"t_odak", "Odak Prizması", S::Trinket, R::Standart, 2, 1, 0, 175},
        {"t_buz", "Buz Çekirdeği", S::Trinket, R::Nadir, 3, -1, 2, 375},
        {"t_ritim", "Ritim Çekirdeği", S::Trinket, R::Nadir, 1, 1, 2, 325},
        {"t_kalp", "Çekirdek Kalp", S::Trinket, R::Nadir, 0, 5, -1, 350},
        {"t_sonsuz", "Sonsuz Döngü", S::Trinket, R::Efsanevi, 2, 2, 1, 800},
        {"t_atesbocegi", "Ateşböceği", S::Trinket, R::Efsanevi, 3, -2, 4, 675},
        {"t_kara", "Kara Delik", S::Trinket, R::Efsanevi, 6, 1, -2, 725},
    };
    return items;
}

int32_t GearCatalog::BudgetFor(GearRarity rarity) {
    switch (rarity) {
    case GearRarity::Standart: return 3;
    case GearRarity::Nadir: return 4;
    default: return 5;
    }
}

// Expects a bare id, since a level already attached is not stripped. A level above MaxForgeLevel
// is stored as MaxForgeLevel.
std::string GearCatalog::WithLevel(const std::string& id, int32_t level) {
    if (level <= 0) {
        return id;
    }
    return id + LevelMark + std::to_string(std::min(level, MaxForgeLevel));
}

// Without a mark, find gives npos and substr returns the whole id.
std::string GearCatalog::BaseId(const std::string& id) { return id.substr(0, id.find(LevelMark)); }

int32_t GearCatalog::LevelOf(const std::string& id) {
    const size_t mark = id.find(LevelMark);
    if (mark == std::string::npos) {
        return 0;
    }
    int32_t level = 0;
    // A level that is malformed or out of range counts as not forged; it is not clamped as in
    // WithLevel. The item itself is still found, because ById ignores whatever follows the mark.
    if (!ReadInteger(std::string_view(id).substr(mark + 1), level) || level < 1 || level > MaxForgeLevel) {
        return 0;
    }
    return level;
}

const GearDefinition* GearCatalog::ById(const std::string& id) {
    // A view avoids copying the id for each lookup. Like BaseId, it covers the whole id when there
    // is no mark.
    const std::string_view base = std::string_view(id).substr(0, id.find(LevelMark));
    for (const GearDefinition& item : Items()) {
        if (item.Id == base) {
            return &item;
        }
    }
    return nullptr;
}

std::vector<const GearDefinition*> GearCatalog::ForSlot(GearSlot slot) {
    return ItemsWhere([slot](const GearDefinition& item) { return item.Slot == slot; });
}

std::vector<const GearDefinition*> GearCatalog::ForRarity(GearRarity rarity) {
    return ItemsWhere([rarity](const GearDefinition& item) { return item.Rarity == rarity; });
}

// An unknown id gives zero stats, so it adds nothing to a character's totals.
GearCatalog::Stats GearCatalog::ItemStats(const std::string& id) {
    const GearDefinition* item = ById(id);
    if (item == nullptr) {
        return {};
    }
    Stats stats{item->Attack, item->Defense, item->Speed};
    const int32_t bonus = LevelOf(id) * ForgeBonusPerLevel;
    if (bonus > 0) {
        const int32_t attack = std::abs(stats.Attack);
        const int32_t defense = std::abs(stats.Defense);
        const int32_t speed = std::abs(stats.Speed);
        // The whole bonus goes to the stat with the largest magnitude. Ties favour attack, then
        // defense: t_neon (1, 1, 1) gains attack, and t_veri (0, 0, 3) gains speed. The comparison
        // uses the unforged stats, so a higher level does not shift the bonus to another stat.
        if (attack >= defense && attack >= speed) {
            stats.Attack += bonus;
        } else if (speed > defense) {
            stats.Speed += bonus;
        } else {
            stats.Defense += bonus;
        }
    }
    return stats;
}

GearCatalog::Stats GearCatalog::StatsFor(const CharacterDefinition* definition,
                                         const std::vector<std::string>* gearIds) {
    if (definition == nullptr) {
        return {};
    }
    // The totals are 64-bit so that adding many items cannot overflow before the final clamp.
    int64_t attack = definition->Attack;
    int64_t defense = definition->Defense;
    int64_t speed = definition->Speed;
    if (gearIds != nullptr) {
        // Each entry counts, so an id listed twice adds its stats twice, and slots are not
        // compared.
        for (const std::string& key : *gearIds) {
            const Stats item = ItemStats(key);
            attack += item.Attack;
            defense += item.Defense;
            speed += item.Speed;
        }
    }
    // The floors apply to the total, not after each item, so the order of the gear does not
    // matter: attack 1 with items of -2 and +3 gives 2, where clamping at each step would give 3.
    // Speed stops at 1, the other two at 0.
    return {Saturate(std::max<int64_t>(0, attack)), Saturate(std::max<int64_t>(0, defense)),
            Saturate(std::max<int64_t>(1, speed))};
}

std::string GearCatalog::DisplayName(const std::string& id) {
    const GearDefinition* item = ById(id);
    if (item == nullptr) {
        // An unknown id is shown as it stands, level mark included, whereas TierName gives an
        // empty text for it.
        return id;
    }
    const int32_t level = LevelOf(id);
    return level > 0 ? item->Name + " +" + std::to_string(level) : item->Name;
}

std::string GearCatalog::TierName(const std::string& id) {
    const GearDefinition* item = ById(id);
    if (item == nullptr) {
        return "";
    }
    const int32_t level = LevelOf(id);
    const std::string rarity = ToString(item->Rarity);
    return level > 0 ? rarity + " +" + std::to_string(level) : rarity;
}

std::string GearCatalog::SummaryOf(const std::string& id) {
    // The stats include the forge bonus, so this text can differ from GearDefinition::Summary for
    // the same item. An unknown id has zero stats and therefore shows the dash.
    const Stats stats = ItemStats(id);
    return SummaryOfStats(stats.Attack, stats.Defense, stats.Speed);
}

} // namespace Quorvane::Core
