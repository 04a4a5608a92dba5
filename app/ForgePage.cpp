/*
 * Builds and runs the forge page: a preview of the result, the reactor and a picker of the gear
 * the player holds. Picking a row sets `_forgeKey`, loading counts `_forgeIzotopLoaded` up to its
 * target, and Sentezle sends the synthesis, whose answer waits in `_synthesis` until SentezIlerlet
 * takes the outcome. The step methods move timers and counters in unscaled time; RefreshForge only
 * shows the state they leave, gathered in one ReactorFrame. ReaktorIlerlet has to run once a
 * frame, also while the page is hidden, because it ages the flags that tell a page shown anew.
 */
#include "app/ForgePage.h"

#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"
#include "audio/UiSound.h"
#include "foundation/Random.h"
#include "host/app/Host.h"
#include "ui/UiSprites.h"

#include <algorithm>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;

namespace {

using namespace UiKit::Anchor;

constexpr const char* ResultTitle = "SONUÇ";
constexpr const char* ArrowText = "↓";
constexpr const char* PickerTitle = "ENVANTERİN";
constexpr const char* NoBalance = "—";
constexpr const char* PickText = "SÜR";
constexpr const char* PickedText = "SEÇİLİ";
constexpr const char* HintChoose = "Sağdan bir item seç.";
constexpr const char* HintTop = "Bu item en üst seviyede.";
constexpr const char* HintAllLost = "Başarısızlıkta kullanılan malzeme yok olur.";
constexpr const char* SuccessTitle = "SENTEZ BAŞARILI\n";
constexpr const char* SuccessTail = " envanterine eklendi.";
constexpr const char* SoftFailureText = "SENTEZ BAŞARISIZ\nReaktör yükseltemedi — 1 tanesi kurtarıldı.";
constexpr const char* HardFailureText = "SENTEZ BAŞARISIZ\nKullanılan malzeme yok oldu.";
constexpr const char* MissingColour = "<color=#E05C5A>";

constexpr float RowHeight = 116;
// Seconds until a picked item's copies lock into their seats, one after another: the first after
// 0.06, the second after 0.19, the third after 0.32.
constexpr float SeatFirst = 0.06f;
constexpr float SeatStep = 0.13f;
// Degrees per second, added up in ReaktorIlerlet: with 5 isotopes loaded the reactor turns at 18 +
// 5 × 6 = 48, and at 268 while a synthesis runs.
constexpr float IdleSpin = 18, SpinPerIsotope = 6, BusySpin = 220;

Color WithAlpha(Color colour, float alpha) {
    colour.A = alpha;
    return colour;
}

// The columns' shares of the page's width: the preview, the reactor, the picker. Where the page is
// narrower than the reference (a phone held sideways, a portrait window) the picker's rows would
// run their counts into their buttons, so the picker takes a larger share.
constexpr float PreviewEnd = 0.26f, ReactorEnd = 0.72f;
constexpr float NarrowPreviewEnd = 0.22f, NarrowReactorEnd = 0.6f;
// Compared with the page's width, not the screen's. At 1600 units the picker's share is 640 units
// instead of the 448 it would have with the wide columns.
constexpr float NarrowPage = 1800;
// The reactor card's height on the reference screen: its contents' layout needs all of it.
constexpr float ReactorHeight = 1080 - 150 - 24;

// A column of the page: the band from `from` to `to` of its width, `left` and `right` units in.
Element& ColumnCard(const char* name, Element& page, float from, float to, float left, float right) {
    Element& card = UiKit::Card(name, page, UiTheme::Surface, std::nullopt, UiTheme::RadiusCard);
    card.SetAnchors({from, 0}, {to, 1});
    card.SetPivot({0.5f, 0.5f});
    card.SetOffsetMin({left, 0});
    card.SetOffsetMax({-right, 0});
    return card;
}

// A picture of `size` centred in a holder of that height, so the column keeps it square.
Image& CentredPicture(const char* name, Element& column, float size) {
    Element& holder = UiKit::Rect(name, column);
    UiKit::FixedHeight(holder, size);
    Element& picture = UiKit::Picture("Picture", holder);
    UiKit::Center(picture, size, size);
    Image& image = *picture.Get<Image>();
    image.PreserveAspect = true;
    image.HitTestable = false;
    return image;
}

// A wrapping label keeps its size and breaks into lines within `height`; one that doesn't wrap
// shrinks from `size` down to 14 to stay on its line.
TextLabel& ColumnLabel(const char* name, Element& column, float size, Color colour, float height, bool wrap) {
    TextLabel& label = LabelOf(SizedLabel(name, column, "", size, colour, TextAlign::MiddleCenter, height));
    label.Wrap = wrap;
    if (!wrap) {
        label.AutoSize = true;
        label.MaxSize = size;
        label.MinSize = 14;
    }
    return label;
}

TextLabel& RowLabel(const char* name, Element& row, float size, Color colour, float top, float height) {
    Element& element = UiKit::Label(name, row, "", size, colour, TextAlign::MiddleLeft);
    element.SetAnchors({0, 1}, {1, 1});
    element.SetPivot({0, 1});
    // `top` counts down from the card's upper edge, hence the minus signs: top 22 and height 32
    // cover 22 to 54. The sides keep clear of the picture, which ends at 16 + 84 = 100, and of the
    // button, which takes the last 140 + 16 = 156 units.
    element.SetOffsetMin({112, -top - height});
    element.SetOffsetMax({-180, -top});
    TextLabel& label = LabelOf(element);
    label.Wrap = false;
    // The row is narrow on every screen: a long name or line shrinks rather than running under the
    // row's button.
    label.AutoSize = true;
    label.MaxSize = size;
    label.MinSize = 14;
    return label;
}

// An item without a sprite hides the image. `opacity` replaces the alpha of the picture's tint, it
// isn't multiplied with it.
void ShowPicture(Image& image, const ItemPicture& picture, float opacity) {
    image.Enabled = picture.Sprite != nullptr;
    image.Picture = picture.Sprite;
    image.Tint = WithAlpha(PictureTint(picture), opacity);
}

} // namespace

