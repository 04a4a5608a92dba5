// The materials tab of the menu's collection and the item detail it opens, on the headless host
// against the scripted server: the rows' texts and their limit, the empty inventory, the detail's
// stats, holder and forge state, and handing an item over to the forge.
#include "app/ForgeFigures.h"
#include "app/MaterialsList.h"
#include "tests/app/ForgeFixture.h"
#include "ui/UiTheme.h"

namespace Quorvane::App::Testing {
namespace {

namespace UiTheme = Ui::UiTheme;

TEST(ForgeFigures, SignedFiguresWriteAPlusForGainsAndAPlainZero) {
    const std::pair<int32_t, const char*> cases[] = {{3, "+3"}, {0, "0"}, {-2, "-2"}, {12, "+12"}};
    for (const auto& [value, text] : cases) {
        // A fresh buffer for each case, so no text left from the one before can make a shorter
        // figure look right or wrong.
        FixedText<16> written;
        EXPECT_EQ(Signed(written, value).View(), text) << value;
    }
}

TEST(ForgeFigures, CandidatesAreTheKnownItemsByCountThenByKey) {
    Server::Profile profile;
    // Given in neither order. x_yok has the highest count but is not in the catalog, so it must
    // drop out; a_faz and t_neon@2 tie at 3 and fall back to key order.
    profile.items = {{"w_plazma", 1}, {"x_yok", 9}, {"t_neon@2", 3}, {"a_faz", 3}, {"w_ark@1", 1}};
    const std::vector<ForgeCandidate> candidates = ForgeAdaylari(profile);
    std::vector<std::string> keys;
    for (const ForgeCandidate& candidate : candidates) {
        // Joined as key=count, so one comparison checks order, keys and counts together and a
        // failure prints all of them.
        keys.push_back(candidate.Key + "=" + std::to_string(candidate.Count));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"a_faz=3", "t_neon@2=3", "w_ark@1=1", "w_plazma=1"}));
    // Without a profile there is nothing to offer, and the call must cope with that rather than
    // read through an empty optional.
    EXPECT_TRUE(ForgeAdaylari(std::nullopt).empty());
}

class MaterialsTest : public ForgeTest {
protected:
    // Opens the menu on its cards page first and reaches the materials by tapping the tab, as a
    // player would. The item detail stays closed.
    void EnterMaterials(const Items& items, int izotop = 40) {
        Enter(items, izotop, "kartlar");
        Tap("MenuPanel/Inv_malzeme");
        Settle();
    }
    // Rows count from zero: Row(0, "Count") reads MaterialScroll/Material0/Count.
    std::string Row(int i, std::string_view part) {
        return TextAt("MaterialScroll/Material" + std::to_string(i) + "/" + std::string(part));
    }
    std::string Detail(std::string_view part) { return TextAt("ItemScreen/Card/" + std::string(part)); }
};

TEST_F(MaterialsTest, EachKindShowsItsSlotRarityWhatItAddsAndItsCount) {
    EnterMaterials({{"w_kiyam@2", 3}, {"a_titan", 1}});
    EXPECT_EQ(Row(0, "Title"), "Kıyamet Protokolü +2");
    EXPECT_EQ(Row(0, "Sub"), "Silah  ·  Efsanevi  ·  +9 SAL  -2 SAV  0 HIZ");
    EXPECT_EQ(Row(0, "Count"), "×3");
    EXPECT_EQ(Tint("MaterialScroll/Material0/Rarity"), UiTheme::RarityColour(Core::GearRarity::Efsanevi, 2));
    // IronBulk's speed of 3 cannot fall below 1: the titan body takes 2 of it, not 3.
    EXPECT_EQ(Row(1, "Sub"), "Zirh  ·  Efsanevi  ·  0 SAL  +8 SAV  -2 HIZ");
    // Two kinds make two rows, however many copies there are: the three copies of the first show
    // as its count.
    EXPECT_FALSE(Shows("MaterialScroll/Material2"));
    // rfind with position 0 can match only at the very start, so this tests a prefix and leaves
    // the rest of the text free.
    EXPECT_EQ(TextAt("MenuPanel/Body").rfind("16 / 16 kart açık.", 0), 0u) << "the card count, not the empty line";
}

TEST_F(MaterialsTest, AnEmptyInventoryShowsNoRowAndSaysSo) {
    EnterMaterials({});
    EXPECT_FALSE(Shows("MaterialScroll/Material0"));
    EXPECT_EQ(TextAt("MenuPanel/Body"), MaterialsList::EmptyText);
    // The empty line belongs to the materials tab alone and must go when the player switches to
    // the characters.
    Tap("MenuPanel/Inv_karakter");
    EXPECT_NE(TextAt("MenuPanel/Body"), MaterialsList::EmptyText);
}

