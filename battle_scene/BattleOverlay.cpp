#include <algorithm>
#include <cmath>

#include "battle_scene/BattleColors.h"
#include "battle_scene/BattleTexts.h"
#include "battle_scene/BattleView.h"
#include "battle_scene/BoardGeometry.h"
#include "host/app/Host.h"
#include "host/text/TextCase.h"

namespace Quorvane::BattleScene {

using Host::OverlayRect;
using Presentation::BattleViewModel;
using Presentation::TargetPreview;
using Presentation::UnitView;

namespace {

constexpr float PanelPadding = 4;
constexpr float PanelMaxHeight = 140;
constexpr float SidePadding = 10;
constexpr float ColumnGap = 28;
// Buttons are as tall as the menus' (96 of 1080, here 64 of 720), thumb-sized on a phone.
constexpr float LeaveWidth = 160;
constexpr float LeaveHeight = 64;
constexpr float BandHeight = 34;
constexpr float BandPadding = 48;
constexpr float BandMinWidth = 560;
constexpr float BandMaxShare = 0.75f;
constexpr float SidePanelMaxWidth = 300;
constexpr float SidePanelShare = 0.2f;
constexpr float SidePanelMinWidth = 120;
constexpr float SidePanelMinHeight = 140;
constexpr float SidePanelGap = 24;
// The wide layout (20:9 and wider): wider side panels, the status panel at the foot of the left
// one, and the board down to a thin margin at the bottom.
constexpr float WideAspect = 2.0f;
constexpr float WidePanelMaxWidth = 420;
constexpr float WidePanelShare = 0.24f;
constexpr float WideStatusHeight = 190;
constexpr float WideBottomShare = 0.03f;
// A portrait screen stacks the move log under the turn band and the teams over the status panel,
// each as wide as the screen, with these shares of the height (clamped).
constexpr float StackGap = 8;
constexpr float StackedLogShare = 0.12f;
constexpr float StackedLogMax = 200;
constexpr float StackedTeamsShare = 0.14f;
constexpr float StackedTeamsMax = 220;
constexpr float StackedMinHeight = 120;
constexpr float TeamColumnMinWidth = 260;
constexpr Host::Color YourBand{0.08f, 0.24f, 0.15f, 0.92f};
constexpr Host::Color TheirBand{0.26f, 0.08f, 0.08f, 0.92f};
constexpr Host::Color YourBandText{0.45f, 0.95f, 0.62f, 1};
constexpr Host::Color TheirBandText{1.0f, 0.55f, 0.55f, 1};
constexpr Host::Color UnitLabelBacking{0.05f, 0.06f, 0.08f, 0.78f};
constexpr size_t ListedPreviews = 3;
constexpr float BadgeHeight = 26;
// The health tag: the side's colour along its top edge, the bar along its bottom.
constexpr float TagEdge = 2;
constexpr float TagBar = 4;
constexpr float TagPadding = 2;

// Lines placed top to bottom in an area; when the area's height is used up the next line starts
// a new column to the right, and lines that find no room are left out. The bottom panel is only
// a tenth of the screen high, so its status lines run across in columns.
class LineFlow {
public:
    // `wrapped`: one column whose lines wrap at its width instead (a panel taller than wide).
    LineFlow(OverlayRecorder& pen, const OverlayRect& area, bool wrapped)
        : _pen(pen), _area(area), _x(area.X), _y(area.Y), _wrapped(wrapped) {}

    void Add(std::string_view text, const Host::LabelStyle& style) {
        if (_wrapped) {
            Host::LabelStyle wrapping = style;
            wrapping.Wrap = true;
            const glm::vec2 size = _pen.Measure(text, wrapping, _area.Width);
            if (_y + size.y <= _area.Y + _area.Height) {
                _pen.Label({_area.X, _y, _area.Width, size.y}, text, wrapping);
                _y += size.y;
            }
            return;
        }
        const float room = _area.X + _area.Width - _x;
        glm::vec2 size = _pen.Measure(text, style, room);
        if (_y + size.y > _area.Y + _area.Height && _y > _area.Y) {
            _x += _columnWidth + ColumnGap;
            _y = _area.Y;
            _columnWidth = 0;
            size = _pen.Measure(text, style, _area.X + _area.Width - _x);
        }
        if (_x + std::min(size.x, 40.0f) > _area.X + _area.Width) {
            return;
        }
        _pen.Label({_x, _y, std::min(size.x + 2, _area.X + _area.Width - _x), size.y}, text, style);
        _y += size.y;
        _columnWidth = std::max(_columnWidth, size.x);
    }

private:
    OverlayRecorder& _pen;
    OverlayRect _area;
    float _x, _y;
    bool _wrapped;
    float _columnWidth = 0;
};

// Top-to-bottom lines in a side panel, each wrapped at the panel's width; none past its bottom.
class PanelText {
public:
    PanelText(OverlayRecorder& pen, const OverlayRect& area) : _pen(pen), _area(area), _y(area.Y) {}