ForgePage::ForgePage(ScreenServices& services) : _services(services) {}

// --- Building -----------------------------------------------------------------------------------

Element& ForgePage::Build(Element& parent) {
    Element& page = UiKit::Rect("ForgePage", parent);
    page.SetAnchors({0, 0}, {1, 1});
    page.SetOffsetMin({24, 24});
    // The margins of 24 below and 150 above are the ones ReactorHeight takes off the reference
    // height; they have to change together.
    page.SetOffsetMax({-24, -150});
    page.SetActive(false);
    _forgePanel = &page;

    // The columns' anchors given here are only starting values: FitColumns sets them again at
    // every refresh.
    Element& preview = ColumnCard("Preview", page, 0, PreviewEnd, 0, 8);
    _previewColumn = &preview;
    UiKit::NeonBorder(preview, WithAlpha(UiTheme::Gold, 0.28f), UiTheme::RadiusCard, 8);
    KurOnizleme(preview);

    Element& reactor = ColumnCard("Reactor", page, PreviewEnd, ReactorEnd, 8, 8);
    _reactorColumn = &reactor;
    Element& grid = UiKit::Picture("Grid", reactor, nullptr, WithAlpha(UiTheme::Accent, 0.05f));
    UiKit::Stretch(grid, 2);
    grid.Get<Image>()->Picture = Ui::UiSprites::Grid(48);
    grid.Get<Image>()->Mode = Host::Ui::ImageMode::Tiled;
    grid.Get<Image>()->HitTestable = false;
    UiKit::NeonBorder(reactor, WithAlpha(UiTheme::Accent, 0.35f), UiTheme::RadiusCard, 8);
    UiKit::Brackets(reactor, WithAlpha(UiTheme::Accent, 0.55f), 30);
    // A screen shorter than the reference (a phone held sideways) scrolls the reactor's contents
    // inside its card rather than cutting off the chamber, the cost and the odds.
    _reactorStage = &TallPage("Stage", reactor);
    _reactor.Build(*_reactorStage, {[this] { ReaktoruBosalt(); }, [this] { IzotopYukle(); }, [this] { Sentezle(); }});

    BuildPicker(page);
    return page;
}

