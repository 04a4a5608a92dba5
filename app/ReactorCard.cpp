/*
 * Builds the reactor card once, then repaints it from a ReactorFrame on every refresh. Build
 * creates the elements and stores pointers to them, so it has to run before
 * GuncelleReaktorGorunumu, whose helpers dereference those pointers unchecked. Animation arrives
 * as timers and fractions in the frame; the helpers turn these into tint, scale and position, and
 * no clock or counter advances here. Presses leave through the callbacks in Actions, so their
 * effect becomes visible only when a later frame carries the changed state.
 */
#include "app/ReactorCard.h"

#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"
#include "ui/UiSprites.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;

namespace {

using namespace UiKit::Anchor;

constexpr const char* TitleText = "SENTEZ REAKTÖRÜ";
constexpr const char* SubtitleText = "aynı item’in kopyaları bir üst seviyeyi üretir";
constexpr const char* ChamberText = "İZOTOP HAZNESİ";
constexpr const char* EmptyCost = "Sağdan bir item seç";
constexpr const char* EmptyOdds = "Aynı item’in kopyaları bir üst seviyeyi üretir.";
constexpr const char* TopCost = "Bu item en üst seviyede";
constexpr const char* LoadText = "İZOTOP YÜKLE";
constexpr const char* FullText = "HAZNE DOLU";
constexpr const char* LoadingText = "YÜKLENİYOR…";
constexpr const char* RunText = "REAKTÖRÜ ÇALIŞTIR";
constexpr const char* RunningText = "SENTEZLENİYOR…";
constexpr const char* LoadFirstText = "ÖNCE İZOTOP YÜKLE";
constexpr const char* MissingText = "İTEM EKSİK";

// Positions are measured from the card's top centre, with y negative going down. They interlock: a
// 130-high slot centred at -186 ends at -251, where the 46-high line centred at -274 begins, and
// that line ends at -297, inside the ring's top edge at -284. Move one and the others have to
// follow.
constexpr float SlotSpacing = 152;
constexpr float SlotY = -186;
constexpr float LineY = -274;
constexpr float PoolY = -382;
// A spark at full height sits at -382 + 130 = -252, level with the bottom edge of the slots.
constexpr float SparkRise = 130;
// Full lengths of the spark and puff timers, used as divisors to get a 0 to 1 share. A timer
// started above its length stays clamped at 1 until it falls below it.
constexpr float SparkSeconds = 0.42f;
constexpr float PuffSeconds = 0.32f;
constexpr Color White{1, 1, 1, 1};

// Takes the colour by value, so the shared theme colour passed in is left unchanged.
Color WithAlpha(Color colour, float alpha) {
    colour.A = alpha;
    return colour;
}

// Mixes linearly, alpha included, and doesn't clamp t: callers pass it through Unit first, since a
// t outside 0 to 1 would overshoot both colours.
Color Blend(const Color& from, const Color& to, float t) {
    return {from.R + (to.R - from.R) * t, from.G + (to.G - from.G) * t, from.B + (to.B - from.B) * t,
            from.A + (to.A - from.A) * t};
}

float Unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Centred at (x, y) from the card's top centre.
void AtTopCentre(Element& element, float x, float y, float width, float height) {
    // The Middle pivot matters beyond placement: elements scaled later by Show grow around their
    // own centre instead of drifting away from it.
    UiKit::Place(element, TopCentre, TopCentre, {x, y}, {width, height}, Middle);
}

// A full-width strip: 24 in from the left and right, its top at `y` below the top edge.
void Serit(Element& element, float y, float height) {
    // Anchored to both top corners, so the width follows the card while the height stays fixed.
    // With y = -20 and height = 56 the strip runs from 20 to 76 below the top edge.
    element.SetAnchors({0, 1}, {1, 1});
    element.SetPivot({0.5f, 1});
    element.SetOffsetMin({24, y - height});
    element.SetOffsetMax({-24, y});
}

TextLabel& StripLabel(const char* name, Element& card, const char* text, float size, Color colour, float y,
                      float height) {
    Element& element = UiKit::Label(name, card, text, size, colour, TextAlign::MiddleCenter);
    Serit(element, y, height);
    return LabelOf(element);
}

// For decoration only: the image is taken out of hit testing so that it doesn't catch presses. The
// element always carries an Image, which Show relies on.
Element& Sprite(const char* name, Element& parent, Ui::SpritePtr sprite, Color colour) {
    Element& element = UiKit::Picture(name, parent, nullptr, colour);
    Image& image = *element.Get<Image>();
    image.Picture = std::move(sprite);
    image.HitTestable = false;
    return element;
}

// Expects an element with an Image, as the pointer is not checked. It overwrites tint and scale
// outright, so nothing accumulates from one frame to the next.
void Show(Element& element, Color colour, float scale) {
    element.Get<Image>()->Tint = colour;
    element.SetScale({scale, scale});
}

} // namespace

