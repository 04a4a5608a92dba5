/*
 * Keeps the key list of each character in one map and guards two rules on every change: one item
 * per slot on a character, and one wearer per key. Toggle keeps them by taking off whatever is in
 * the way, while Restore keeps them by dropping the later key. Slots are not stored; they are
 * looked up in the gear catalogue by key whenever they are needed. ToLines and Restore turn the
 * map into text lines and back.
 */
#include "presentation/Loadout.h"

#include "core/LoadoutLines.h"
#include "core/Roster.h"

#include <algorithm>
#include <bitset>

namespace Quorvane::Presentation {

namespace {

// One shared empty list, so that EquippedOn can return a reference even for a character without an
// entry.
const std::vector<std::string>& NoKeys() {
    static const std::vector<std::string> empty;
    return empty;
}

bool Contains(const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void Remove(std::vector<std::string>& keys, std::string_view key) {
    std::erase_if(keys, [key](const std::string& k) { return k == key; });
}

} // namespace

// The map's transparent comparison lets a string_view be looked up without building a string. Null
// means no entry, which differs from an entry whose list has become empty.
const std::vector<std::string>* Loadout::Find(std::string_view characterName) const {
    const auto it = _equipped.find(characterName);
    return it == _equipped.end() ? nullptr : &it->second;
}

const std::vector<std::string>& Loadout::EquippedOn(std::string_view characterName) const {
    const std::vector<std::string>* keys = Find(characterName);
    return keys != nullptr ? *keys : NoKeys();
}

bool Loadout::IsEquipped(std::string_view characterName, std::string_view gearId) const {
    return Contains(EquippedOn(characterName), gearId);
}

// The unknown-gear check comes first, so a refused key changes nothing and creates no entry.
bool Loadout::Toggle(const std::string& characterName, const std::string& gearId) {
    const Core::GearDefinition* gear = Core::GearCatalog::ById(gearId);
    if (gear == nullptr) {
        return false;
    }
    // Creates an empty entry for a new name. The reference stays valid during the loop over the
    // map below, which edits lists but adds or removes no entries.
    std::vector<std::string>& keys = _equipped[characterName];
    if (Contains(keys, gearId)) {
        Remove(keys, gearId);
        return true;
    }
    // Frees the slot: with a and b in the same slot, toggling b on a character wearing a leaves
    // only b.
    std::erase_if(keys, [gear](const std::string& key) {
        const Core::GearDefinition* worn = Core::GearCatalog::ById(key);
        return worn != nullptr && worn->Slot == gear->Slot;
    });
    // The key must leave its former wearer before it is added here, or two characters would hold
    // it.
    for (auto& [name, others] : _equipped) {
        if (name != characterName) {
            Remove(others, gearId);
        }
    }
    keys.push_back(gearId);
    return true;
}

std::optional<std::string> Loadout::EquippedBy(std::string_view gearId) const {
    for (const auto& [name, keys] : _equipped) {
        if (Contains(keys, gearId)) {
            return name;
        }
    }
    return std::nullopt;
}

// Returns a copy of the key, so the answer survives later changes to the list.
std::optional<std::string> Loadout::KeyInSlot(std::string_view characterName, Core::GearSlot slot) const {
    for (const std::string& key : EquippedOn(characterName)) {
        const Core::GearDefinition* gear = Core::GearCatalog::ById(key);
        if (gear != nullptr && gear->Slot == slot) {
            return key;
        }
    }
    return std::nullopt;
}

const Core::GearDefinition* Loadout::InSlot(std::string_view characterName, Core::GearSlot slot) const {
    const std::optional<std::string> key = KeyInSlot(characterName, slot);
    return key ? Core::GearCatalog::ById(*key) : nullptr;
}

void Loadout::Clear(std::string_view characterName) {
    const auto it = _equipped.find(characterName);
    if (it != _equipped.end()) {
        _equipped.erase(it);
    }
}

Core::GearCatalog::Stats Loadout::StatsFor(std::string_view characterName) const {
    return Core::GearCatalog::StatsFor(Core::Roster::ByName(std::string(characterName)), &EquippedOn(characterName));
}

std::vector<std::string> Loadout::ToLines() const {
    std::vector<std::string> lines;
    for (const auto& [name, keys] : _equipped) {
        // Taking off the last item leaves an empty list behind, which must not become a line such
        // as "NeonRay=".
        if (keys.empty()) {
            continue;
        }
        std::string line = name + "=";
        for (size_t i = 0; i < keys.size(); ++i) {
            // Keys a and b on NeonRay give "NeonRay=a,b".
            line += (i == 0 ? "" : ",") + keys[i];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void Loadout::Restore(std::span<const std::string> lines) {
    _equipped.clear();
    for (const std::string& text : lines) {
        const std::optional<Core::LoadoutLine> line = Core::LoadoutLine::Parse(text);
        // Names are checked against the roster before any key is read, so a dropped line uses up
        // no item.
        if (!line || Core::Roster::ByName(std::string(line->Name)) == nullptr) {
            continue;
        }
        std::vector<std::string> keys;
        std::bitset<SlotCount> usedSlots;
        for (std::string_view piece : line->KeyList()) {
            const Core::GearDefinition* gear = piece.empty() ? nullptr : Core::GearCatalog::ById(std::string(piece));
            // A repeated key is skipped before the slot check; the first one stays.
            if (gear == nullptr || Contains(keys, piece)) {
                continue;
            }
            const auto slot = static_cast<size_t>(gear->Slot);
            const bool slotTaken = usedSlots.test(slot);
            usedSlots.set(slot);
            // A key an earlier line already gave away still uses up its slot on this line.
            if (slotTaken || EquippedBy(piece)) {
                continue;
            }
            keys.emplace_back(piece);
        }
        if (!keys.empty()) {
            // A later line for the same name replaces the list stored before.
            _equipped[std::string(line->Name)] = std::move(keys);
        }
    }
}

} // namespace Quorvane::Presentation