void ForgePage::KurOnizleme(Element& card) {
    Element& column = UiKit::Rect("Column", card);
    UiKit::Stretch(column, 22);
    UiKit::Column(column, 10, {}, TextAlign::MiddleCenter);
    TextLabel& title = ColumnLabel("Result", column, 24, UiTheme::Gold, 36, false);
    title.Text = ResultTitle;
    title.Weight = Host::FontWeight::Bold;
    title.CharacterSpacing = 6;
    _forgePreview.InThumb = &CentredPicture("InThumb", column, 132);
    _forgePreview.InName = &ColumnLabel("InName", column, 24, UiTheme::InkSoft, 56, true);
    ColumnLabel("Arrow", column, 68, UiTheme::Accent, 60, false).Text = ArrowText;
    _forgePreview.OutThumb = &CentredPicture("OutThumb", column, 132);
    _forgePreview.OutName = &ColumnLabel("OutName", column, 30, UiTheme::Ink, 60, true);
    _forgePreview.OutName->Weight = Host::FontWeight::SemiBold;
    _forgePreview.OutStats = &ColumnLabel("OutStats", column, 24, UiTheme::Good, 40, false);
    _forgePreview.Hint = &ColumnLabel("Hint", column, 20, UiTheme::InkFaint, 60, true);
}

void ForgePage::BuildPicker(Element& page) {
    Element& picker = UiKit::Rect("Picker", page);
    picker.SetAnchors({ReactorEnd, 0}, {1, 1});
    _pickerColumn = &picker;
    picker.SetOffsetMin({8, 0});
    picker.SetOffsetMax({0, 0});

    Element& header = UiKit::Label("Header", picker, PickerTitle, 24, UiTheme::InkSoft, TextAlign::MiddleLeft);
    UiKit::Place(header, TopLeft, {0.5f, 1}, {0, 0}, {0, 36});
    LabelOf(header).CharacterSpacing = 4;
    LabelOf(header).Wrap = false;
    Element& balance = UiKit::Label("Balance", picker, NoBalance, 24, UiTheme::Gold, TextAlign::MiddleRight);
    UiKit::Place(balance, {0.5f, 1}, {1, 1}, {0, 0}, {0, 36});
    LabelOf(balance).Wrap = false;
    _forgeBalance = &LabelOf(balance);

    Element& area = UiKit::Rect("PickerArea", picker);
    area.SetAnchors({0, 0}, {1, 1});
    area.SetOffsetMin({0, 0});
    area.SetOffsetMax({0, -50});
    _forgePickerRoot = &UiKit::Scroll("PickerList", area, 12);
    // The rows are made once and filled anew by RefreshRows, so nothing is built while the page
    // runs. Candidates beyond RowCount get no row; as the list is sorted by count, those are the
    // ones held in the smallest numbers.
    for (size_t i = 0; i < RowCount; ++i) {
        _forgeRows.push_back(ForgeSatiri(*_forgePickerRoot, i));
    }
}

ForgePage::ForgeRow ForgePage::ForgeSatiri(Element& list, size_t index) {
    ForgeRow row;
    Element& card = UiKit::Card("ForgeRow" + std::to_string(index), list, UiTheme::Surface, UiTheme::Line, 8);
    UiKit::FixedHeight(card, RowHeight);
    card.SetActive(false);
    row.Root = &card;
    row.Row = card.Get<Image>();
    Element& thumb = UiKit::Picture("Thumb", card);
    UiKit::Place(thumb, LeftMiddle, LeftMiddle, {16, 0}, {84, 84}, LeftMiddle);
    row.Thumb = thumb.Get<Image>();
    row.Thumb->PreserveAspect = true;
    row.Thumb->HitTestable = false;
    row.Title = &RowLabel("Title", card, 24, UiTheme::Ink, 22, 32);
    row.Sub = &RowLabel("Sub", card, 20, UiTheme::InkSoft, 60, 28);
    // The button captures the index, not the row: `row` is a local that is returned by value, and
    // its copy can move while `_forgeRows` grows. The key is looked up at the press, because the
    // same row shows another item when the candidates' order changes.
    Element& pick = UiKit::NeonButton("Pick", card, PickText, [this, index] { ReaktoruDoldur(_forgeRows[index].Key); });
    UiKit::Place(pick, RightMiddle, RightMiddle, {-16, 0}, {140, 68}, RightMiddle);
    NoWrap(pick);
    row.Pick = pick.Get<Host::Ui::Button>();
    row.PickLabel = &CaptionOf(pick);
    return row;
}