    float Y() const { return _y; }
    void Gap(float units) { _y += units; }
    void Add(std::string_view text, const Host::LabelStyle& style) {
        const glm::vec2 size = _pen.Measure(text, style, _area.Width);
        if (_y + size.y > _area.Y + _area.Height) {
            // Moves to the bottom so that a shorter line added later cannot slip in after a
            // dropped one, and so that Y() reports the area as used up.
            _y = _area.Y + _area.Height;
            return;
        }
        _pen.Label({_area.X, _y, _area.Width, size.y}, text, style);
        _y += size.y;
    }

private:
    OverlayRecorder& _pen;
    OverlayRect _area;
    float _y;
};

OverlayRect Inset(const OverlayRect& rect, float by) {
    return {rect.X + by, rect.Y + by, rect.Width - 2 * by, rect.Height - 2 * by};
}

// Rounded up, so 0.2 seconds left still reads 1 and 0 appears only when the time is used up.
int32_t WholeSeconds(float seconds) { return int32_t(std::ceil(seconds)); }

} // namespace

// The safe area is read as pixels from the top left; each inset is what it leaves free at that
// edge, in overlay units, plus Margin. At scale 2 on a screen 2000 high, a safe area from 100 with
// height 1840 gives 50 + Margin at the top and 30 + Margin at the bottom.
BattleView::Insets BattleView::ComputeInsets(float scale) const {
    const Host::Application& app = GetHost().App();
    const Host::ScreenRect safe = app.SafeArea();
    return {safe.X / scale + Margin, safe.Y / scale + Margin,
            (float(app.ScreenWidth()) - safe.X - safe.Width) / scale + Margin,
            (float(app.ScreenHeight()) - safe.Y - safe.Height) / scale + Margin};
}

BattleView::Layout BattleView::ComputeLayout(float width, float height, float scale) const {
    Layout layout;
    layout.Edges = ComputeInsets(scale);
    const Insets& e = layout.Edges;
    // A tall portrait window needs no more than two lines of buttons' height for the status.
    layout.PanelHeight = std::min(UiBandFraction * height, PanelMaxHeight) - Margin;
    layout.Stacked = width < height;
    const OverlayRect bottomStrip{e.Left, height - e.Bottom - layout.PanelHeight, width - e.Left - e.Right,
                                  layout.PanelHeight};
    layout.Status = bottomStrip;
    if (layout.Stacked) {
        const float fullWidth = width - e.Left - e.Right;
        const float logTop = e.Top + BackButtonClearance + BandHeight + StackGap;
        const float teamsHeight = std::clamp(StackedTeamsShare * height, StackedMinHeight, StackedTeamsMax);
        layout.Log = OverlayRect{e.Left, logTop, fullWidth,
                                 std::clamp(StackedLogShare * height, StackedMinHeight, StackedLogMax)};
        layout.Teams = OverlayRect{e.Left, height - e.Bottom - layout.PanelHeight - StackGap - teamsHeight, fullWidth,
                                   teamsHeight};
        return layout;
    }
    // A window of 20:9 and wider has room beside the board: the panels keep to the sides, wider,
    // and the status panel goes to the foot of the left one, so the board takes the whole height.
    const float top = e.Top + BackButtonClearance;
    const float columnHeight = height - top - e.Bottom;
    layout.Wide = width >= WideAspect * height && columnHeight >= 2 * SidePanelMinHeight;
    const float panelWidth = layout.Wide ? std::min(WidePanelMaxWidth, WidePanelShare * width)
                                         : std::min(SidePanelMaxWidth, SidePanelShare * width);
    if (layout.Wide) {
        const float statusHeight = std::min(WideStatusHeight, columnHeight / 2);
        layout.Log = OverlayRect{e.Left, top, panelWidth, columnHeight - statusHeight - StackGap};
        // A watched board's teams end above what its driving screen covers (a replay's controls).
        const float teamsHeight = _coveredBottom > 0
                                      ? std::min(columnHeight, height - _coveredBottom / scale - StackGap - top)
                                      : columnHeight;
        layout.Teams = OverlayRect{width - e.Right - panelWidth, top, panelWidth, teamsHeight};
        layout.Status = OverlayRect{e.Left, height - e.Bottom - statusHeight, panelWidth, statusHeight};
        return layout;
    }
    const float sideHeight = height - top - layout.PanelHeight - e.Bottom - SidePanelGap;
    if (panelWidth > SidePanelMinWidth && sideHeight > SidePanelMinHeight) {
        layout.Log = OverlayRect{e.Left, top, panelWidth, sideHeight};
        layout.Teams = OverlayRect{width - e.Right - panelWidth, top, panelWidth, sideHeight};
    }
    return layout;
}

BoardGeometry::BoardFrame BattleView::FrameFor(const Layout& layout, float width, float height) const {
    BoardGeometry::BoardFrame frame;
    if (layout.Stacked) {
        frame.Top = (layout.Log->Y + layout.Log->Height + StackGap) / height;
        frame.Bottom = (height - layout.Teams->Y + StackGap) / height;
    } else {
        if (layout.Log) {
            frame.Side = (layout.Log->X + layout.Log->Width + StackGap) / width;
        }
        frame.Bottom = layout.Wide ? WideBottomShare : (height - layout.Status.Y + StackGap) / height;
    }
    // What the screen that drives a watched board keeps at the bottom (a replay's controls).
    if (_coveredBottom > 0 && _screenHeight > 0) {
        frame.Bottom = std::max(frame.Bottom, _coveredBottom / float(_screenHeight) + StackGap / height);
    }
    return frame;
}

// Called by the interface layer's overlay pass, between the overlay's Begin and End.
void BattleView::DrawOverlay() {
    _recorder.BeginFrame();
    if (!_guiVisible) {
        return;
    }
    const Layout layout = ComputeLayout(_overlay.Width(), _overlay.Height(), _overlay.Scale());
    if (!_model) {
        DrawLeaveButton(layout.Edges); // nothing could be built: the way back is all there is
        return;
    }
    if (!_watchOnly) {
        DrawPanel(layout.Status);
    }
    // What belongs to the board first, so that the band and the button stay on top of figures
    // that reach into the top band.
    DrawBoardLabels();
    DrawUnitTags();
    // A damage preview matters more than a name: it goes over the names of figures in front.
    DrawDamageBadges();
    DrawFloatingNumbers();
    SiraBandiniCiz(layout);
    if (!_watchOnly) {
        DrawLeaveButton(layout.Edges);
    }
    DrawSidePanels(layout);
}

void BattleView::DrawPanel(const OverlayRect& panel) {
    _recorder.Box(panel);
    const OverlayRect inner = Inset(panel, PanelPadding);
    if (panel.Height >= 2 * ActionHeight + PanelPadding) {
        // A tall panel (the wide layout's) puts the button under the lines.
        DrawStatus({inner.X + SidePadding, inner.Y + SidePadding, inner.Width - 2 * SidePadding,
                    inner.Height - ActionHeight - 2 * SidePadding},
                   true);
        DrawAction({inner.X + SidePadding, inner.Y + inner.Height - ActionHeight - SidePadding,
                    inner.Width - 2 * SidePadding, ActionHeight});
        return;
    }
    DrawStatus({inner.X, inner.Y, inner.Width - ActionWidth - PanelPadding, inner.Height}, false);
    DrawAction({panel.X + panel.Width - ActionWidth - PanelPadding, panel.Y, ActionWidth, panel.Height});
}

void BattleView::DrawStatus(const OverlayRect& area, bool wrapped) {
    namespace T = BattleTexts;
    const BattleViewModel& model = *_model;
    LineFlow lines(_recorder, area, wrapped);
    lines.Add(_recorder.Compose(T::Round, model.Round), _defaultStyle);
    if (model.Outcome != Core::BattleOutcome::Ongoing) {
        const Core::Team winner =
            model.Outcome == Core::BattleOutcome::PlayerWins ? Core::Team::Player : Core::Team::Enemy;
        lines.Add(winner == _presenter->MyTeam() ? T::Won : T::Lost, _defaultStyle);
        if (!_resultText.empty()) {
            lines.Add(_resultText, _fadedStyle);
        }
        return;
    }
    if (_turnSecondsLeft >= 0) {
        lines.Add(_recorder.Compose(T::TimeLeft, WholeSeconds(_turnSecondsLeft), T::Seconds), _fadedStyle);
    }
    if (model.IsPlayerTurn) {
        lines.Add(model.Pending ? T::PendingHint : T::SelectHint, _defaultStyle);
        if (model.Pending) {
            lines.Add(_recorder.Compose(T::Target, NameOf(model.Pending->TargetId), T::Dash, model.Pending->Damage,
                                        T::DamageWord, model.Pending->IsLethal ? T::Lethal : ""),
                      _defaultStyle);
            lines.Add(T::ConfirmHint, _defaultStyle);
        } else if (!model.Previews.empty()) {
            lines.Add(T::Reachable, _defaultStyle);
            const size_t listed = std::min(ListedPreviews, model.Previews.size());
            for (size_t i = 0; i < listed; ++i) {
                const TargetPreview& preview = model.Previews[i];
                lines.Add(_recorder.Compose("  ", NameOf(preview.TargetId), T::Dash, preview.Damage,
                                            preview.IsLethal ? T::Lethal : ""),
                          _defaultStyle);
            }
            if (model.Previews.size() > listed) {
                lines.Add(_recorder.Compose("  +", model.Previews.size() - listed, T::MoreTargets), _defaultStyle);
            }
        }
        return;
    }
    if (IsPvp()) {
        lines.Add(_recorder.Compose(T::OpponentTurn, _opponentName, T::Thinking), _defaultStyle);
        lines.Add(T::MoveComes, _fadedStyle);
        return;
    }
    if (model.Telegraph) {
        const Presentation::TelegraphView& intent = *model.Telegraph;
        lines.Add(_recorder.Compose(T::EnemyTurn, NameOf(intent.UnitId), T::ShowsIntent), _defaultStyle);
        switch (intent.Kind) {
        case Core::IntentKind::Advance:
            lines.Add(_recorder.Compose(T::Approaches, BoardGeometry::Kare(intent.MoveTo.X, intent.MoveTo.Y)),
                      _defaultStyle);
            break;
        case Core::IntentKind::Attack:
            lines.Add(_recorder.Compose("  ", NameOf(intent.TargetId), T::DamageOn, intent.Damage, T::DamageWord,
                                        intent.IsLethal ? T::Lethal : ""),
                      _defaultStyle);
            break;
        default: lines.Add(T::Waits, _defaultStyle); break;
        }
    }
}

void BattleView::DrawAction(const OverlayRect& area) {
    if (_model->Outcome != Core::BattleOutcome::Ongoing || !_model->IsPlayerTurn) {
        return;
    }
    const OverlayRect button{area.X, area.Y + (area.Height - ActionHeight) / 2, area.Width, ActionHeight};
    const char* label = _model->Previews.empty() ? BattleTexts::EndTurn : BattleTexts::EndTurnAfterPreview;
    if (_recorder.Button(button, label, true)) {
        _presenter->Wait(); // not logged: the player chose to pass
        Refresh();
    }
}

void BattleView::SiraBandiniCiz(const Layout& layout) {
    const Insets& insets = layout.Edges;
    // A watched match given its result at its end (a surrender, with units still standing) has no
    // turn left to name.
    if (_model->Outcome != Core::BattleOutcome::Ongoing || (_watchOnly && !_resultText.empty())) {
        return;
    }
    namespace T = BattleTexts;
    const bool mine = _model->IsPlayerTurn;
    // Watched again, the band names the side to act rather than addressing the viewer.
    const std::string_view whose =
        mine && !_watchOnly
            ? std::string_view(T::YourTurn)
            : _recorder.Compose(T::TurnOf, _recorder.Upper(mine ? _playerName : _opponentName), T::BandDash);
    const std::string_view seconds = _turnSecondsLeft >= 0
                                         ? _recorder.Compose(T::BandSeconds, WholeSeconds(_turnSecondsLeft), T::Seconds)
                                         : std::string_view();
    const std::string_view text = _recorder.Compose(whose, NameOf(_model->ActiveUnitId), seconds);
    const float screenWidth = _overlay.Width();
    const float bandWidth = std::min(std::max(_recorder.Measure(text, _bandStyle).x + BandPadding, BandMinWidth),
                                     BandMaxShare * screenWidth);
    const float x = (screenWidth - bandWidth) / 2;
    // On a narrow screen the band would run into the leave button, so it moves below it.
    const bool below = layout.Stacked || x < insets.Left + LeaveWidth + Margin;
    const float y = below ? insets.Top + BackButtonClearance : insets.Top;
    const OverlayRect band{x, y, bandWidth, BandHeight};
    _recorder.SolidRect(band, mine ? YourBand : TheirBand);
    Host::LabelStyle style = _bandStyle;
    style.Tint = mine ? YourBandText : TheirBandText;
    _recorder.Label(band, text, style);
}

void BattleView::DrawLeaveButton(const Insets& insets) {
    const OverlayRect button{insets.Left, insets.Top, LeaveWidth, LeaveHeight};
    if (_recorder.Button(button, IsOngoing() ? BattleTexts::Surrender : BattleTexts::BackToSquad)) {
        Leave();
    }
}

// Reports the surrender before leaving, while the view can still supply the transcript. When
// called from the button, DrawOverlay goes on to draw the side panels afterwards, so _onLeave must
// not destroy this view at once.
void BattleView::Leave() {
    if (IsOngoing()) {
        ReportFinish(true);
    }
    if (_onLeave) {
        _onLeave();
    }
}

// Places a box around the screen position of a scene point, centred across it with its top edge
// topAbove units higher; passing half the box's height centres it vertically too.
bool BattleView::DrawWorldLabel(const glm::vec3& world, float boxWidth, float boxHeight, float topAbove,
                                std::string_view text, const Host::LabelStyle& style, const Host::Color* backing) {
    const glm::vec3 screen = GetHost().Scene().MainCamera().WorldToScreenPoint(world);
    if (screen.z < 0) {
        return false; // behind the camera
    }
    const float scale = _overlay.Scale();
    const float x = screen.x / scale;
    // Camera screen points count upwards in pixels, the overlay downwards in its own units: at
    // scale 2 on a 1080-high screen, 800 becomes (1080 - 800) / 2 = 140.
    const float y = (float(GetHost().App().ScreenHeight()) - screen.y) / scale;
    if (backing != nullptr) {
        // A dark plate under the text keeps it readable over tiles and figures alike.
        const float plate = std::min(boxWidth, _recorder.Measure(text, style).x + 10);
        _recorder.SolidRect({x - plate / 2, y - topAbove + 2, plate, boxHeight - 4}, *backing);
    }
    _recorder.Label({x - boxWidth / 2, y - topAbove, boxWidth, boxHeight}, text, style);
    return true;
}

void BattleView::DrawBoardLabels() {
    // The letters stand in front of the board and the numbers on its left as the viewer sees it, so
    // on a turned board they stand at its far end and right side and run the other way.
    const int32_t columns = _battle->Field().Width();
    const int32_t rows = _battle->Field().Height();
    const bool turned = Turned();
    for (int32_t x = 0; x < columns; ++x) {
        DrawWorldLabel(BoardGeometry::Turn({float(x), 0.0f, -0.85f}, columns, rows, turned), 28, 20, 10,
                       BoardGeometry::Kare(turned ? columns - 1 - x : x, 0).substr(0, 1), _labelStyle);
    }
    for (int32_t y = 0; y < rows; ++y) {
        DrawWorldLabel(BoardGeometry::Turn({-0.95f, 0.0f, float(y)}, columns, rows, turned), 28, 20, 10,
                       _recorder.Compose(turned ? rows - y : y + 1), _labelStyle);
    }
}

glm::vec3 BattleView::FootOf(const UnitView& unit) const {
    // The marks ride with the figure while it walks to its tile.
    if (const UnitVisual* visual = VisualOf(unit.Id)) {
        return visual->Root->LocalPosition();
    }
    return {float(unit.Position.X), 0.0f, float(unit.Position.Y)};
}

void BattleView::DrawUnitTags() {
    // The active unit's tag and name go last, over its neighbours'.
    for (const bool active : {false, true}) {
        for (const UnitView& unit : _model->Units) {
            if (unit.IsActive == active) {
                DrawUnitTag(unit);
            }
        }
    }
}

// Over each figure a tag with its health as a number and a bar, drawn over everything on the
// board; the active unit's name stands in a line of its own above it.
void BattleView::DrawUnitTag(const UnitView& unit) {
    const bool mine = unit.Team == _presenter->MyTeam();
    const Host::LabelStyle& style = mine ? _unitLabelStyle : _enemyLabelStyle;
    const float nameWidth = unit.IsActive ? _recorder.Measure(unit.Name, _nameStyle).x + 12 : 0;
    const BoardGeometry::FigureMarks marks = MarksAt(FootOf(unit), nameWidth);
    const OverlayRect& tag = marks.Tag;
    _recorder.SolidRect(tag, UnitLabelBacking);
    // The side's colour along the top, the health bar along the bottom.
    _recorder.SolidRect({tag.X, tag.Y, tag.Width, TagEdge}, mine ? BattleColors::PlayerUnit : BattleColors::EnemyUnit);
    const UnitVisual* visual = VisualOf(unit.Id);
    const float shown =
        visual != nullptr ? visual->ShownHealth : float(unit.Health) / float(std::max<int32_t>(1, unit.MaxHealth));
    const OverlayRect bar{tag.X + TagPadding, tag.Y + tag.Height - TagPadding - TagBar, tag.Width - 2 * TagPadding,
                          TagBar};
    _recorder.SolidRect(bar, BattleColors::HealthBarBackground);
    _recorder.SolidRect({bar.X, bar.Y, bar.Width * std::clamp(shown, 0.0f, 1.0f), bar.Height},
                        BattleColors::HealthColor(shown));
    _recorder.Label({tag.X, tag.Y + TagEdge, tag.Width, tag.Height - TagEdge - TagBar - TagPadding},
                    _recorder.Compose(unit.Health, "/", unit.MaxHealth), style);
    if (unit.IsActive) {
        _recorder.SolidRect(marks.Name, UnitLabelBacking);
        Host::LabelStyle name = _nameStyle;
        name.Tint = style.Tint;
        _recorder.Label(marks.Name, unit.Name, name);
    }
}

void BattleView::DrawDamageBadges() {
    // On each figure that can be hit, or that the enemy is about to hit, the damage it would take,
    // over the middle of its portrait.
    auto badge = [&](const std::string& unitId, int32_t damage, bool lethal, const Host::Color& color) {
        const UnitVisual* visual = VisualOf(unitId);
        if (visual == nullptr) {
            return;
        }
        Host::LabelStyle style = lethal ? _unitLabelStyle : _damageStyle;
        style.Tint = color;
        const std::string_view text = _recorder.Compose("-", damage, lethal ? BattleTexts::Lethal : "");
        const OverlayRect figure = MarksAt(visual->Root->LocalPosition()).Figure;
        const float width = std::min(lethal ? 130.0f : 56.0f, _recorder.Measure(text, style).x + 10);
        const OverlayRect plate{figure.X + (figure.Width - width) / 2, figure.Y + (figure.Height - BadgeHeight) / 2,
                                width, BadgeHeight};
        _recorder.SolidRect(plate, UnitLabelBacking);
        _recorder.Label(plate, text, style);
    };
    for (const TargetPreview& preview : _model->Previews) {
        const bool pending = _model->Pending && _model->Pending->TargetId == preview.TargetId;
        badge(preview.TargetId, preview.Damage, preview.IsLethal,
              pending ? BattleColors::TilePendingTarget : BattleColors::TileTarget);
    }
    if (_model->Telegraph && _model->Telegraph->Kind == Core::IntentKind::Attack && _model->Telegraph->TargetId) {
        badge(*_model->Telegraph->TargetId, _model->Telegraph->Damage, _model->Telegraph->IsLethal,
              BattleColors::TileThreatened);
    }
}

void BattleView::DrawFloatingNumbers() {
    for (const FloatingNumber& number : _numbers) {
        Host::LabelStyle style = _damageStyle;
        style.Tint = number.Color;
        // Life is counted down by AnimasyonlariIlerlet, which also lifts the number; with half of
        // NumberSeconds left the text is half transparent.
        style.Tint.A = std::clamp(number.Life / NumberSeconds, 0.0f, 1.0f);
        DrawWorldLabel(number.World, 80, 28, 14, number.Text, style);
    }
}

void BattleView::DrawSidePanels(const Layout& layout) {
    if (!layout.Log) {
        return;
    }
    _recorder.Box(*layout.Log);
    DrawLog(Inset(*layout.Log, SidePadding));
    _recorder.Box(*layout.Teams);
    DrawTeams(Inset(*layout.Teams, SidePadding));
}

void BattleView::DrawLog(const OverlayRect& area) {
    PanelText text(_recorder, area);
    text.Add(BattleTexts::LogTitle, _sectionStyle);
    if (_log.empty()) {
        text.Add(BattleTexts::LogEmpty, _fadedStyle);
    }
    for (const std::string& line : _log) {
        text.Add(line, _fadedStyle);
    }
}

void BattleView::DrawTeams(const OverlayRect& area) {
    PanelText text(_recorder, area);
    text.Add(_recorder.Upper(_arena->Name()), _sectionStyle);
    text.Add(_arena->Flavour(), _fadedStyle);
    text.Gap(8);
    const Core::Team mine = _presenter->MyTeam();
    const Core::Team theirs = Core::TeamExtensions::Opponent(mine);
    // Needs an area of 520 units. Side panels are at most 300 wide before the inset, so only a
    // stacked layout gets the two columns.
    if (area.Width >= 2 * TeamColumnMinWidth) {
        // A panel as wide as the screen (stacked under the board) sets the teams side by side.
        const float half = (area.Width - ColumnGap) / 2;
        const float y = text.Y();
        DrawTeamBlock({area.X, area.Y, half, area.Height}, y, _recorder.Upper(_playerName), mine, _mineStyle);
        DrawTeamBlock({area.X + half + ColumnGap, area.Y, half, area.Height}, y, _recorder.Upper(_opponentName), theirs,
                      _theirsStyle);
        return;
    }
    // The second team starts 10 units under the point where the first ended, so a long first team
    // leaves it less room or none.
    float y = DrawTeamBlock(area, text.Y(), _recorder.Upper(_playerName), mine, _mineStyle);
    DrawTeamBlock(area, y + 10, _recorder.Upper(_opponentName), theirs, _theirsStyle);
}

float BattleView::DrawTeamBlock(const OverlayRect& area, float y, std::string_view title, Core::Team team,
                                const Host::LabelStyle& style) {
    // The height is what remains below y: an area from 100 with height 200 and y at 220 leaves 80.
    // If y is past the bottom, the height turns negative and PanelText places nothing.
    PanelText text(_recorder, {area.X, y, area.Width, area.Y + area.Height - y});
    text.Add(title, style);
    int32_t count = 0, health = 0, attack = 0;
    for (const UnitView& unit : _model->Units) {
        if (unit.Team != team) {
            continue;
        }
        const char* prefix = unit.IsActive ? "> " : unit.CanAct ? "* " : "  ";
        text.Add(_recorder.Compose(prefix, unit.Name, "  ", unit.Health, "/", unit.MaxHealth),
                 unit.IsActive ? _sectionStyle : _fadedStyle);
        ++count;
        health += unit.Health;
        attack += unit.Attack;
    }
    text.Add(_recorder.Compose("  ", count, BattleTexts::TeamSummaryUnits, health, BattleTexts::TeamSummaryHealth,
                               attack, BattleTexts::TeamSummaryAttack),
             _fadedStyle);
    return text.Y();
}

// The result is a view, either of a recorder text or, for an id without a unit, into the argument
// itself, so it must be used before that id goes away. Unlike NameOfShort it adds the health.
std::string_view BattleView::NameOf(const std::optional<std::string>& unitId) {
    if (!unitId || !_model) {
        return "?";
    }
    for (const UnitView& unit : _model->Units) {
        if (unit.Id == *unitId) {
            return _recorder.Compose(unit.Name, " (", unit.Health, "/", unit.MaxHealth, ")");
        }
    }
    return *unitId;
}

} // namespace Quorvane::BattleScene
