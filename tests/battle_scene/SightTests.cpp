// Nothing on the board hides what a player must read: for every arena, seen from either side at
// every window shape, a figure standing on any open tile is hidden neither by a raised block nor
// by a figure on any other tile, and no unit's health tag or name covers another's. The tags and
// names are drawn by the overlay, after the whole scene, so no block or figure can cover them; what
// is checked here is the scene's geometry: the panels' corners against the blocks' boxes, and the
// overlay rectangles of every pair of tiles.
#include <cmath>
#include <limits>

#include "battle_scene/BoardGeometry.h"
#include "core/Arena.h"
#include "tests/battle_scene/BattleSceneFixture.h"

namespace Quorvane::BattleScene::Testing {
namespace {

// Wider than any character's name line (text and its plate's margin).
constexpr float LongestName = 120;

bool Overlap(const Host::OverlayRect& a, const Host::OverlayRect& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// Whether the ray from `from` along `direction` passes through the box of a node whose unit cube
// is scaled and placed by its local transform (the board's blocks are not rotated).
bool RayMeetsBlock(const glm::vec3& from, const glm::vec3& direction, const Host::Node& block) {
    const glm::vec3 half = block.LocalScale() * 0.5f;
    const glm::vec3 low = block.LocalPosition() - half, high = block.LocalPosition() + half;
    float enter = 0, leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(direction[axis]) < 1e-6f) {
            if (from[axis] < low[axis] || from[axis] > high[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (low[axis] - from[axis]) / direction[axis], t1 = (high[axis] - from[axis]) / direction[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

// A set-up on `arena` with one unit on each side on open tiles, for the side `yourTeam`.
Server::MatchSetup TwoUnitsOn(const Core::ArenaDefinition& arena, int32_t yourTeam) {
    std::vector<int32_t> blocked;
    for (const GridPosition& tile : arena.BlockedTiles()) {
        blocked.push_back(tile.X);
        blocked.push_back(tile.Y);
    }
    return PvpSetup(arena.Width(), arena.Height(),
                    {Unit("a", "NeonRay", 0, 0, 0, 5, 5, 5), Unit("b", "VoltEdge", 1, 0, arena.Height() - 1, 5, 5, 4)},
                    yourTeam, blocked);
}

class SightTest : public BattleSceneTest, public ::testing::WithParamInterface<glm::ivec2> {};

TEST_P(SightTest, NoBlockOrFigureHidesAFigureAndNoTagCoversAnother) {
    const glm::ivec2 size = GetParam();
    host.Resize(size.x, size.y);
    for (const Core::ArenaDefinition& arena : Core::ArenaCatalog::Arenas()) {
        for (const int32_t side : {0, 1}) {
            SCOPED_TRACE(arena.Id() + (side == 1 ? " turned" : ""));
            if (view != nullptr) {
                host.Remove(*view);
            }
            Open([&](BattleView& v) {
                v.Configure({}, {}, &arena, {}, {});
                v.ConfigurePvp(TwoUnitsOn(arena, side), {});
            });
            ASSERT_EQ(view->Turned(), side == 1);
            ASSERT_EQ(view->RaisedTiles().size(), arena.BlockedTiles().size());
            const Host::Camera& camera = host.Scene().MainCamera();
            const glm::vec3 towardCamera = -camera.Forward();
            // The corners and the middle of unit a's plate, moved to each open tile in turn.
            const UnitVisual& figure = *view->VisualOf("a");
            const glm::mat4 panel = figure.Back->WorldMatrix();
            const glm::vec3 home = figure.Root->LocalPosition();
            std::vector<glm::vec3> points;
            for (const glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(-0.5f, 0.5f),
                                           glm::vec2(0.5f, 0.5f), glm::vec2(0, 0)}) {
                const glm::vec3 p = panel * glm::vec4(corner.x * 0.98f, corner.y * 0.98f, 0, 1);
                points.push_back(p - home);
            }
            std::vector<GridPosition> open;
            for (int32_t x = 0; x < arena.Width(); ++x) {
                for (int32_t y = 0; y < arena.Height(); ++y) {
                    if (view->RaisedTiles().count({x, y}) == 0) {
                        open.push_back({x, y});
                    }
                }
            }
            auto foot = [](GridPosition tile) {
                return glm::vec3(float(tile.X), BattleView::FootHeight, float(tile.Y));
            };
            for (const GridPosition a : open) {
                for (const GridPosition& b : view->RaisedTiles()) {
                    for (const glm::vec3& point : points) {
                        ASSERT_FALSE(RayMeetsBlock(foot(a) + point, towardCamera, *view->TileBlock(b)))
                            << "the block on " << b.X << "," << b.Y << " hides the figure on " << a.X << "," << a.Y;
                    }
                }
                const BoardGeometry::FigureMarks mine = view->MarksAt(foot(a), LongestName);
                for (const GridPosition b : open) {
                    if (a == b) {
                        continue;
                    }
                    const BoardGeometry::FigureMarks theirs = view->MarksAt(foot(b), LongestName);
                    ASSERT_FALSE(Overlap(mine.Figure, theirs.Figure))
                        << "figures on " << a.X << "," << a.Y << " and " << b.X << "," << b.Y << " overlap";
                    ASSERT_FALSE(Overlap(mine.Tag, theirs.Tag))
                        << "tags on " << a.X << "," << a.Y << " and " << b.X << "," << b.Y << " overlap";
                    ASSERT_FALSE(Overlap(mine.Name, theirs.Tag))
                        << "the name on " << a.X << "," << a.Y << " covers the tag on " << b.X << "," << b.Y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, SightTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(3440, 1440),
                                           glm::ivec2(2048, 1536), glm::ivec2(1080, 1920), glm::ivec2(720, 1280)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

} // namespace
} // namespace Quorvane::BattleScene::Testing
