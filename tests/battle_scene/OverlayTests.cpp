/*
 * Runs the battle view on a headless host and checks its overlay by reading back the list of
 * boxes, buttons and texts from the last frame. The tests open a battle, change the window, the
 * turn or a setting, step the host so that the overlay is laid out again, and then look at the
 * items. Rectangles are in overlay units measured down from the top, while taps, projected board
 * points and drawn vertices are in window pixels, so several checks convert between the two. Texts
 * are matched whole, with their leading spaces and line breaks.
 */
#include "battle_scene/BoardGeometry.h"
#include "tests/battle_scene/BattleSceneFixture.h"

namespace Quorvane::BattleScene::Testing {
namespace {

using Core::BattleCommand;

// The comparison is exact, with no tolerance, so an expected rectangle has to come out as the very
// same floats as the layout's own arithmetic.
bool SameRect(const Host::OverlayRect& a, const Host::OverlayRect& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

// Keeps the order in which the overlay lists its items. Tests index the result, with the bottom
// panel at 0, the move log at 1 and the teams at 2, so a change of that order breaks them even if
// nothing moves on the screen.
std::vector<Host::OverlayRect> Boxes(const BattleView& view) {
    std::vector<Host::OverlayRect> boxes;
    for (const OverlayItem& item : view.OverlayItems()) {
        if (item.Type == OverlayItem::Kind::Box) {
            boxes.push_back(item.Rect);
        }
    }
    return boxes;
}

// The overlay is laid out in units of a 720-high screen: the same layout at 720 and at 1440
// pixels, drawn at scale 1 and 2.
class OverlayLayoutTest : public BattleSceneTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(OverlayLayoutTest, PanelsAndButtonsStandInReferenceUnits) {
    const int32_t scale = GetParam();
    host.Resize(1280 * scale, 720 * scale);
    Open();
    host.Step();
    const std::vector<Host::OverlayRect> boxes = Boxes(*view);
    // Stops the test here if a panel is missing, because the lines below index the vector without
    // a check.
    ASSERT_EQ(boxes.size(), 3u) << "bottom panel, move log, teams";
    // The bottom panel is 12 % of the height less the margin; the side panels start under the
    // 64-high leave button.
    const float panel = 0.12f * 720 - 12;
    // With panel = 86.4 - 12 = 74.4, the bottom panel starts at 633.6. The side panels run from 84
    // for 525.6 units and end at 609.6, which leaves a gap of 24 above it. The width 1256 is 1280
    // less a margin of 12 on each side.
    EXPECT_TRUE(SameRect(boxes[0], {12, 720 - 12 - panel, 1256, panel}));
    EXPECT_TRUE(SameRect(boxes[1], {12, 84, 256, 720 - 84 - panel - 12 - 24}));
    EXPECT_TRUE(SameRect(boxes[2], {1012, 84, 256, 720 - 84 - panel - 12 - 24}));
    ASSERT_TRUE(Item("TESLİM OL"));
    EXPECT_TRUE(SameRect(Item("TESLİM OL")->Rect, {12, 12, 160, 64}));
    // The turn band: centred at the top, at least 560 wide.
    const std::string band = "SIRA RAKİP  —  VoltEdge (20/20)";
    ASSERT_TRUE(Item(band)) << ::testing::PrintToString(Texts());
    // The text is short enough for the minimum width to apply, hence an exact 560 and a left edge
    // at 360. A longer unit name here could widen the band and fail both checks.
    EXPECT_EQ(Item(band)->Rect.Width, 560);
    EXPECT_EQ(Item(band)->Rect.X, (1280 - 560) / 2);
    EXPECT_EQ(Item(band)->Rect.Y, 12);
    // Drawn in window pixels at the overlay's scale.
    float right = 0, top = 0;
    for (const Host::Vertex2D& v : host.Draw2D().Vertices()) {
        right = std::max(right, v.X);
        top = std::max(top, v.Y);
    }
    // The outermost vertices lie one margin of 12 inside the window: 1280 - 12 = 1268 and 720 - 12
    // = 708. At scale 2 that is 2536 and 1416 pixels, with the tolerance of 2 units scaled alike.
    EXPECT_NEAR(right, 1268.0f * float(scale), 2.0f * float(scale));
    EXPECT_NEAR(top, 708.0f * float(scale), 2.0f * float(scale));
}

INSTANTIATE_TEST_SUITE_P(Heights, OverlayLayoutTest, ::testing::Values(1, 2));

// On every screen, a phone's included, the battle's buttons are at least 44 dp each way and its
// texts have capitals at least 8 dp high, as the menus' are.
TEST_F(BattleSceneTest, ControlsAreThumbSizedAndTextsReadableOnEveryScreen) {
    struct Case {
        int32_t Width, Height;
        float Density;
    };
    Open();
    UntilPlayerTurn();
    const float cap = ui.Text().Fonts().Face(Host::FontWeight::Regular)->CapHeightEm();
    for (const Case& c : {Case{1280, 720, 1}, Case{1920, 1080, 1}, Case{2400, 1080, 2.625f}, Case{2048, 1536, 2},
                          Case{1080, 1920, 2.625f}}) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + "@" + std::to_string(c.Density));
        host.App().SetDensity(c.Density);
        host.Resize(c.Width, c.Height);
        host.Step(0.01f);
        host.Step(0.01f);
        // OverlayScale gives pixels per overlay unit and the density gives pixels per dp, so the
        // quotient is dp per unit. At a quotient of 1 the 64-high leave button measures 64 dp, and
        // at 0.6 it would measure 38.4 and fail.
        const float dp = Host::OverlayScale(c.Width, c.Height, BattleView::ReferenceHeight, c.Density) / c.Density;
        size_t buttons = 0;
        for (const OverlayItem& item : view->OverlayItems()) {
            if (item.Type == OverlayItem::Kind::Button) {
                ++buttons;
                EXPECT_GE(std::min(item.Rect.Width, item.Rect.Height) * dp, 44.0f) << item.Text;
            }
            if (!item.Text.empty()) {
                EXPECT_GE(item.TextSize * cap * dp, 8.0f) << item.Text;
            }
        }
        // Without this count the size checks would pass on a screen that shows no buttons at all.
        EXPECT_EQ(buttons, 2u) << "the leave button and the action";
    }
}

TEST_F(BattleSceneTest, SidePanelsHideOnNarrowOrShortScreens) {
    struct Case {
        int32_t Width, Height;
        // Either all three boxes are shown or only one. The move log's title has to vanish
        // together with its box, which the last check in the loop ties to this number.
        size_t Boxes;
    };
    Open();
    // A portrait window stacks both panels above and below the board instead.
    for (const Case& c : {Case{800, 720, 3}, Case{600, 590, 1}, Case{1280, 300, 3}, Case{1280, 250, 1},
                          Case{1080, 1920, 3}, Case{720, 1280, 3}}) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        host.Resize(c.Width, c.Height);
        host.Step(0.01f);
        EXPECT_EQ(Boxes(*view).size(), c.Boxes);
        EXPECT_EQ(Shows("HAMLE AKIŞI"), c.Boxes == 3);
    }
}