// --- Actions ------------------------------------------------------------------------------------

void ForgePage::ReaktoruDoldur(const std::string& key) {
    // TakeIntoReactor checks the same and would return without a sign; checking here as well keeps
    // the seats and the sound from starting for a pick that was refused.
    if (_synthesis.Busy() || Core::GearCatalog::ById(key) == nullptr) {
        return;
    }
    TakeIntoReactor(key);
    const Server::ForgeRecipe* recipe = ReceteFor(_services.Server, Core::GearCatalog::LevelOf(key));
    // Without a recipe for the level the seats are still animated, with the default number of
    // copies.
    const int32_t copies = recipe != nullptr ? recipe->items : DefaultCopies;
    for (size_t i = 0; i < _forgeSeat.size(); ++i) {
        // A seat above 0 is the time left until its copy locks in; 0 is a seat at rest. Seats
        // beyond the recipe's copies are set to 0 as well, which stops what an earlier pick left
        // running there.
        _forgeSeat[i] = int32_t(i) < copies ? SeatFirst + SeatStep * float(i) : 0;
    }
    _services.Sound.ForgeItemSelect();
}

// Puts an item into the reactor with an empty chamber and no message, but without seats or sound,
// which ReaktoruDoldur adds. Nothing happens while a synthesis runs or for a key the catalog
// doesn't know.
void ForgePage::TakeIntoReactor(const std::string& key) {
    const Core::GearDefinition* item = Core::GearCatalog::ById(key);
    if (_synthesis.Busy() || item == nullptr) {
        return;
    }
    // The names, the stat line and the picture are worked out only when the key changes, so that
    // the refreshes can read them every frame. Picking the same item again still empties the
    // chamber below.
    if (_forgeKey != key) {
        const int32_t level = Core::GearCatalog::LevelOf(key);
        _forgeKey = key;
        _forgeName = Core::GearCatalog::DisplayName(key);
        // Also made for an item with no recipe for its level; OnizlemeyiCiz shows the next level's
        // name and stats only when there is a recipe.
        _forgeNextName = Core::GearCatalog::DisplayName(Core::GearCatalog::WithLevel(item->Id, level + 1));
        _forgeStatLine = StatFarki(*item, level, level + 1);
        _forgePicture = PictureOf(_services.Sprites, key);
    }
    _synthesis.NewCharge();
    _message.clear();
    _forgeIzotopLoaded = 0;
    _forgeLoadTarget = 0;
}

// The cached names and picture stay behind, which does no harm: they are read only while
// `_forgeKey` is set, and an emptied key makes TakeIntoReactor work them out again.
void ForgePage::ReaktoruBosalt() {
    if (_synthesis.Busy() || !_forgeKey) {
        return;
    }
    _forgeKey.reset();
    _synthesis.NewCharge();
    _forgeIzotopLoaded = 0;
    _forgeLoadTarget = 0;
    _message.clear();
    _forgeSeat.fill(0);
    _services.Sound.TapSecondary();
}

// Starts the loading and spends nothing: it only sets the target that ReaktorIlerlet counts up to.
// Pressing again starts the count over from 0.
void ForgePage::IzotopYukle() {
    if (_synthesis.Busy() || !_forgeKey) {
        return;
    }
    const Server::ForgeRecipe* recipe = ReceteFor(_services.Server, Core::GearCatalog::LevelOf(*_forgeKey));
    if (recipe == nullptr) {
        return;
    }
    const std::optional<Server::Profile>& profile = _services.Server.Player();
    const int32_t balance = profile ? profile->izotop : 0;
    // With a cost of 20 and a balance of 15 the message names the missing 5. A missing profile
    // counts as a balance of 0.
    if (balance < recipe->izotop) {
        SetMessage(std::to_string(recipe->izotop - balance) + " izotop eksik.", UiTheme::Bad);
        _services.Sound.Error();
        return;
    }
    _forgeLoadTarget = recipe->izotop;
    _forgeIzotopLoaded = 0;
    // With no time left on the tick the first isotope goes in at the very next step; the later
    // ones wait IzotopSeatSeconds each.
    _forgeLoadTick = 0;
    _message.clear();
}