// The order of creation is also the order of layering: the pool comes first, then the outcome's
// backing, then its text, so that the message ends up readable on top.
void ReactorCard::Build(Element& card, const Actions& actions) {
    TextLabel& title = StripLabel("Title", card, TitleText, 40, UiTheme::Ink, -20, 56);
    title.Weight = Host::FontWeight::Bold;
    title.CharacterSpacing = 6;
    _forgeTitle = &title;
    StripLabel("Subtitle", card, SubtitleText, 20, UiTheme::InkFaint, -80, 26);
    BuildSlots(card, actions.Empty);
    BuildPool(card);
    // The outcome is written over the pool: a dark backing keeps it readable over the ring.
    Element& back = UiKit::Card("OutcomeBack", card, WithAlpha(UiTheme::Background, 0.88f), std::nullopt, 12);
    Serit(back, -330, 110);
    back.Get<Image>()->HitTestable = false;
    _forgeMessageBack = &back;
    _forgeMessage = &StripLabel("Outcome", card, "", 24, UiTheme::Gold, -330, 110);
    _forgeMessage->Weight = Host::FontWeight::SemiBold;
    _forgeMessage->Wrap = true;
    BuildChamber(card);
    _forgeCost = &StripLabel("Cost", card, EmptyCost, 30, UiTheme::Ink, -620, 40);
    _forgeOdds = &StripLabel("Odds", card, EmptyOdds, 24, UiTheme::InkSoft, -662, 32);
    for (TextLabel* line : {_forgeCost, _forgeOdds}) {
        line->Wrap = false;
        line->AutoSize = true; // a long item name shrinks the line rather than leaving the card
        line->MaxSize = line->Size;
        line->MinSize = 16;
    }
    BuildButtons(card, actions);
}

// Creates all MaxCopies slots up front, whatever the recipe; ShowSlots later switches off the
// surplus ones instead of creating or destroying elements.
void ReactorCard::BuildSlots(Element& card, const std::function<void()>& empty) {
    for (size_t i = 0; i < MaxCopies; ++i) {
        const float x = (float(i) - 1) * SlotSpacing; // placed again by ShowSlots for the recipe
        Element& line = UiKit::Panel("Line" + std::to_string(i), card, UiTheme::Line);
        AtTopCentre(line, x, LineY, 4, 46);
        _lineRoots[i] = &line;
        _forgeLines[i] = line.Get<Image>();
        _forgeLines[i]->HitTestable = false;

        Element& slot = UiKit::Card("Slot" + std::to_string(i), card, UiTheme::Background, std::nullopt, 8);
        AtTopCentre(slot, x, SlotY, 130, 130);
        _slotRoots[i] = &slot;
        _forgeSlots[i] = slot.Get<Image>();
        Host::Ui::Button& button = slot.Add<Host::Ui::Button>();
        button.Target = _forgeSlots[i];
        button.Tints = UiKit::TouchColours();
        // Every slot gets the same callback without an index, so the receiver can't tell which
        // slot was pressed.
        button.OnClick.push_back(empty);
        _forgeSlotButtons[i] = &button;
        _forgeSlotNeon[i] = UiKit::NeonBorder(slot, WithAlpha(UiTheme::Line, 0.9f), 8, 6).Get<Image>();
        Element& picture = UiKit::Picture("Item", slot);
        UiKit::Center(picture, 90, 90);
        picture.Get<Image>()->PreserveAspect = true;
        // The picture covers the middle of the slot, so it must not take the presses meant for the
        // slot's button.
        picture.Get<Image>()->HitTestable = false;
        _forgeSlotPictures[i] = &picture;
    }
}