TEST_F(BattleSceneTest, TheEnemyTurnShowsItsIntentAndTheTeams) {
    Open();
    const std::vector<std::string> texts = Texts();
    auto has = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(has("Tur 1"));
    EXPECT_TRUE(has("Düşman sırası — VoltEdge (20/20) ne yapacağını gösteriyor:")) << ::testing::PrintToString(texts);
    const Presentation::TelegraphView& intent = *Model().Telegraph;
    // The next line expects the wording for a move and reads MoveTo, so any other kind of intent
    // ends the test here.
    ASSERT_EQ(intent.Kind, Core::IntentKind::Advance);
    EXPECT_TRUE(has("  yaklaşıyor: " + BoardGeometry::Kare(intent.MoveTo.X, intent.MoveTo.Y)));
    EXPECT_FALSE(has("Bekle\n(turu geç)")) << "no action button on the enemy's turn";
    // Board coordinates and unit labels.
    for (const char* label : {"A", "H", "1", "8", "VoltEdge", "20/20", "18/18"}) {
        EXPECT_TRUE(has(label)) << label;
    }
    // Side panels.
    for (const char* line : {"HAMLE AKIŞI", "Henüz hamle yok.", "AÇIK SAHA", "SENİN TAKIMIN", "RAKİP",
                             "> VoltEdge  20/20", "* EmberFang  20/20", "  NeonRay  18/18"}) {
        // The two characters in front of a name are part of the text: ">" stands before VoltEdge,
        // the unit whose turn it is, and NeonRay has two spaces.
        EXPECT_TRUE(has(line)) << line;
    }
    EXPECT_TRUE(has("  3 birim · 72 can · 16 saldırı")) << "ours; only the acting side's units can act";
    EXPECT_TRUE(has("  3 birim · 64 can · 23 saldırı"));
}