// Sends the synthesis under the ticket's token. The answer shows nothing by itself: it goes to
// `_synthesis` with the number of the run that asked, and SentezIlerlet brings the outcome to the
// page.
void ForgePage::Sentezle() {
    if (!_forgeKey || _synthesis.Busy()) {
        return;
    }
    const Server::SynthesisRun::Ticket ticket = _synthesis.Start();
    _message.clear();
    _services.Sound.ForgeStart();
    _services.Sound.ForgeCharge();
    _services.Server.Synthesize(
        *_forgeKey, ticket.Token,
        [this, run = ticket.Run](std::optional<Server::ForgeResult> result, const std::string& error) {
            _synthesis.Answer(run, std::move(result), error);
        });
}

// Called at every refresh; once the table is there, or while a request is under way, it sends
// nothing.
void ForgePage::RequestRecipes() {
    if (_services.Server.Recipes() || !_recipeRetry.Due(_services.Host.Clock())) {
        return;
    }
    // Marked as sent before the call: if the answer came within FetchRecipes, a later Sent would
    // overwrite it with the asking state, and no further request would be due.
    _recipeRetry.Sent();
    _services.Server.FetchRecipes([this](bool ok, const std::string& error) {
        _recipeRetry.Answered(ok, _services.Host.Clock());
        if (ok) {
            _recipeError.reset();
        } else {
            // Kept until a fetch succeeds or the page is reset; ReactorState shows it while the
            // page has no message of its own.
            _recipeError = error;
        }
    });
}

// Unlike ReaktoruBosalt it also works in the middle of a synthesis and makes no sound. Forgetting
// the retry state makes the recipes due again at the next refresh if the server client holds none.
void ForgePage::Reset() {
    _synthesis.Reset();
    _recipeRetry.Forget();
    _recipeError.reset();
    _forgeKey.reset();
    _forgeIzotopLoaded = 0;
    _forgeLoadTarget = 0;
    _forgeSeat.fill(0);
    _message.clear();
}

void ForgePage::SetMessage(std::string text, Color colour) {
    _message = std::move(text);
    _messageColour = colour;
}

// --- Frame steps ---------------------------------------------------------------------------------

void ForgePage::SentezIlerlet() {
    if (const auto outcome = _synthesis.Advance(_services.Host.Clock().UnscaledDeltaTime())) {
        ShowOutcome(*outcome);
    }
}

// Turns a finished run into message, sound and chamber state. A missing result is a request that
// failed, not a failed synthesis, so it leaves the item and the loaded isotopes as they are.
void ForgePage::ShowOutcome(const Server::SynthesisRun::Outcome& outcome) {
    if (!outcome.Result) {
        // The chamber stays charged and the token stays: running again asks the same synthesis.
        SetMessage(outcome.Error, UiTheme::Bad);
        _services.Sound.ForgeFailureHard();
        return;
    }
    const Server::ForgeResult& result = *outcome.Result;
    if (result.outcome == "Success" && Core::GearCatalog::ById(result.producedKey) != nullptr) {
        const std::string message = SuccessTitle + Core::GearCatalog::DisplayName(result.producedKey) + SuccessTail;
        _services.Sound.ForgeSuccess();
        // The produced item goes straight into the reactor, ready for its next level. The message
        // has to be set after this call, because filling the reactor clears it.
        ReaktoruDoldur(result.producedKey);
        SetMessage(message, UiTheme::Good);
        return;
    }
    if (result.outcome == "Success") {
        // A success whose item the catalog does not know: what was spent is gone, what came is unreadable.
        SetMessage(std::string(Server::GameServer::UnexpectedAnswerText), UiTheme::Bad);
        _services.Sound.ForgeFailureHard();
    } else if (result.outcome == "SoftFailure") {
        SetMessage(SoftFailureText, UiTheme::Gold);
        _services.Sound.ForgeFailureSoft();
    } else {
        // Every outcome other than "Success" and "SoftFailure" ends here, so an unknown word from
        // the server is shown as a total loss.
        SetMessage(HardFailureText, UiTheme::Bad);
        _services.Sound.ForgeFailureHard();
    }
    // The chamber is empty after a failure, but the item stays chosen for another try. The success
    // above has returned by now, its chamber emptied by ReaktoruDoldur.
    _forgeIzotopLoaded = 0;
    _forgeLoadTarget = 0;
}