TEST_F(MaterialsTest, MoreThanSixtyKindsListTheFirstSixty) {
    Items items;
    // Three levels of each catalog item count as three kinds. To pass sixty this takes at least 21
    // items, 63 kinds, and the ASSERT below stops the test if the catalog is ever too small to
    // reach the limit.
    for (const Core::GearDefinition& item : Core::GearCatalog::Items()) {
        for (int level = 0; level <= 2; ++level) {
            items.push_back({Core::GearCatalog::WithLevel(item.Id, level), 1});
        }
    }
    ASSERT_GT(items.size(), MaterialsList::RowCount);
    EnterMaterials(items);
    EXPECT_TRUE(Shows("MaterialScroll/Material59"));
    // The last row being there does not prove the list ends with it; the child count shows that no
    // row was made beyond the limit.
    EXPECT_EQ(Active("MaterialScroll/Content").ChildCount(), MaterialsList::RowCount);
}

TEST_F(MaterialsTest, ARowOpensTheDetailWithoutACue) {
    EnterMaterials({{"w_kiyam@2", 3}});
    // Counted after the menu has been opened, so the cues of getting here do not matter.
    const size_t cues = audio.Channel("cues")->Plays.size();
    Tap("MaterialScroll/Material0");
    EXPECT_EQ(audio.Channel("cues")->Plays.size(), cues);
    ASSERT_TRUE(Shows("ItemScreen"));
    EXPECT_EQ(view->Parts().Item.ItemKey(), "w_kiyam@2");
    EXPECT_EQ(Detail("Name"), "Kıyamet Protokolü +2");
    EXPECT_EQ(LabelAt("ItemScreen/Card/Name").Tint, UiTheme::RarityColour(Core::GearRarity::Efsanevi, 2));
    EXPECT_EQ(Detail("Tier"), "Efsanevi +2  ·  Silah");
    // A raised item shows its base figure and the raised one only where they differ: attack goes
    // from 7 to 9, with the new value coloured, while defence and speed keep a single figure.
    EXPECT_EQ(Detail("Stats/StatText"), "SALDIRI   +7  >  <color=#55D68B>+9</color>\nSAVUNMA   -2\nHIZ       0");
    EXPECT_EQ(Detail("Owned"), "Envanterinde 3 adet");
    EXPECT_EQ(Detail("Where"), "Hiçbir karakterde takılı değil");

    Key(Host::Key::Escape);
    EXPECT_FALSE(Shows("ItemScreen")) << "Escape closes the detail first";
    EXPECT_TRUE(view->Parts().Navigation.MenuOpen());
}

// The detail's forge state for what the player holds of an item.
struct DetailCase {
    const char* Key;
    // Zero means the player holds none, which gives an empty inventory rather than an entry with a
    // count of 0.
    int Count;
    const char* Caption;
    bool Enabled;
    const char* Note;
};

class ItemDetailTest : public MaterialsTest, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(ItemDetailTest, TheForgeButtonAndTheNoteFollowTheCopiesAndTheRecipe) {
    const DetailCase& c = GetParam();
    EnterMaterials(c.Count > 0 ? Items{{c.Key, c.Count}} : Items{});
    // Opened by key and not by tapping a row, because an item the player does not hold has no row
    // to tap.
    view->Parts().Item.ItemDetayiAc(c.Key);
    // The caption depends on the recipes, so their answer must be in, and one more frame drawn,
    // before the button and note are read.
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    EXPECT_EQ(Detail("Buttons/Forge/Label"), c.Caption);
    EXPECT_EQ(Part<Host::Ui::Button>("ItemScreen/Card/Buttons/Forge").Interactable, c.Enabled);
    EXPECT_EQ(Detail("Note"), c.Note);
}