TEST_F(BattleSceneTest, ThePlayersTurnListsWhatCanBeHit) {
    Open([](BattleView& v) {
        // IronBulk stands at (2,2) with an enemy on each of the four neighbouring tiles, one more
        // than the panel lists by name.
        v.ConfigurePvp(PvpSetup(5, 5,
                                {Unit("p", "IronBulk", 0, 2, 2, 20, 5, 9), Unit("a", "GlacierMind", 1, 2, 3, 1, 0, 1),
                                 Unit("b", "VoltEdge", 1, 2, 1, 1, 10, 2), Unit("c", "EmberFang", 1, 1, 2, 1, 10, 3),
                                 Unit("d", "ByteHex", 1, 3, 2, 1, 10, 4)}),
                       [](std::span<const BattleCommand>) {});
        v.SetOpponentName("Işıl");
    });
    view->SetTurnSecondsLeft(12);
    host.Step();
    auto texts = Texts();
    // Captures `texts` by reference, so after the list is read again below, the same lambda
    // searches the new frame's texts.
    auto has = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(has("SIRA SENDE  —  IronBulk (22/22)   ·   12 sn")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(has("Kalan süre: 12 sn"));
    EXPECT_TRUE(has("KENDİ birimine dokun: onu seç.  Mavi kare: oraya git.  Kırmızı: vur."));
    EXPECT_TRUE(has("Vurulabilir:"));
    // Counts the target lines, which are indented and contain a dash. The "+1 hedef daha" line is
    // indented too but has no dash, so four targets give 3 named lines and 1 left over.
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(),
                      [](const std::string& t) { return t.rfind("  ", 0) == 0 && t.find(" — ") != std::string::npos; }),
        3);
    // The hit of 20 exceeds the 12 health left, so the line carries the lethal mark.
    EXPECT_TRUE(has("  GlacierMind (12/12) — 20 (ÖLDÜRÜR)"));
    EXPECT_TRUE(has("  +1 hedef daha"));
    EXPECT_TRUE(has("Turu bitir\n(vurmadan)"));
    // The name given was "Işıl". Upper-casing only ASCII letters would leave its ş and ı as they
    // are.
    EXPECT_TRUE(has("IŞIL")) << "the opponent's block title";
    EXPECT_TRUE(has("-20 (ÖLDÜRÜR)")) << "the badge on the target's figure";
    EXPECT_TRUE(view->VisualOf("a")->MarkerFrame->Active()) << "a target's figure is framed";
    EXPECT_FALSE(view->VisualOf("p")->MarkerFrame->Active());

    // A first tap on GlacierMind's tile only chooses it. The health still reads 12/12, and the
    // list of targets gives way to the request for a second tap.
    TapTile({2, 3});
    texts = Texts();
    EXPECT_TRUE(has("Vurmak için AYNI hedefe tekrar dokun. Vazgeçmek için başka yere dokun."));
    EXPECT_TRUE(has("Hedef: GlacierMind (12/12) — 20 hasar (ÖLDÜRÜR)"));
    EXPECT_TRUE(has("Onaylamak için tekrar dokun."));
    EXPECT_FALSE(has("Vurulabilir:"));

    view->SetTurnSecondsLeft(-1);
    view->SetGuiVisible(false);
    host.Step();
    EXPECT_TRUE(view->OverlayItems().empty());
}