void ReactorCard::BuildPool(Element& card) {
    _forgePoolGlow = &Sprite("PoolGlow", card, Ui::UiSprites::Glow(), WithAlpha(UiTheme::Accent, 0));
    AtTopCentre(*_forgePoolGlow, 0, PoolY, 380, 380);
    _forgeRing = &Sprite("Ring", card, Ui::UiSprites::RoundedOutline(50, 3), UiTheme::Accent);
    // Nine-slice stretching keeps the outline's corners and stroke width intact at the 196 by 196
    // size.
    _forgeRing->Get<Image>()->Mode = Host::Ui::ImageMode::NineSlice;
    AtTopCentre(*_forgeRing, 0, PoolY, 196, 196);
    Element& pool = UiKit::Card("Pool", card, UiTheme::Background, std::nullopt, 50);
    pool.Get<Image>()->HitTestable = false;
    AtTopCentre(pool, 0, PoolY, 124, 124);
    _forgePool = pool.Get<Image>();
    // Core, glow and sparks start with alpha 0, so they stay invisible until ShowPool gives them a
    // tint.
    _forgeCore = &Sprite("Core", card, Ui::UiSprites::Isotope(), WithAlpha(UiTheme::Gold, 0));
    _forgeCore->Get<Image>()->PreserveAspect = true;
    AtTopCentre(*_forgeCore, 0, PoolY, 86, 86);
    for (size_t i = 0; i < _forgeSpark.size(); ++i) {
        _forgeSpark[i] = &Sprite("Spark", card, Ui::UiSprites::Glow(), WithAlpha(UiTheme::Accent, 0));
        AtTopCentre(*_forgeSpark[i], 0, PoolY, 54, 54);
    }
}

void ReactorCard::BuildChamber(Element& card) {
    TextLabel& chamber = StripLabel("Chamber", card, ChamberText, 20, UiTheme::InkFaint, -486, 24);
    chamber.CharacterSpacing = 4;
    _forgePuff = &Sprite("Puff", card, Ui::UiSprites::Glow(), WithAlpha(UiTheme::Gold, 0));
    AtTopCentre(*_forgePuff, 0, -540, 120, 120);
    for (size_t i = 0; i < _forgeIzotopCells.size(); ++i) {
        Element& cell = UiKit::Card("Cell" + std::to_string(i), card, UiTheme::Line, std::nullopt, 6);
        cell.Get<Image>()->HitTestable = false;
        const size_t row = i / 8;
        // Two rows of eight, 40 apart and centred on the card. Cell 10 is column 2 of row 1: x =
        // (2 - 3.5) * 40 = -60 and y = -534 - 34 = -568.
        AtTopCentre(cell, (float(i % 8) - 3.5f) * 40, -534 - 34 * float(row), 32, 32);
        _forgeIzotopCells[i] = &cell;
    }
    _forgeIzotopCount = &StripLabel("Count", card, "", 24, UiTheme::Gold, -584, 30);
}

void ReactorCard::BuildButtons(Element& card, const Actions& actions) {
    Element& load = UiKit::NeonButton("Load", card, LoadText, actions.Load, UiTheme::Gold);
    // The buttons are placed from the card's bottom edge, unlike the rest. Run covers 26 to 122
    // and Load 132 to 204, which leaves a gap of 10 between them.
    UiKit::Place(load, BottomCentre, BottomCentre, {0, 132}, {420, 72}, BottomCentre);
    NoWrap(load);
    _forgeLoadButton = &load;
    _forgeLoad = load.Get<Host::Ui::Button>();
    _forgeLoadLabel = &CaptionOf(load);
    Element& run = UiKit::PrimaryButton("Run", card, RunText, actions.Run);
    UiKit::Place(run, BottomCentre, BottomCentre, {0, 26}, {420, 96}, BottomCentre);
    NoWrap(run);
    _forgeRun = run.Get<Host::Ui::Button>();
    _forgeRunLabel = &CaptionOf(run);
}

// --- Each frame -----------------------------------------------------------------------------------

void ReactorCard::GuncelleReaktorGorunumu(const ReactorFrame& frame) {
    ShowSlots(frame);
    ShowPool(frame);
    ShowChamber(frame);
    ShowTexts(frame);
    ShowButtons(frame);
}

