#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "core/Units.h"

namespace Quorvane::Core {

// One built-in arena, written as rows of text from the top: '#' is a blocked tile, anything else
// open. The first row is Y = Height - 1, the last row Y = 0.
class ArenaDefinition {
public:
    inline static const std::string EmptyLayoutMessage = "Arena yerleşimi boş.";
    inline static const std::string UnevenRowsMessage = ": satırlar eşit uzunlukta olmalı.";

    // Throws ArgumentError for no rows or rows of different lengths.
    ArenaDefinition(std::string id, std::string name, std::string flavour, const std::vector<std::string>& rows);

    const std::string& Id() const { return _id; }
    const std::string& Name() const { return _name; }
    const std::string& Flavour() const { return _flavour; }
    int32_t Width() const { return _width; }
    int32_t Height() const { return _height; }
    // Row order (top row first), left to right.
    const std::vector<GridPosition>& BlockedTiles() const { return _blockedTiles; }

    Battlefield Build() const;
    int32_t SpawnRowFor(Team team) const { return team == Team::Player ? 0 : _height - 1; }

private:
    std::string _id;
    std::string _name;
    std::string _flavour;
    int32_t _width = 0;
    int32_t _height = 0;
    std::vector<GridPosition> _blockedTiles;
};

namespace ArenaCatalog {
inline constexpr int32_t Count = 8;

const std::vector<ArenaDefinition>& Arenas();
// Exact, case-sensitive id; nullptr when no arena has it.
const ArenaDefinition* ById(const std::string& id);
const ArenaDefinition& Default();
// Wraps around in both directions: -1 is the last arena, Count the first.
const ArenaDefinition* ByIndex(int32_t index);
} // namespace ArenaCatalog

} // namespace Quorvane::Core
