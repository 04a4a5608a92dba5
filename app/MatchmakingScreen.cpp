#include "app/MatchmakingScreen.h"

#include "app/MatchStage.h"
#include "app/PvpMatch.h"
#include "app/ScreenBuilders.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::TextLabel;

namespace {

constexpr glm::vec2 ColumnSize{820, 536};
constexpr float GapHeight = 30;
// The column's rows without the gap: title, info, found, notice, button and five spacings.
constexpr float RowsHeight = 88 + 96 + 60 + 40 + UiTheme::TouchMin + 5 * 16;
// In a portrait window the words stand this share of the height down, "VAZGEÇ" at the bottom.
constexpr float PortraitTop = 0.12f;
constexpr float BottomMargin = 48;

constexpr const char* QueueNote = "\n<color=#8E96A6>Kuyruktasın. Rakip bulununca savaş kendiliğinden başlar.</color>";

} // namespace

MatchmakingScreen::MatchmakingScreen(ScreenServices& services, const MatchStage& stage, PvpMatch& pvp)
    : _services(services), _stage(stage), _pvp(pvp) {}

void MatchmakingScreen::Build(Element& parent) {
    Element& screen = BuildScreenRoot("MatchScreen", parent);
    _matchScreen = &screen;
    UiKit::Atmosphere(screen, UiTheme::Accent);
    Element& column = UiKit::Rect("Column", screen);
    _column = &column;
    UiKit::Column(column, 16, {}, TextAlign::UpperCenter);

    Element& title =
        SizedLabel("Title", column, "RAKİP ARANIYOR", UiTheme::SizeTitle, UiTheme::Ink, TextAlign::MiddleCenter, 88);
    LabelOf(title).Weight = Host::FontWeight::Bold;
    LabelOf(title).Wrap = false;
    _matchInfo =
        &LabelOf(SizedLabel("Info", column, "", UiTheme::SizeBody, UiTheme::InkSoft, TextAlign::MiddleCenter, 96));
    Element& found = SizedLabel("Found", column, "", UiTheme::SizeHeading, UiTheme::Good, TextAlign::MiddleCenter, 60);
    _matchFound = &LabelOf(found);
    _matchFound->Weight = Host::FontWeight::Bold;
    _matchNotice =
        &LabelOf(SizedLabel("Notice", column, "", UiTheme::SizeSmall, UiTheme::Gold, TextAlign::MiddleCenter, 40));
    _gap = &UiKit::Rect("Gap", column);
    UiKit::FixedHeight(*_gap, GapHeight);
    Element& cancel = UiKit::Button(
        "Cancel", column, "VAZGEÇ", [this] { CancelSearch(); }, UiTheme::Surface, 30);
    UiKit::FixedHeight(cancel, UiTheme::TouchMin);
}

bool MatchmakingScreen::Back() {
    if (_services.Flow.Screen() != Presentation::AppScreen::Matchmaking) {
        return false;
    }
    CancelSearch();
    return true;
}

void MatchmakingScreen::CancelSearch() {
    if (_services.Flow.IsPvpSearch()) {
        _pvp.LeaveSearch();
    } else {
        _services.Flow.Back();
    }
}

// Centred on a landscape screen; in a portrait window the words stand high and "VAZGEÇ" comes down
// to the bottom, under the thumb.
void MatchmakingScreen::FitColumn() {
    const glm::vec2 size = _matchScreen->Rect().Size();
    if (size == _fittedTo) {
        return;
    }
    _fittedTo = size;
    if (size.y <= size.x) {
        UiKit::Center(*_column, ColumnSize.x, ColumnSize.y);
        UiKit::FixedHeight(*_gap, GapHeight);
        return;
    }
    const float height = std::max(ColumnSize.y, (1 - PortraitTop) * size.y - BottomMargin);
    UiKit::Place(*_column, {0.5f, 1}, {0.5f, 1}, {0, -PortraitTop * size.y}, {ColumnSize.x, height},
                 glm::vec2(0.5f, 1));
    UiKit::FixedHeight(*_gap, height - RowsHeight);
}

void MatchmakingScreen::RefreshMatchmaking() {
    FitColumn();
    const int32_t rating = _stage.PlayerRating();
    std::string info = "Senin " + std::string(UiTheme::RatingName) + "in " + std::to_string(rating) +
                       " — rakip aranıyor  (" + std::to_string(std::lround(_stage.SearchElapsed())) + " sn)";
    if (_services.Flow.IsPvpSearch()) {
        info += QueueNote;
    } else {
        const Core::ArenaDefinition& arena = _services.Flow.Arena();
        info += "\n<color=#8E96A6>SAHA — " + arena.Name() + ": " + arena.Flavour() + "</color>";
    }
    if (_matchInfo->Text != info) {
        _matchInfo->Text = std::move(info);
    }

    std::string found;
    const auto& opponent = _services.Flow.Opponent();
    // Only a player search names a player; a bot search never shows the last match's opponent.
    if (_services.Flow.IsPvpSearch() && _pvp.PvpRakipAdi()) {
        found = "RAKİP BULUNDU: " + *_pvp.PvpRakipAdi();
    } else if (opponent && _stage.SearchElapsed() > 0.6f * _services.Flow.SearchSeconds()) {
        found = "BULUNDU: " + opponent->Name() + "  (" + std::to_string(opponent->Rating()) + " " +
                std::string(UiTheme::RatingName) + ")";
    }
    if (_matchFound->Text != found) {
        _matchFound->Text = std::move(found);
    }
    // Said before the battle, so the player knows from the start that no reward will come.
    const std::string notice = _services.Flow.IsPvpSearch() ? std::string() : _stage.SonucMesaji().value_or("");
    if (_matchNotice->Text != notice) {
        _matchNotice->Text = notice;
    }
}

} // namespace Quorvane::App