void ForgePage::ReaktorIlerlet() {
    // RefreshForge sets `_shownNow` on the frames the page shows. Passing it on and clearing it
    // here makes `_shownBefore` false after a single frame without a refresh, which marks the next
    // one as a new showing.
    _shownBefore = _shownNow;
    _shownNow = false;
    const float dt = _services.Host.Clock().UnscaledDeltaTime();
    for (size_t i = 0; i < _forgeSeat.size(); ++i) {
        // Seats at rest are passed over, so the lock sound, the puff and the spark come once per
        // copy, in the step where its time runs out.
        if (_forgeSeat[i] <= 0) {
            continue;
        }
        _forgeSeat[i] -= dt;
        if (_forgeSeat[i] <= 0) {
            _services.Sound.ForgeSlotLock();
            _forgePuffLife = PuffSeconds;
            _forgeSparkLife[i] = SparkSeconds;
        }
    }
    // The last step can take a lifetime a little below 0, so 0 and everything under it mean that
    // the effect is over.
    _forgePuffLife = _forgePuffLife > 0 ? _forgePuffLife - dt : _forgePuffLife;
    for (float& spark : _forgeSparkLife) {
        spark = spark > 0 ? spark - dt : spark;
    }
    _forgeSpin += dt * (IdleSpin + SpinPerIsotope * float(_forgeIzotopLoaded) + (_synthesis.Busy() ? BusySpin : 0));
    // A loop, because one long frame can add more than a full turn: two seconds at 238 degrees per
    // second from 300 give 776, which comes down to 56 in two rounds.
    while (_forgeSpin >= 360) {
        _forgeSpin -= 360;
    }
    // True as well when nothing is being loaded, as both counters are then 0.
    if (_forgeIzotopLoaded >= _forgeLoadTarget) {
        return;
    }
    _forgeLoadTick -= dt;
    if (_forgeLoadTick > 0) {
        return;
    }
    ++_forgeIzotopLoaded;
    // The wait starts afresh instead of carrying over the time that ran past, so a long frame puts
    // in one isotope, not several at once.
    _forgeLoadTick = IzotopSeatSeconds;
    _forgePuffLife = PuffSeconds;
    // The isotope that reaches the target plays the ready sound in place of the insert sound.
    if (_forgeIzotopLoaded < _forgeLoadTarget) {
        _services.Sound.ForgeCoreInsert();
    } else {
        _services.Sound.ForgeReady();
    }
}

// --- Refresh ------------------------------------------------------------------------------------

void ForgePage::FitColumns() {
    // Measured at every refresh because the window can be resized while the page is open.
    const bool narrow = _forgePanel->Rect().Size().x < NarrowPage;
    const float previewEnd = narrow ? NarrowPreviewEnd : PreviewEnd;
    const float reactorEnd = narrow ? NarrowReactorEnd : ReactorEnd;
    _previewColumn->SetAnchors({0, 0}, {previewEnd, 1});
    _reactorColumn->SetAnchors({previewEnd, 0}, {reactorEnd, 1});
    _pickerColumn->SetAnchors({reactorEnd, 0}, {1, 1});
    FitTallPage(*_reactorStage, ReactorHeight);
}

void ForgePage::RefreshForge() {
    FitColumns();
    // Taken only on the first refresh of a showing: `_shownNow` below keeps the following frames
    // out.
    if (!_shownBefore) {
        RetryRecipes();
    }
    _shownNow = true;
    RequestRecipes();
    // Has to come before ReactorState and RefreshRows, which both read the list; otherwise they
    // would show the counts from before the last change of the profile.
    _candidates.Follow(_services.Server.Player());
    const std::optional<Server::Profile>& profile = _services.Server.Player();
    FixedText<48> balance;
    if (profile) {
        balance << profile->izotop << " izotop";
    } else {
        balance << NoBalance;
    }
    SetText(*_forgeBalance, balance.View());

    const ReactorFrame frame = ReactorState();
    _reactor.GuncelleReaktorGorunumu(frame);
    OnizlemeyiCiz(frame.Recipe, frame.CopiesNeeded);
    RefreshRows();
}