// A copy shrinks into its slot and turns solid as its seating timer runs out; the slots fill only
// once every copy the recipe needs is owned.
void ReactorCard::ShowSlots(const ReactorFrame& frame) {
    // The max comes before the cast because a negative count turned into size_t would become huge
    // and clamp to four slots; this way zero or less draws one.
    const size_t drawn = std::clamp<size_t>(size_t(std::max(frame.CopiesNeeded, 1)), 1, MaxCopies);
    for (size_t i = 0; i < MaxCopies; ++i) {
        // As many slots as the recipe burns copies, centred over the pool.
        const bool inUse = i < drawn;
        Element& slot = *_slotRoots[i];
        Element& line = *_lineRoots[i];
        slot.SetActive(inUse);
        line.SetActive(inUse);
        if (!inUse) {
            continue;
        }
        // Centres the row for any count: two slots land at -76 and 76, three at -152, 0 and 152,
        // four at -228, -76, 76 and 228. Only x changes; y stays as built.
        const float x = (float(i) - float(drawn - 1) / 2) * SlotSpacing;
        slot.SetAnchoredPosition({x, slot.AnchoredPosition().y});
        line.SetAnchoredPosition({x, line.AnchoredPosition().y});
        // 1 when the copy has just been dropped in, 0 once seated. With 0.14 of the 0.28 seconds
        // left, s is 0.5, which gives the picture alpha 0.575 and scale 1.25.
        const float s = Unit(frame.Seat[i] / SeatNormalSeconds);
        const bool filled = inUse && frame.CopiesReady;
        _forgeSlotButtons[i]->Interactable = filled && !frame.Busy;
        Image& picture = *_forgeSlotPictures[i]->Get<Image>();
        // This test also guards the block below, which dereferences frame.Picture.
        picture.Enabled = filled && frame.Picture != nullptr && frame.Picture->Sprite != nullptr;
        if (picture.Enabled) {
            picture.Picture = frame.Picture->Sprite;
            picture.Tint = WithAlpha(PictureTint(*frame.Picture), 1 - 0.85f * s);
            _forgeSlotPictures[i]->SetScale({1 + 0.5f * s, 1 + 0.5f * s});
        }
        // A filled slot's border flashes white at the start of seating and settles to the accent
        // colour.
        _forgeSlotNeon[i]->Tint = filled ? Blend(UiTheme::Accent, White, s) : WithAlpha(UiTheme::Line, 0.9f);
        _forgeLines[i]->Tint = filled ? WithAlpha(UiTheme::Accent, 0.85f) : WithAlpha(UiTheme::Line, 0.5f);
    }
}

void ReactorCard::ShowPool(const ReactorFrame& frame) {
    const float f = frame.Progress;
    // The resting glow has three levels: ready to run, one of the two ingredients ready, or
    // neither. Fill and run progress add to it. Ready with a full chamber gives 0.55 + 0.35 = 0.9,
    // so the run reaches the cap of 1 after about a ninth of its progress.
    const float base = frame.CanRun ? 0.55f : frame.CopiesReady || frame.IzotopReady ? 0.22f : 0.06f;
    const float r = Unit(base + 0.35f * frame.Fill + 0.9f * f);
    Show(*_forgePoolGlow, WithAlpha(UiTheme::Accent, 0.8f * r), 1 + 0.35f * f);
    _forgePool->Tint = Blend(UiTheme::Background, UiTheme::Accent, Unit(0.7f * r));
    // The ring breathes by 3.5 percent either way, and only while a run is possible.
    const float pulse = frame.CanRun ? 0.035f * std::sin(2.2f * frame.Time) : 0;
    Show(*_forgeRing, WithAlpha(UiTheme::Accent, std::min(1.0f, r + 0.25f)), 1 + 0.5f * f + pulse);
    // The core is invisible at Fill 0, reaches normal size when the chamber is full and swells to
    // 1.5 at the end of a run.
    Show(*_forgeCore, WithAlpha(UiTheme::Gold, 0.95f * frame.Fill), 0.6f + 0.4f * frame.Fill + 0.5f * f);
    _forgeCore->SetRotation(-frame.Spin);
    for (size_t i = 0; i < _forgeSpark.size(); ++i) {
        const float s = Unit(frame.Spark[i] / SparkSeconds);
        // As the timer runs down, s goes from 1 to 0 and the sparks fall from the height of the
        // slots' lower edge, at x = -152, 0 and 152, and converge on the pool's centre while
        // shrinking and fading.
        _forgeSpark[i]->SetAnchoredPosition({(float(i) - 1) * SlotSpacing * s, SparkRise * s + PoolY});
        Show(*_forgeSpark[i], WithAlpha(UiTheme::Accent, 0.8f * s), 0.5f + 0.6f * s);
    }
}

