#include <cmath>

#include "battle_scene/BattleColors.h"
#include "battle_scene/BoardGeometry.h"
#include "core/Arena.h"
#include "tests/battle_scene/BattleSceneFixture.h"

namespace Quorvane::BattleScene::Testing {
namespace {

using Presentation::TileMarker;

glm::vec3 Figure(const BattleView& view, const std::string& id) { return view.VisualOf(id)->Root->LocalPosition(); }

TEST_F(BattleSceneTest, TheStandardPlacementStandsOnTheBackRowsOfTheBoard) {
    Open();
    ASSERT_NE(view->GetBattle(), nullptr);
    EXPECT_EQ(view->width, 8);
    EXPECT_EQ(view->height, 8);
    struct Case {
        const char* Id;
        GridPosition Tile;
    };
    for (const Case& c : {Case{"p0_NeonRay", {2, 0}}, Case{"p1_IronBulk", {3, 0}}, Case{"p2_ByteHex", {4, 0}},
                          Case{"e0_VoltEdge", {2, 7}}, Case{"e1_GlacierMind", {3, 7}}, Case{"e2_EmberFang", {4, 7}}}) {
        SCOPED_TRACE(c.Id);
        ASSERT_NE(view->VisualOf(c.Id), nullptr);
        EXPECT_EQ(Figure(*view, c.Id), glm::vec3(float(c.Tile.X), BattleView::FootHeight, float(c.Tile.Y)))
            << "placed at once, the foot on the tile's centre";
        EXPECT_TRUE(view->VisualOf(c.Id)->Root->Active());
    }
    EXPECT_TRUE(view->Numbers().empty()) << "the first refresh shows no numbers";
    // 64 tile blocks on the flat floor in the arena's tile colour, each under a soft overlay that
    // shows its marker in the marker's colour and is off while there is none.
    for (int32_t x = 0; x < 8; ++x) {
        for (int32_t y = 0; y < 8; ++y) {
            const Host::Node* block = view->TileBlock({x, y});
            ASSERT_NE(block, nullptr);
            EXPECT_FLOAT_EQ(block->LocalScale().y, 0.1f);
            EXPECT_EQ(block->Renderer()->Material().Tint, ArenaStyle::Default().Tile);
            const Host::Node* overlay = view->TileOverlay({x, y});
            const TileMarker marker = Model().MarkerAt({x, y});
            EXPECT_EQ(overlay->Active(), marker != TileMarker::None);
            if (overlay->Active()) {
                EXPECT_EQ(overlay->Renderer()->Material().Tint, BattleView::ColorFor(marker));
                EXPECT_TRUE(overlay->Renderer()->Material().IsBlended());
            }
        }
    }
    // Without a portrait the portrait square wears the side colour; own side green, the other red.
    EXPECT_EQ(view->VisualOf("p0_NeonRay")->Portrait->Renderer()->Material().Tint, BattleColors::PlayerUnit);
    EXPECT_EQ(view->VisualOf("e0_VoltEdge")->SideColor, BattleColors::EnemyUnit);
}

TEST_F(BattleSceneTest, ATenWideArenaCentresEachSideOnColumnsThreeToFiveAndRaisesItsBlocks) {
    const Core::ArenaDefinition* arena = Core::ArenaCatalog::ById("kirik_kopru");
    ASSERT_NE(arena, nullptr);
    Open([&](BattleView& v) { v.Configure({}, {}, arena, {}, {}); });
    EXPECT_EQ(view->width, 10);
    EXPECT_EQ(Figure(*view, "p0_NeonRay").x, 3);
    EXPECT_EQ(Figure(*view, "p2_ByteHex").x, 5);
    EXPECT_EQ(Figure(*view, "e1_GlacierMind"), glm::vec3(4, BattleView::FootHeight, 7));
    ASSERT_EQ(view->RaisedTiles().size(), arena->BlockedTiles().size());
    for (const GridPosition& tile : arena->BlockedTiles()) {
        const Host::Node* block = view->TileBlock(tile);
        EXPECT_FLOAT_EQ(block->LocalScale().y, BattleView::BlockHeight);
        EXPECT_FLOAT_EQ(block->LocalPosition().y, BattleView::BlockHeight / 2);
        EXPECT_EQ(block->Renderer()->Material().Tint, ArenaStyle::For(arena).Block) << "raised tiles keep their colour";
    }
}

TEST_F(BattleSceneTest, ConfigurationKeepsDefaultTeamsForEmptyListsAndLogsMissingCharacters) {
    const std::vector<std::string> enemy{"VoltEdge", "Nobody", "EmberFang"};
    const std::vector<std::string> gear{"NeonRay=w_plazma@2", "bozuk satır"};
    Open([&](BattleView& v) { v.Configure({}, enemy, nullptr, gear, {}); });
    EXPECT_EQ(view->playerTeam, (std::vector<std::string>{"NeonRay", "IronBulk", "ByteHex"}));
    EXPECT_EQ(view->GetBattle()->Units().size(), 5u);
    EXPECT_NE(view->VisualOf("e2_EmberFang"), nullptr) << "later names keep their columns";
    EXPECT_EQ(Figure(*view, "e2_EmberFang").x, 4);
    EXPECT_NE(std::find(host.LogLines().begin(), host.LogLines().end(), "error: Kadroda olmayan karakter: Nobody"),
              host.LogLines().end());
    const Core::BattleUnit* ray = view->GetBattle()->UnitById("p0_NeonRay");
    EXPECT_GT(ray->Attack(), 10) << "the loadout line's weapon is worn";
}

TEST_F(BattleSceneTest, ASetupTheRulesRefuseLeavesAnEmptyViewWithTheWayBack) {
    bool left = false;
    Open([&](BattleView& v) {
        v.ConfigurePvp(
            PvpSetup(4, 4, {Unit("a", "NeonRay", 0, 0, 0, 5, 5, 5), Unit("a", "VoltEdge", 1, 3, 3, 5, 5, 5)}), {});
        v.SetOnLeave([&] { left = true; });
    });
    EXPECT_EQ(view->GetBattle(), nullptr);
    EXPECT_FALSE(host.LogLines().empty());
    EXPECT_TRUE(view->FingerprintMatches("anything")) << "no battle, nothing to disagree with";
    PressButton("< KADRO");
    EXPECT_TRUE(left);
}

TEST(BoardGeometryTest, TheCameraFitsTheBoardBetweenTheBands) {
    struct Case {
        int32_t Width, Height;
        float Aspect, Size;
    };
    // Eight rows, the letters' strip in front and the figures' strip behind, in 83 % of the height;
    // or the columns with a column's room for the numbers on each side, in the whole width.
    const float byHeight = (8 + 0.6f + 1.2f) * 0.89879405f * 0.5f / 0.83f; // 5.3061
    for (const Case& c : {Case{8, 8, 16.0f / 9.0f, byHeight}, Case{8, 8, 0.5f, 10.0f}, Case{10, 8, 1.0f, 6.0f},
                          Case{10, 8, 2.0f, byHeight}}) {
        const auto fit = BoardGeometry::FitCamera(c.Width, c.Height, c.Aspect);
        ASSERT_TRUE(fit);
        EXPECT_NEAR(fit->OrthographicSize, c.Size, 1e-4f);
        EXPECT_FLOAT_EQ(fit->Position.x, (float(c.Width) - 1) / 2);
        EXPECT_FLOAT_EQ(fit->Position.y, 12);
        EXPECT_NEAR(fit->Position.z,
                    (float(c.Height) - 1 - 0.6f + 1.2f) / 2 - 0.03f * c.Size / 0.89879405f - 5.8527913f, 1e-4f);
    }
    // Side panels over a fifth of the width on each side leave the board three fifths of it.
    EXPECT_NEAR(BoardGeometry::FitCamera(8, 8, 1.0f, {0.07f, 0.10f, 0.2f})->OrthographicSize, 10 * 0.5f / 0.6f, 1e-4f);
    EXPECT_FALSE(BoardGeometry::FitCamera(8, 8, 0));
    EXPECT_FALSE(BoardGeometry::FitCamera(8, 8, -1));
    EXPECT_FALSE(BoardGeometry::FitCamera(8, 8, 1.0f, {0.5f, 0.5f, 0})) << "nothing left free";
}

TEST_F(BattleSceneTest, TheViewPlacesTheCameraAndRefitsItWhenTheWindowChanges) {
    Open();
    const Host::Camera& camera = host.Scene().MainCamera();
    EXPECT_EQ(camera.ClearColor(), ArenaStyle::Default().Ground);
    // The board with its letters in front, its row numbers on the left and its far row's labels
    // behind stays inside the part of the screen the panels leave: between the status panel and
    // the turn band, and clear of the side panels of a wide screen or the stacked ones of a
    // portrait one (shares of the width and height from the left and the bottom).
    auto check = [&](float w, float h, float left, float bottom, float top) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        for (const glm::vec3 corner : {glm::vec3(-1.4f, 0, -1.1f), glm::vec3(8.4f, 0.0f, 7.5f)}) {
            const glm::vec2 p = ScreenOf(corner);
            EXPECT_GE(p.x, left * w - 1);
            EXPECT_LE(p.x, (1 - left) * w + 1);
            EXPECT_GE(p.y, bottom * h - 1);
            EXPECT_LE(p.y, top * h + 1);
        }
        const glm::vec2 farLabel = ScreenOf({3.5f, 1.3f, 7.0f});
        EXPECT_LE(farLabel.y + 38, top * h + 1) << "the far row's labels stay under the band";
    };
    check(1280, 720, (12 + 256 + 8) / 1280.0f, 0.10f, 0.93f);
    host.Resize(600, 900);
    host.Step();
    // The log is 120 high under the band, the teams 126 high over the 78-high status panel.
    check(600, 900, 0, (12 + 78 + 8 + 126 + 8) / 900.0f, 1 - (12 + 52 + 34 + 8 + 120 + 8) / 900.0f);
}

TEST(BoardGeometryTest, BoardPointsRoundToTheNearestTileWithHalvesToEven) {
    struct Case {
        float X, Z;
        std::optional<GridPosition> Tile;
    };
    const Case cases[] = {
        {0.5f, 0.0f, GridPosition{0, 0}}, {1.5f, 2.5f, GridPosition{2, 2}},  {2.5f, 3.49f, GridPosition{2, 3}},
        {-0.5f, 7.5f, std::nullopt},      {-0.5f, 6.5f, GridPosition{0, 6}}, {7.4f, 0.2f, GridPosition{7, 0}},
        {7.5f, 1.0f, std::nullopt},       {-0.6f, 1.0f, std::nullopt},       {3.0f, 8.2f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + ", " + std::to_string(c.Z));
        EXPECT_EQ(BoardGeometry::TileAt({c.X, 0, c.Z}, 8, 8), c.Tile);
    }
}

// A 4 x 3 board with a block at B2 and a unit at C1 (x, y from the lower left).
TEST(BoardGeometryTest, AWalkedPathGoesOverOpenTilesOneStepAtATime) {
    Core::Battlefield field(4, 3);
    field.Block({1, 1});
    std::vector<uint8_t> occupied(field.TileCount(), 0);
    occupied[field.IndexOf({2, 0})] = 1;
    struct Case {
        GridPosition From, To;
        size_t Steps; // 0: no way open, only the two ends
    };
    const Case cases[] = {
        {{0, 0}, {0, 2}, 2},
        {{0, 0}, {3, 0}, 7}, // over the top row: the block and the unit close the lower ways
        {{3, 2}, {3, 2}, 0},
        {{0, 0}, {9, 9}, 0}, // off the board
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From.ToString() + " to " + c.To.ToString());
        const std::vector<GridPosition> path = BoardGeometry::WalkedPath(field, occupied.data(), c.From, c.To);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front(), c.From);
        EXPECT_EQ(path.back(), c.To);
        if (c.Steps == 0) {
            EXPECT_LE(path.size(), 2u);
            continue;
        }
        ASSERT_EQ(path.size(), c.Steps + 1);
        for (size_t i = 1; i < path.size(); ++i) {
            EXPECT_TRUE(path[i].IsAdjacentTo(path[i - 1]));
            EXPECT_TRUE(field.IsWalkable(path[i]) && occupied[field.IndexOf(path[i])] == 0) << path[i].ToString();
        }
    }
}