// Gathers what the reactor draws, without changing anything. The frame's picture points into this
// page, so the frame is meant for the refresh that made it and not for keeping.
ReactorFrame ForgePage::ReactorState() const {
    ReactorFrame frame;
    const std::optional<Server::Profile>& profile = _services.Server.Player();
    frame.Empty = !_forgeKey;
    if (_forgeKey) {
        frame.Name = _forgeName;
        frame.Picture = &_forgePicture;
        frame.Recipe = ReceteFor(_services.Server, Core::GearCatalog::LevelOf(*_forgeKey));
        frame.Owned = _candidates.CountOf(*_forgeKey);
    }
    // A null recipe covers an empty reactor too, so there `TopLevel` is true together with
    // `Empty`. The cost is then 0 and the ready flags stay false, which also rules out `CanRun`.
    frame.TopLevel = frame.Recipe == nullptr;
    frame.CopiesNeeded = frame.TopLevel ? DefaultCopies : frame.Recipe->items;
    frame.Cost = frame.TopLevel ? 0 : frame.Recipe->izotop;
    frame.Balance = profile ? profile->izotop : 0;
    frame.CopiesReady = !frame.TopLevel && frame.Owned >= frame.CopiesNeeded;
    frame.IzotopReady = !frame.TopLevel && frame.Balance >= frame.Cost;
    frame.CanRun = frame.CopiesReady && frame.IzotopReady && !_synthesis.Busy();
    // `CanRun` looks at the copies held, the balance and a running synthesis; whether the isotopes
    // have been loaded is told separately here. A cost of 0 never counts as a full chamber.
    frame.ChamberFull = frame.Cost >= 1 && _forgeIzotopLoaded >= frame.Cost;
    // The part of the cost already loaded: 2 of 8 isotopes give 0.25. The check for a cost below 1
    // keeps the division from meeting a zero.
    frame.Fill = frame.Cost < 1 ? 0 : std::clamp(float(_forgeIzotopLoaded) / float(frame.Cost), 0.0f, 1.0f);
    frame.Progress = _synthesis.Progress();
    frame.Busy = _synthesis.Busy();
    frame.Loaded = _forgeIzotopLoaded;
    frame.LoadTarget = _forgeLoadTarget;
    frame.Seat = _forgeSeat;
    frame.Spark = _forgeSparkLife;
    frame.Puff = _forgePuffLife;
    frame.Spin = _forgeSpin;
    frame.Time = _services.Host.Clock().UnscaledTime();
    // A recipe table that could not be fetched says so where the reactor's news shows.
    const bool recipeFailure = _message.empty() && _recipeError;
    frame.Message = recipeFailure ? std::string_view(*_recipeError) : std::string_view(_message);
    frame.MessageColour = recipeFailure ? UiTheme::Bad : _messageColour;
    return frame;
}

void ForgePage::OnizlemeyiCiz(const Server::ForgeRecipe* recipe, int32_t copiesNeeded) {
    Preview& preview = _forgePreview;
    // Both are needed: the recipe gives the numbers, the key stands for the cached names and
    // picture. Without them the texts are emptied, so nothing of the last item stays on the page.
    const bool shown = recipe != nullptr && _forgeKey;
    preview.InThumb->Enabled = shown;
    preview.OutThumb->Enabled = shown;
    if (!shown) {
        SetText(*preview.InName, "");
        SetText(*preview.OutName, "");
        SetText(*preview.OutStats, "");
        SetText(*preview.Hint, _forgeKey ? HintTop : HintChoose);
        return;
    }
    // Input and result share one picture, since a picture belongs to the base id and not to the
    // level; the input is drawn fainter to set them apart.
    ShowPicture(*preview.InThumb, _forgePicture, 0.55f);
    ShowPicture(*preview.OutThumb, _forgePicture, 1);
    FixedText<128> in;
    in << copiesNeeded << " ×  " << _forgeName;
    SetText(*preview.InName, in.View());
    SetText(*preview.OutName, _forgeNextName);
    SetText(*preview.OutStats, _forgeStatLine);
    FixedText<96> hint;
    // With a chance of 25 the hint reads "Başarısızlıkta %25 ihtimalle 1 tanesi kurtulur."; with
    // none it says that everything is lost.
    if (recipe->softFailurePercent <= 0) {
        hint << HintAllLost;
    } else {
        hint << "Başarısızlıkta %" << recipe->softFailurePercent << " ihtimalle 1 tanesi kurtulur.";
    }
    SetText(*preview.Hint, hint.View());
}

