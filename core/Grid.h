#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/TileScratch.h"

namespace Quorvane::Core {

// An integer tile coordinate. X counts columns from the left, Y rows from the player's side.
struct GridPosition {
    int32_t X = 0;
    int32_t Y = 0;

    constexpr GridPosition() = default;
    constexpr GridPosition(int32_t x, int32_t y) : X(x), Y(y) {}

    // Ordered by X, then Y: the order in which the planner walks candidate tiles.
    constexpr auto operator<=>(const GridPosition&) const = default;
    constexpr bool Equals(const GridPosition& other) const { return *this == other; }

    // Manhattan distance; widened so that far-apart coordinates cannot overflow.
    constexpr int32_t DistanceTo(const GridPosition& other) const {
        const int64_t dx = int64_t{X} - other.X;
        const int64_t dy = int64_t{Y} - other.Y;
        const int64_t distance = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
        return distance > INT32_MAX ? INT32_MAX : static_cast<int32_t>(distance);
    }
    constexpr bool IsAdjacentTo(const GridPosition& other) const { return DistanceTo(other) == 1; }
    constexpr GridPosition Offset(int32_t dx, int32_t dy) const { return {X + dx, Y + dy}; }
    int32_t Hash() const;
    // "(3,5)".
    std::string ToString() const;
};

using PositionSet = std::set<GridPosition>;
using DistanceMap = std::map<GridPosition, int32_t>;

// The grid of one battle: a rectangle of tiles, some of them blocked.
class Battlefield {
public:
    // Neighbour order of every search: up the Y axis, down the Y axis, right, left.
    static constexpr std::array<GridPosition, 4> Directions{GridPosition{0, 1}, GridPosition{0, -1}, GridPosition{1, 0},
                                                            GridPosition{-1, 0}};
    // Longest side a battlefield may have. Sizes can come from the game server; the searches keep
    // one entry per tile, so an absurd size is refused instead of exhausting memory.
    static constexpr int32_t MaxSide = 256;

    // Throws ArgumentError when a side exceeds MaxSide.
    Battlefield(int32_t width, int32_t height);

    int32_t Width() const { return _width; }
    int32_t Height() const { return _height; }
    const PositionSet& BlockedTiles() const { return _blockedTiles; }

    // No bounds check: a tile outside the board may be blocked too; blocking twice is harmless.
    void Block(GridPosition position);
    bool IsInside(GridPosition p) const { return p.X >= 0 && p.X < _width && p.Y >= 0 && p.Y < _height; }
    bool IsBlocked(GridPosition p) const;
    bool IsWalkable(GridPosition p) const { return IsInside(p) && _blockedMask[IndexOf(p)] == 0; }

    // Tiles within `range` steps of `from`, never crossing a blocked or occupied tile; the start
    // tile is never part of the result.
    PositionSet ReachableFrom(GridPosition from, int32_t range, const PositionSet& occupied) const;
    // Walking distance of every tile reachable from `origin`; the origin itself is always 0.
    DistanceMap PathDistancesFrom(GridPosition origin, const PositionSet& occupied) const;

    // The same searches on flat per-tile arrays (index = IndexOf), for the rules' hot paths.
    // `occupied` holds a non-zero byte per occupied tile. `onReached(tile)` runs once per reached
    // tile, in search order.
    template <typename OnReached>
    void VisitReachable(GridPosition from, int32_t range, const uint8_t* occupied, OnReached&& onReached) const;
    // Fills `distances` (TileCount entries) with each tile's walking distance, -1 where unreachable.
    void FillPathDistances(GridPosition origin, const uint8_t* occupied, int32_t* distances) const;

    size_t TileCount() const { return _blockedMask.size(); }
    size_t IndexOf(GridPosition p) const { return static_cast<size_t>(p.Y) * _width + p.X; }
    GridPosition PositionOf(size_t index) const {
        return {static_cast<int32_t>(index % _width), static_cast<int32_t>(index / _width)};
    }

private:
    // A tile on the board or next to it; only from such a tile can a search step onto the board.
    bool IsNearBoard(GridPosition p) const { return p.X >= -1 && p.X <= _width && p.Y >= -1 && p.Y <= _height; }
    bool IsOpen(GridPosition p, const uint8_t* occupied) const { return IsWalkable(p) && occupied[IndexOf(p)] == 0; }
    void MaskOf(const PositionSet& positions, uint8_t* mask) const;

    int32_t _width;
    int32_t _height;
    PositionSet _blockedTiles;
    std::vector<uint8_t> _blockedMask;
};

template <typename OnReached>
void Battlefield::VisitReachable(GridPosition from, int32_t range, const uint8_t* occupied,
                                 OnReached&& onReached) const {
    if (range < 1 || !IsNearBoard(from)) {
        return;
    }
    struct Step {
        GridPosition Tile;
        int32_t Distance;
    };
    const size_t tiles = TileCount();
    TileScratch<uint8_t> visited(tiles, 0);
    TileScratch<Step> queue(tiles + 1);
    if (IsInside(from)) {
        visited[IndexOf(from)] = 1;
    }
    size_t head = 0;
    size_t tail = 0;
    queue[tail++] = {from, 0};
    while (head < tail) {
        const Step step = queue[head++];
        if (step.Distance == range) {
            continue;
        }
        for (const GridPosition& offset : Directions) {
            const GridPosition next = step.Tile.Offset(offset.X, offset.Y);
            if (!IsOpen(next, occupied) || visited[IndexOf(next)] != 0) {
                continue;
            }
            visited[IndexOf(next)] = 1;
            onReached(next);
            queue[tail++] = {next, step.Distance + 1};
        }
    }
}

} // namespace Quorvane::Core

template <>
struct std::hash<Quorvane::Core::GridPosition> {
    size_t operator()(const Quorvane::Core::GridPosition& p) const noexcept {
        return static_cast<size_t>(static_cast<uint32_t>(p.Hash()));
    }
};
