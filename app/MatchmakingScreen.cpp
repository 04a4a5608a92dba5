// The matchmaking screen: the (partly simulated) search for an opponent, shown until the battle
// starts, with the way back to the roster.
#include "app/AppView.h"

#include <cmath>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::TextLabel;

namespace {

constexpr const char* QueueNote = "\n<color=#8E96A6>Kuyruktasın. Rakip bulununca savaş kendiliğinden başlar.</color>";

TextLabel& LabelOf(Element& element) { return *element.Get<TextLabel>(); }

} // namespace

Element& AppView::BuildMatchmaking(Element& parent) {
    Element& screen = BuildScreenRoot("MatchScreen", parent);
    UiKit::Atmosphere(screen, UiTheme::Accent);
    Element& column = UiKit::Rect("Column", screen);
    Center(column, 820, 480);
    UiKit::Column(column, 16, {}, TextAlign::UpperCenter);

    Element& title = SizedLabel("Title", column, "RAKİP ARANIYOR", UiTheme::SizeTitle, UiTheme::Ink,
                                TextAlign::MiddleCenter, 88);
    LabelOf(title).Weight = Host::FontWeight::Bold;
    LabelOf(title).Wrap = false;
    _matchInfo = &LabelOf(SizedLabel("Info", column, "", UiTheme::SizeBody, UiTheme::InkSoft,
                                     TextAlign::MiddleCenter, 96));
    Element& found = SizedLabel("Found", column, "", UiTheme::SizeHeading, UiTheme::Good, TextAlign::MiddleCenter, 60);
    _matchFound = &LabelOf(found);
    _matchFound->Weight = Host::FontWeight::Bold;
    UiKit::FixedHeight(UiKit::Rect("Gap", column), 30);
    Element& cancel = UiKit::Button("Cancel", column, "VAZGEÇ", [this] { EslesmeyiIptal(); }, UiTheme::Surface, 30);
    UiKit::FixedHeight(cancel, UiTheme::TouchMin);
    return screen;
}

void AppView::EslesmeyiIptal() {
    if (_flow.IsPvpSearch()) {
        _server->LeaveQueue(nullptr);
    }
    _flow.Back();
}

void AppView::RefreshMatchmaking() {
    const int32_t rating = PlayerRating();
    std::string info = "Senin " + std::string(UiTheme::RatingName) + "in " + std::to_string(rating) +
                       " — rakip aranıyor  (" + std::to_string(std::lround(_searchElapsed)) + " sn)";
    if (_flow.IsPvpSearch()) {
        info += QueueNote;
    } else {
        const Core::ArenaDefinition& arena = _flow.Arena();
        info += "\n<color=#8E96A6>SAHA — " + arena.Name() + ": " + arena.Flavour() + "</color>";
    }
    if (_matchInfo->Text != info) {
        _matchInfo->Text = std::move(info);
    }

    std::string found;
    const auto& opponent = _flow.Opponent();
    if (_pvpRakipAdi) {
        found = "RAKİP BULUNDU: " + *_pvpRakipAdi;
    } else if (opponent && _searchElapsed > 0.6f * _flow.SearchSeconds()) {
        found = "BULUNDU: " + opponent->Name() + "  (" + std::to_string(opponent->Rating()) + " " +
                std::string(UiTheme::RatingName) + ")";
    }
    if (_matchFound->Text != found) {
        _matchFound->Text = std::move(found);
    }
}

} // namespace Quorvane::App