// The first stat the next level changes, before and after.
std::string ForgePage::StatFarki(const Core::GearDefinition& item, int32_t before, int32_t after) const {
    const Core::GearCatalog::Stats from = Katki(Core::GearCatalog::WithLevel(item.Id, before));
    const Core::GearCatalog::Stats to = Katki(Core::GearCatalog::WithLevel(item.Id, after));
    // An attack going from 3 to 5 becomes "+3 SAL   →   +5 SAL".
    const auto line = [](int32_t a, int32_t b, std::string_view stat) {
        FixedText<64> text;
        Signed(text, a) << " " << stat << "   →   ";
        Signed(text, b) << " " << stat;
        return std::string(text.View());
    };
    if (from.Attack != to.Attack) {
        return line(from.Attack, to.Attack, "SAL");
    }
    if (from.Defense != to.Defense) {
        return line(from.Defense, to.Defense, "SAV");
    }
    // Reached when neither attack nor defense changes; speed is then shown even if it stays the
    // same.
    return line(from.Speed, to.Speed, "HIZ");
}

void ForgePage::RefreshRows() {
    const std::vector<ForgeCandidate>& candidates = _candidates.Items();
    for (size_t k = 0; k < _forgeRows.size(); ++k) {
        // Row k shows candidate k; rows past the end of the list get null and hide.
        RefreshRow(_forgeRows[k], k < candidates.size() ? &candidates[k] : nullptr);
    }
}

void ForgePage::RefreshRow(ForgeRow& row, const ForgeCandidate* candidate) {
    row.Root->SetActive(candidate != nullptr);
    if (candidate == nullptr) {
        return;
    }
    // The title and the picture change only with the key, which spares the catalog and picture
    // lookups on the other frames. A hidden row keeps its key and widgets, so they still fit if
    // the same item returns to it.
    if (row.Key != candidate->Key) {
        row.Key = candidate->Key;
        SetText(*row.Title, Core::GearCatalog::DisplayName(row.Key));
        ShowPicture(*row.Thumb, PictureOf(_services.Sprites, row.Key), 1);
    }
    const Server::ForgeRecipe* recipe = ReceteFor(_services.Server, Core::GearCatalog::LevelOf(row.Key));
    FixedText<160> sub;
    // With 2 held and 3 needed the count is written in the warning colour; from 3 on the line is
    // plain. An item without a recipe shows its count alone, with the note that it is at the top.
    if (recipe == nullptr) {
        sub << candidate->Count << " adet  ·  en üst seviye";
    } else if (candidate->Count < recipe->items) {
        sub << MissingColour << candidate->Count << " adet</color>  ·  " << recipe->items << " gerekli  ·  "
            << recipe->izotop << " izotop";
    } else {
        sub << candidate->Count << " adet  ·  " << recipe->items << " gerekli  ·  " << recipe->izotop << " izotop";
    }
    SetText(*row.Sub, sub.View());
    // An empty `_forgeKey` equals no key, so no row is marked while the reactor is empty.
    const bool selected = _forgeKey == row.Key;
    row.Row->Tint = selected ? UiTheme::SurfaceRaised : UiTheme::Surface;
    SetText(*row.PickLabel, selected ? PickedText : PickText);
    // Too few copies don't block the pick: such an item can be put in and looked at, and
    // `CopiesReady` in ReactorState keeps `CanRun` false.
    row.Pick->Interactable = !_synthesis.Busy() && recipe != nullptr && !selected;
}

} // namespace Quorvane::App