TEST(BoardGeometryTest, ScreenPointsBecomeTilesOnlyWhereTheRayMeetsTheBoardInFront) {
    Host::Camera camera;
    camera.SetScreenSize(1280, 720);
    camera.SetPitch(BoardGeometry::CameraPitch);
    const auto fit = *BoardGeometry::FitCamera(8, 8, 1280.0f / 720.0f);
    camera.SetOrthographicSize(fit.OrthographicSize);
    camera.SetPosition(fit.Position);
    for (const GridPosition tile : {GridPosition{0, 0}, GridPosition{7, 7}, GridPosition{3, 5}}) {
        const glm::vec3 p = camera.WorldToScreenPoint({float(tile.X) + 0.3f, 0, float(tile.Y) - 0.3f});
        EXPECT_EQ(BoardGeometry::TryScreenToTile(camera, {p.x, p.y}, 8, 8), tile);
    }
    const glm::vec3 beside = camera.WorldToScreenPoint({-1.2f, 0, 3});
    EXPECT_EQ(BoardGeometry::TryScreenToTile(camera, {beside.x, beside.y}, 8, 8), std::nullopt) << "outside the board";

    Host::Camera level = camera;
    level.SetPitch(0); // looks along the board plane
    EXPECT_EQ(BoardGeometry::TryScreenToTile(level, {640, 360}, 8, 8), std::nullopt);
    Host::Camera upward = camera;
    upward.SetPitch(-64); // the plane lies behind the ray
    EXPECT_EQ(BoardGeometry::TryScreenToTile(upward, {640, 360}, 8, 8), std::nullopt);
}