TEST_F(BattleSceneTest, TheWaitButtonPassesWithoutALogLine) {
    Open();
    UntilPlayerTurn();
    // A copy, because the model's active unit is expected to change once the turn passes.
    const std::string active = *Model().ActiveUnitId;
    const size_t logged = view->Log().size();
    // This label belongs to a turn with nothing in reach; when there are targets the button reads
    // "Turu bitir" instead, as in the test above.
    PressButton("Bekle\n(turu geç)");
    EXPECT_NE(Model().ActiveUnitId, active);
    EXPECT_EQ(view->Log().size(), logged);
}

TEST_F(BattleSceneTest, ATapOnTheOverlayDoesNotReachTheBoard) {
    Open();
    UntilPlayerTurn();
    // The fit keeps the board clear of the panels; zoomed in, the side panels lie over its edges.
    host.Scene().MainCamera().SetOrthographicSize(2.5f);
    host.Step();
    std::optional<GridPosition> covered;
    for (const Presentation::TileView& tile : Model().Tiles) {
        const glm::vec2 p = ScreenOfTile(tile.Position);
        for (const Host::OverlayRect& box : Boxes(*view)) {
            // Screen points count up from the bottom and overlay rectangles down from the top,
            // hence the flip: a point at y = 600 becomes 120, within a side panel that starts at
            // 84. Using pixels as units holds only in a 720-high window at scale 1.
            if (tile.Marker == Presentation::TileMarker::Reachable && box.Contains({p.x, 720 - p.y})) {
                covered = tile.Position;
            }
        }
    }
    // Guards the dereference below, and makes sure the tap really lands on a panel with a
    // selectable tile beneath it.
    ASSERT_TRUE(covered) << "a reachable tile under a panel";
    TapTile(*covered);
    EXPECT_EQ(Model().MarkerAt(*covered), Presentation::TileMarker::Reachable) << "not chosen";
}

} // namespace
} // namespace Quorvane::BattleScene::Testing

namespace Quorvane::BattleScene::Testing {
namespace {

// At 20:9 and wider the panels keep to the sides (the status panel at the foot of the left one)
// and the board takes the height down to a thin margin; a watched board keeps above what its
// screen covers at the bottom, its column letters included.
TEST_F(BattleSceneTest, WideWindowsGiveTheBoardTheHeightAndAWatchedBoardKeepsAboveTheControls) {
    host.Resize(2400, 1080);
    Open();
    host.Step();
    const std::vector<Host::OverlayRect> boxes = Boxes(*view);
    ASSERT_EQ(boxes.size(), 3u);
    const Host::OverlayRect& status = boxes[0];
    EXPECT_EQ(status.X, 12);
    // 1080 pixels stand for 720 units, a scale of 1.5, so 2400 pixels are 1600 units and the limit
    // is 480.
    EXPECT_LT(status.Width, 0.3f * 1600) << "in the left column, not across the screen";
    // A point just below the first row, where the column letters are. Its y counts up from the
    // bottom edge, so a small value means the board reaches far down; the limit is 86.4 pixels.
    const float letters = ScreenOf({0, 0, -0.85f}).y;
    EXPECT_LT(letters, 0.08f * 1080) << "the board reaches down to the foot";

    struct Case {
        int32_t Width, Height;
    };
    for (const Case c : {Case{1920, 1080}, Case{2400, 1080}, Case{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        host.Resize(c.Width, c.Height);
        view->SetWatchOnly(true);
        // In window pixels, not overlay units: 151.2 for a height of 1080, which leaves the
        // letters everything above 928.8.
        const float covered = 0.14f * float(c.Height);
        view->SetCoveredBottom(covered);
        host.Step();
        host.Step();
        ASSERT_TRUE(Item("A"));
        const float scale = Host::OverlayScale(c.Width, c.Height, BattleView::ReferenceHeight);
        const float letterBottom = (Item("A")->Rect.Y + Item("A")->Rect.Height) * scale;
        EXPECT_LE(letterBottom, float(c.Height) - covered) << "the letters stay above the controls";
        // The side panels too (a portrait window's stacked status strip lies under the controls).
        for (const Host::OverlayRect& box : Boxes(*view)) {
            // The extra 1 allows a pixel of rounding. Portrait windows pass whatever the box's
            // position.
            EXPECT_TRUE(c.Width < c.Height || (box.Y + box.Height) * scale <= float(c.Height) - covered + 1);
        }
    }
}

} // namespace
} // namespace Quorvane::BattleScene::Testing
