/*
 * Keeps a rectangular board and answers walking-range and walking-distance queries on it by
 * breadth-first search. Blocked tiles are stored twice: a byte mask serves tiles on the board, and
 * a position set also remembers those outside it. The set-based searches turn occupied positions
 * into a scratch mask, run the mask-based search and collect its results in ordered containers.
 */
#include "core/Grid.h"

#include "core/ArgumentError.h"

namespace Quorvane::Core {

// Unsigned arithmetic lets negative or large coordinates wrap instead of overflowing; (3,5) gives
// 1191 ^ 5 = 1186.
int32_t GridPosition::Hash() const {
    return static_cast<int32_t>(static_cast<uint32_t>(X) * 397u ^ static_cast<uint32_t>(Y));
}

std::string GridPosition::ToString() const {
    return std::string("(").append(std::to_string(X)).append(",").append(std::to_string(Y)).append(")");
}

namespace {

// Runs before the mask is allocated, so an oversized side throws first. A zero or negative side
// gives 0 tiles, and IsInside then holds for no position.
size_t TileCountFor(int32_t width, int32_t height) {
    if (width > Battlefield::MaxSide) {
        throw ArgumentError("Savaş alanı çok geniş.", "width");
    }
    if (height > Battlefield::MaxSide) {
        throw ArgumentError("Savaş alanı çok uzun.", "height");
    }
    return width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
}

} // namespace

Battlefield::Battlefield(int32_t width, int32_t height)
    : _width(width), _height(height), _blockedMask(TileCountFor(width, height), 0) {}

void Battlefield::Block(GridPosition position) {
    _blockedTiles.insert(position);
    if (IsInside(position)) {
        _blockedMask[IndexOf(position)] = 1;
    }
}

bool Battlefield::IsBlocked(GridPosition p) const {
    return IsInside(p) ? _blockedMask[IndexOf(p)] != 0 : _blockedTiles.count(p) != 0;
}

// Only sets bytes, so the mask must arrive zeroed with TileCount entries. Off-board positions have
// no index and are skipped.
void Battlefield::MaskOf(const PositionSet& positions, uint8_t* mask) const {
    for (const GridPosition& p : positions) {
        if (IsInside(p)) {
            mask[IndexOf(p)] = 1;
        }
    }
}

PositionSet Battlefield::ReachableFrom(GridPosition from, int32_t range, const PositionSet& occupied) const {
    TileScratch<uint8_t> mask(TileCount(), 0);
    MaskOf(occupied, mask.Data());
    PositionSet result;
    VisitReachable(from, range, mask.Data(), [&](GridPosition tile) { result.insert(tile); });
    return result;
}

DistanceMap Battlefield::PathDistancesFrom(GridPosition origin, const PositionSet& occupied) const {
    TileScratch<uint8_t> mask(TileCount(), 0);
    MaskOf(occupied, mask.Data());
    TileScratch<int32_t> distances(TileCount());
    FillPathDistances(origin, mask.Data(), distances.Data());
    DistanceMap result;
    // Adds an origin that is off the board; for one on it, the loop's emplace finds the key taken
    // and changes nothing.
    result.emplace(origin, 0);
    for (size_t i = 0; i < TileCount(); ++i) {
        if (distances[i] >= 0) {
            result.emplace(PositionOf(i), distances[i]);
        }
    }
    return result;
}

void Battlefield::FillPathDistances(GridPosition origin, const uint8_t* occupied, int32_t* distances) const {
    const size_t tiles = TileCount();
    std::fill_n(distances, tiles, -1);
    // The origin counts as reached even when it is occupied, blocked or off the board.
    if (IsInside(origin)) {
        distances[IndexOf(origin)] = 0;
    }
    // A tile's distance is set before it is queued, so each enters at most once; the extra slot is
    // for an off-board origin.
    TileScratch<GridPosition> queue(tiles + 1);
    size_t head = 0;
    size_t tail = 0;
    queue[tail++] = origin;
    if (!IsNearBoard(origin)) {
        return;
    }
    while (head < tail) {
        const GridPosition tile = queue[head++];
        // The first entry is the origin, which may have no index to read a distance from.
        const int32_t distance = head == 1 ? 0 : distances[IndexOf(tile)];
        for (const GridPosition& offset : Directions) {
            const GridPosition next = tile.Offset(offset.X, offset.Y);
            if (!IsOpen(next, occupied) || distances[IndexOf(next)] >= 0) {
                continue;
            }
            distances[IndexOf(next)] = distance + 1;
            queue[tail++] = next;
        }
    }
}

} // namespace Quorvane::Core