TEST(BoardGeometryTest, TileNamesAndMarkerColours) {
    EXPECT_EQ(BoardGeometry::Kare(2, 0), "C1");
    EXPECT_EQ(BoardGeometry::Kare(0, 7), "A8");
    EXPECT_EQ(BoardGeometry::Kare(-3, 1), "A2");
    EXPECT_EQ(BoardGeometry::Kare(30, 9), "Z10");
    EXPECT_EQ(BattleView::ColorFor(TileMarker::Threatened), BattleColors::TileThreatened);
    EXPECT_EQ(BattleView::ColorFor(TileMarker::Blocked), BattleColors::TileBlocked);
    EXPECT_EQ(BattleView::ColorFor(TileMarker::None), BattleColors::TileIdle);
    EXPECT_EQ(BattleView::ColorFor(TileMarker(42)), BattleColors::TileIdle);
    EXPECT_EQ(ArenaStyle::For(Core::ArenaCatalog::ById("kirik_halka")).Floor, "floor_buz");
    EXPECT_EQ(ArenaStyle::For(nullptr).Floor, "floor");
}

TEST_F(BattleSceneTest, TapsOutsideTheBoardOrOnAnEnemyOutOfRangeChangeNothing) {
    Open();
    UntilPlayerTurn();
    const std::string active = *Model().ActiveUnitId;
    const GridPosition at = view->GetBattle()->UnitById(active)->Position();
    const size_t marked = Model().Tiles.size();
    TapAt(ScreenOf({-1.5f, 0, 3}));
    TapAt(ScreenOf({3, 0, -1.2f}));
    EXPECT_EQ(Model().Tiles.size(), marked);
    EXPECT_EQ(Model().MarkerAt(at), TileMarker::ActiveUnit);
    const size_t logged = view->Log().size();
    TapTile({3, 7}); // the back row: out of reach of every player unit
    EXPECT_FALSE(Model().Pending);
    EXPECT_EQ(*Model().ActiveUnitId, active);
    EXPECT_EQ(view->Log().size(), logged);
}