void ReactorCard::ShowChamber(const ReactorFrame& frame) {
    // The puff runs the other way from the sparks: it starts small and bright (scale 0.7, alpha
    // 0.55) and spreads to 1.6 as it fades out.
    const float e = Unit(frame.Puff / PuffSeconds);
    Show(*_forgePuff, WithAlpha(UiTheme::Gold, 0.55f * e), 0.7f + 0.9f * (1 - e));
    const bool loading = frame.Loaded < frame.LoadTarget;
    for (size_t i = 0; i < _forgeIzotopCells.size(); ++i) {
        const int32_t cell = int32_t(i);
        Element& element = *_forgeIzotopCells[i];
        element.SetActive(cell < frame.Cost);
        // While loading, the cell filled last is enlarged: with Loaded at 3 that is cell 2. With
        // nothing loaded the index is -1 and no cell matches.
        const bool newest = loading && cell == frame.Loaded - 1;
        Show(element, cell < frame.Loaded ? UiTheme::Gold : WithAlpha(UiTheme::Line, 0.55f), newest ? 1.35f : 1);
    }
    FixedText<32> count;
    // Without a cost the text stays empty, which clears the count left from an earlier item.
    if (frame.Cost >= 1) {
        count << frame.Loaded << " / " << frame.Cost;
    }
    SetText(*_forgeIzotopCount, count.View());
}

void ReactorCard::ShowTexts(const ReactorFrame& frame) {
    // The outcome is set before the early returns below, so it still shows when the chamber is
    // empty or the item is at its top level.
    SetText(*_forgeMessage, frame.Message);
    _forgeMessage->Tint = frame.MessageColour;
    _forgeMessageBack->SetActive(!frame.Message.empty());
    if (frame.Empty) {
        SetText(*_forgeCost, EmptyCost);
        SetText(*_forgeOdds, EmptyOdds);
        _forgeOdds->Tint = UiTheme::InkSoft;
        return;
    }
    if (frame.TopLevel) {
        SetText(*_forgeCost, TopCost);
        SetText(*_forgeOdds, "");
        return;
    }
    FixedText<160> cost;
    cost << frame.CopiesNeeded << " × " << frame.Name << "   +   " << frame.Cost << " izotop";
    SetText(*_forgeCost, cost.View());
    FixedText<160> odds;
    // Missing copies are reported before missing isotopes, and only one shortage at a time.
    // Needing 3 and owning 1 reads as 2 missing, even if the balance is short as well.
    if (frame.Owned < frame.CopiesNeeded) {
        odds << frame.CopiesNeeded - frame.Owned << " item eksik";
        _forgeOdds->Tint = UiTheme::Bad;
    } else if (frame.Balance < frame.Cost) {
        odds << frame.Cost - frame.Balance << " izotop eksik";
        _forgeOdds->Tint = UiTheme::Bad;
    } else {
        // Recipe is dereferenced unchecked here, so a frame that is neither Empty nor TopLevel,
        // with enough copies and balance, must carry one.
        odds << "başarı %" << frame.Recipe->successPercent;
        if (frame.Recipe->softFailurePercent < 1) {
            odds << "  ·  başarısızlıkta hepsi gider";
        } else {
            odds << "  ·  başarısızlıkta %" << frame.Recipe->softFailurePercent << " ihtimalle 1 tanesi kurtulur";
        }
        _forgeOdds->Tint = UiTheme::InkSoft;
    }
    SetText(*_forgeOdds, odds.View());
}

void ReactorCard::ShowButtons(const ReactorFrame& frame) {
    const bool loading = frame.Loaded < frame.LoadTarget;
    // Hidden altogether at the top level and during a run; in the other states it stays visible
    // and is only disabled.
    _forgeLoadButton->SetActive(!frame.TopLevel && !frame.Busy);
    _forgeLoad->Interactable = !frame.ChamberFull && !frame.TopLevel && !loading;
    FixedText<64> load;
    // A full chamber wins over loading, so the caption switches to full as soon as ChamberFull is
    // set, even if Loaded still trails LoadTarget.
    if (frame.ChamberFull) {
        load << FullText;
    } else if (loading) {
        load << LoadingText;
    } else if (frame.TopLevel) {
        load << LoadText;
    } else {
        load << LoadText << "  ×" << frame.Cost;
    }
    SetText(*_forgeLoadLabel, load.View());

    _forgeRun->Interactable = frame.CanRun && frame.ChamberFull;
    // The first obstacle in order decides the caption: a run in progress, then missing copies,
    // then an unfilled chamber. The caption is chosen apart from Interactable, which also needs
    // CanRun.
    const char* run = frame.Busy           ? RunningText
                      : !frame.CopiesReady ? MissingText
                      : frame.ChamberFull  ? RunText
                                           : LoadFirstText;
    SetText(*_forgeRunLabel, run);
}

} // namespace Quorvane::App