// The cases are enough copies, too few, the top level and none at all. The top level wins over the
// count: five copies of t_neon@4 still cannot be forged. Tests are named by index, since gtest
// names may not contain the @ found in some keys.
INSTANTIATE_TEST_SUITE_P(
    Holdings, ItemDetailTest,
    ::testing::Values(
        DetailCase{"w_plazma", 2, "REAKTÖRE SÜR", true, "2 kopya ve 5 izotop harcanır. Başarısızlıkta kopyalar yanar."},
        DetailCase{"w_plazma@1", 1, "3 ADET GEREKLİ", false, "Sentez için 3 kopya gerekiyor; sende 1 tane var."},
        DetailCase{"t_neon@4", 5, "EN ÜST SEVİYE", false, "Bu item daha fazla yükseltilemez."},
        DetailCase{"t_neon", 0, "2 ADET GEREKLİ", false, "Sentez için 2 kopya gerekiyor; sende 0 tane var."}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(MaterialsTest, ABaseItemShowsOneFigurePerStatAndItsHolder) {
    EnterMaterials({{"w_plazma", 1}});
    view->Parts().Item.ItemDetayiAc("w_plazma");
    host.Step(Frame);
    EXPECT_EQ(Detail("Stats/StatText"), "SALDIRI   +3\nSAVUNMA   0\nHIZ       0");
    // NeonRay wears this item without the test equipping it, so the line names a holder instead of
    // saying nobody has it.
    EXPECT_EQ(Detail("Where"), "Takılı: NeonRay");
    EXPECT_EQ(LabelAt("ItemScreen/Card/Where").Tint, UiTheme::Accent);
    // Asked for while another item is open, so the check also shows that an unknown key does not
    // disturb the one on display.
    view->Parts().Item.ItemDetayiAc("x_bilinmez");
    EXPECT_EQ(view->Parts().Item.ItemKey(), "w_plazma") << "a key the catalog does not know opens nothing";
}

TEST_F(MaterialsTest, TheDetailWaitsForTheRecipesAndHandsTheItemToTheForge) {
    // Held before the menu opens, so the detail can be seen in its loading state however soon it
    // asks.
    server.Hold("GET", "/api/forge/recipes");
    EnterMaterials({{"w_plazma", 2}});
    EXPECT_EQ(Requests("GET /api/forge/recipes"), 0) << "the materials list alone asks for no recipe";
    Tap("MaterialScroll/Material0");
    EXPECT_EQ(Detail("Buttons/Forge/Label"), "YÜKLENİYOR…");
    EXPECT_EQ(Detail("Note"), "Sentez bilgileri alınıyor.");
    ASSERT_TRUE(UntilHeld(1));
    server.Open("GET", "/api/forge/recipes");
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    // The whole path from list to loaded detail costs one request.
    EXPECT_EQ(Requests("GET /api/forge/recipes"), 1);
    EXPECT_EQ(Detail("Buttons/Forge/Label"), "REAKTÖRE SÜR");

    Tap("ItemScreen/Card/Buttons/Forge");
    EXPECT_FALSE(Shows("ItemScreen"));
    EXPECT_EQ(view->Parts().Navigation.MenuPage(), "reaktor");
    EXPECT_EQ(view->Parts().Menu.Forge().ForgeKey(), "w_plazma");
    // The item is handed over without any isotope loaded, though the player holds 40; only the
    // copies' choice is made for him.
    EXPECT_EQ(view->Parts().Menu.Forge().IzotopLoaded(), 0);
    host.Step(Frame);
    EXPECT_EQ(TextAt("ForgePage/Reactor/Cost"), "2 × Plazma Kesik   +   5 izotop");
    EXPECT_EQ(TextAt("ForgePage/ForgeRow0/Pick/Label"), "SEÇİLİ");
}

// Recipes that did not come say so in the detail, and are asked again while it stays open: every
// few seconds, not every frame.
TEST_F(MaterialsTest, TheDetailSaysTheRecipesFailedAndAsksAgainWhileItStaysOpen) {
    server.Reply("GET", "/api/forge/recipes", {500, R"({"error":"Tarifler okunamadı."})"});
    EnterMaterials({{"w_plazma", 2}});
    Tap("MaterialScroll/Material0");
    ASSERT_TRUE(StepUntil([this] { return Detail("Buttons/Forge/Label") == "SENTEZ BİLGİSİ YOK"; }));
    EXPECT_EQ(Detail("Note"), "Tarifler okunamadı. Yeniden soruluyor.");
    EXPECT_FALSE(Enabled("ItemScreen/Card/Buttons/Forge"));
    // A whole second of frames with the failure on screen must bring no second request, which a
    // retry on each frame would do at once.
    StepSettled(1.0f);
    EXPECT_EQ(Requests("GET /api/forge/recipes"), 1) << "not asked every frame";

    // The retry comes from the open detail itself: nothing is tapped, and the total of 2 is the
    // failed request plus the one that worked.
    server.Reply("GET", "/api/forge/recipes", {200, RecipeTable});
    ASSERT_TRUE(StepUntil([this] { return Detail("Buttons/Forge/Label") == "REAKTÖRE SÜR"; }));
    EXPECT_EQ(Requests("GET /api/forge/recipes"), 2);
    EXPECT_TRUE(Shows("ItemScreen")) << "the detail stayed open";
}

} // namespace
} // namespace Quorvane::App::Testing