TEST_F(BattleSceneTest, ATapOnTheBorderBetweenTwoTilesPicksTheEvenOne) {
    Open();
    UntilPlayerTurn();
    // The screen's middle column is the board's x = 3.5 exactly (the camera stands over it): the
    // tap between columns 3 and 4 picks column 4, which becomes the chosen stand tile.
    const float rowOne = ScreenOfTile({4, 1}).y;
    TapAt({640, rowOne});
    EXPECT_EQ(Model().MarkerAt({4, 1}), TileMarker::PreviewStand);
    EXPECT_NE(Model().MarkerAt({3, 1}), TileMarker::PreviewStand);
}

} // namespace
} // namespace Quorvane::BattleScene::Testing

namespace Quorvane::BattleScene::Testing {
namespace {

// The second player of a match against a player (and a replay watched from that side) sees the
// board turned: their own unit at the bottom, the letters and numbers running the other way, and a
// tap still names the tile it lands on, so the commands on the wire are the unturned board's.
TEST_F(BattleSceneTest, EachPlayerSeesTheirOwnSideAtTheBottom) {
    struct Case {
        int32_t YourTeam;
        bool WatchOnly, Turned;
    };
    for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{1, true, true}, Case{0, true, false}}) {
        SCOPED_TRACE(std::to_string(c.YourTeam) + (c.WatchOnly ? " watched" : " played"));
        if (view != nullptr) {
            host.Remove(*view);
        }
        std::vector<Core::BattleCommand> sent;
        // The local side's unit is the faster, so it acts first.
        const int32_t ownSpeed = 9, otherSpeed = 2;
        Open([&](BattleView& v) {
            v.ConfigurePvp(
                PvpSetup(6, 6,
                         {Unit("p", "IronBulk", 0, 1, 0, 5, 5, c.YourTeam == 0 ? ownSpeed : otherSpeed),
                          Unit("q", "VoltEdge", 1, 4, 5, 5, 5, c.YourTeam == 1 ? ownSpeed : otherSpeed)},
                         c.YourTeam),
                [&](std::span<const Core::BattleCommand> commands) { sent.assign(commands.begin(), commands.end()); });
            v.SetWatchOnly(c.WatchOnly);
        });
        EXPECT_EQ(view->Turned(), c.Turned);
        const GridPosition own = c.YourTeam == 1 ? GridPosition{4, 5} : GridPosition{1, 0};
        const GridPosition other = c.YourTeam == 1 ? GridPosition{1, 0} : GridPosition{4, 5};
        EXPECT_LT(ScreenOfTile(own).y, ScreenOfTile(other).y) << "one's own side is nearer the bottom";
        EXPECT_EQ(ScreenOfTile({0, 2}).x > ScreenOfTile({5, 2}).x, c.Turned) << "column A on the right";
        ASSERT_TRUE(Item("A") && Item("F") && Item("1") && Item("6"));
        EXPECT_EQ(Item("A")->Rect.X > Item("F")->Rect.X, c.Turned);
        EXPECT_EQ(Item("1")->Rect.Y < Item("6")->Rect.Y, c.Turned) << "row 1 at the top when turned";
        const std::string mover = c.YourTeam == 1 ? "q" : "p";
        const GridPosition step{own.X, c.YourTeam == 1 ? 4 : 1};
        TapTwice(step);
        if (c.WatchOnly) {
            EXPECT_TRUE(sent.empty()) << "a replay takes no taps";
        } else {
            EXPECT_EQ(sent, std::vector{Core::BattleCommand::Move(mover, step)}) << "the tile as the wire names it";
        }
    }
}

} // namespace
} // namespace Quorvane::BattleScene::Testing
