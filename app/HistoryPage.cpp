/*
 * Draws the player's past matches as a fixed set of rows under a rating chart, from the list the
 * server client holds. Build makes the elements once, hidden, and has to run before Reset and
 * RefreshHistory, which use the pointers it stores. While signed in, a refresh asks for the
 * history when due, writes the summary, fills the rows and trims the list to whole rows. The
 * answer's callback only sets a flag; the rows read the matches from the client at the next
 * refresh.
 */
#include "app/HistoryPage.h"

#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"

#include <cstdlib>
#include <tuple>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::TextLabel;
using Server::MatchRow;

namespace {

using namespace UiKit::Anchor;

// Build places the elements by these sizes and FitListToRows computes with the same ones, so they
// have to be changed here.
constexpr float RowHeight = 96;
constexpr float ChartHeight = 200;
constexpr float ChartGap = 12;
constexpr float RowSpacing = 8;
// The page reaches down to the menu's margin: no empty band under the list.
constexpr float PageBottom = 24;

constexpr const char* WinText = "GALİBİYET";
constexpr const char* LossText = "MAĞLUBİYET";
// A challenge between friends: no rating change and no rewards to show.
constexpr const char* FriendlyText = "DOSTLUK MAÇI  ·  sıralamaya sayılmaz, ödül yok";
constexpr const char* UnknownOpponent = "bilinmeyen rakip";
constexpr const char* EmptyText = "\n<color=#6E7580>Henüz maç oynamadın. Oynadığın her maç buraya düşecek.</color>";
constexpr const char* Minus = "\u2212";
// The colours of the rating change inside the rating line.
constexpr const char* LossHex = "E05C5A";
constexpr const char* GainHex = "4AC486";

// Compares the fields a row displays, plus the id its watch button sends. A field newly drawn by
// FillRow has to join the list, or a change in it alone would leave the old text standing.
bool SameMatch(const MatchRow& a, const MatchRow& b) {
    const auto fields = [](const MatchRow& m) {
        return std::tie(m.matchId, m.endedAt, m.rounds, m.opponentName, m.won, m.creditDelta, m.ratingBefore,
                        m.ratingAfter, m.bySurrender, m.friendly);
    };
    return fields(a) == fields(b);
}

// As a day count, a date can be compared and stepped back across month ends: 1 March less one day
// is the last of February.
std::chrono::sys_days DayOf(const Host::Time::LocalDateTime& moment) { return std::chrono::sys_days(moment.date); }

} // namespace

HistoryPage::HistoryPage(ScreenServices& services) : _services(services) {}

// Goes by local calendar dates, not elapsed hours: a match that ended at 23:50 and is looked at by
// 00:10 reads "dün 23:50" after only twenty minutes. A date after today takes the day and month
// form.
std::string HistoryPage::TarihSaat(std::string_view endedAt, Host::Time::TimePoint now) {
    const std::optional<Host::Time::TimePoint> moment = Host::Time::ParseIso8601(endedAt);
    if (!moment) {
        return {};
    }
    const Host::Time::LocalDateTime local = Host::Time::ToLocal(*moment);
    const std::chrono::sys_days today = DayOf(Host::Time::ToLocal(now));
    const std::chrono::sys_days day = DayOf(local);
    if (day == today) {
        return "bugün " + Host::Time::FormatHourMinute(local);
    }
    if (day == today - std::chrono::days(1)) {
        return "dün " + Host::Time::FormatHourMinute(local);
    }
    return Host::Time::FormatTrDayMonthTime(local);
}

// --- Building -----------------------------------------------------------------------------------

Element& HistoryPage::Build(Element& parent) {
    Element& page = UiKit::Rect("HistoryPage", parent);
    page.SetAnchors({0, 0}, {1, 1});
    page.SetOffsetMin({24, PageBottom});
    page.SetOffsetMax({-24, -250});
    page.SetActive(false);
    _historyPage = &page;

    Element& chart = _chart.Build(page);
    chart.SetAnchors({0, 1}, {1, 1});
    chart.SetPivot({0.5f, 1});
    chart.SetOffsetMin({0, -ChartHeight});
    chart.SetOffsetMax({0, 0});

    Element& area = UiKit::Rect("HistoryScroll", page);
    area.SetAnchors({0, 0}, {1, 1});
    area.SetOffsetMin({0, 0});
    area.SetOffsetMax({0, -ChartHeight - ChartGap});
    _historyScrollRoot = &area;
    Element& list = UiKit::Scroll("HistoryList", area, RowSpacing);
    for (size_t i = 0; i < RowCount; ++i) {
        _historyWidgets[i] = BuildHistoryRow(list, i);
    }
    return page;
}

HistoryPage::HistoryWidget HistoryPage::BuildHistoryRow(Element& list, size_t index) {
    Element& row = UiKit::Card("Match" + std::to_string(index), list, UiTheme::SurfaceRaised, UiTheme::Line, 8);
    UiKit::FixedHeight(row, RowHeight);
    row.SetActive(false);
    HistoryWidget widget;
    widget.Root = &row;
    Element& stripe = UiKit::Panel("Stripe", row, UiTheme::Good);
    stripe.SetAnchors({0, 0}, {0, 1});
    stripe.SetPivot({0, 0.5f});
    stripe.SetOffsetMin({0, 10});
    stripe.SetOffsetMax({6, -10});
    widget.Stripe = stripe.Get<Host::Ui::Image>();
    widget.Outcome =
        &ShrinkingLabel("Outcome", row, 24, UiTheme::Good, TopLeft, {28, -16}, {260, 34}, TextAlign::MiddleLeft);
    widget.Outcome->Weight = Host::FontWeight::SemiBold;
    widget.Opponent =
        &ShrinkingLabel("Opponent", row, 30, UiTheme::Ink, TopLeft, {28, -50}, {420, 36}, TextAlign::MiddleLeft);
    widget.When =
        &ShrinkingLabel("When", row, 20, UiTheme::InkFaint, TopLeft, {300, -16}, {360, 30}, TextAlign::MiddleLeft);
    widget.Rating =
        &ShrinkingLabel("Rating", row, 24, UiTheme::InkSoft, TopRight, {-24, -16}, {420, 34}, TextAlign::MiddleRight);
    widget.Credits =
        &ShrinkingLabel("Credits", row, 24, UiTheme::Gem, TopRight, {-24, -52}, {420, 34}, TextAlign::MiddleRight);
    Element& watch = UiKit::GhostButton(
        "Watch", row, WatchText,
        [this, index] {
            // Looks the match up at the press, since the row may show another one by then. The
            // index is captured because `widget` is a local that Build copies into the array.
            const auto& shown = _historyWidgets[index].Shown;
            if (shown && _watch) {
                _watch(shown->matchId);
            }
        },
        24);
    UiKit::Place(watch, {1, 0.5f}, {1, 0.5f}, {-464, 0}, {160, 64}, glm::vec2{1, 0.5f});
    return widget;
}

// Clearing Shown makes the next FillRow write the row in full and leaves the watch button without
// a match. Clearing _historyRequested lets the next refresh ask again even when no new profile
// request was counted.
void HistoryPage::Reset() {
    ++_oturum;
    _historyRequested = false;
    _historyArrived = false;
    for (HistoryWidget& row : _historyWidgets) {
        row.Root->SetActive(false);
        row.Shown.reset();
    }
    _chart.Hide();
}

// --- Refresh ------------------------------------------------------------------------------------

void HistoryPage::RefreshHistory(TextLabel& body, const std::optional<Server::Profile>& profile) {
    if (!_services.Server.IsSignedIn()) {
        SetText(body, OfflineText);
        return;
    }
    FetchWhenDue();
    WriteSummary(body, profile);
    FillRows(profile);
    FitListToRows();
}

// The list shows whole rows: its bottom edge lies under a row, never across one, and what is left
// of the page's height stays under the list.
void HistoryPage::FitListToRows() {
    const float room = _historyPage->Rect().Size().y - ChartHeight - ChartGap;
    const float step = RowHeight + RowSpacing;
    // The spacing is added because the last row needs none after it: with room 700, 708 / 104
    // gives 6 whole rows taking 6 * 104 - 8 = 616, and the bottom edge rises by 84. On a page too
    // short for one row, the limits keep one row and a zero offset.
    const float rows = std::max(1.0f, std::floor((room + RowSpacing) / step));
    _historyScrollRoot->SetOffsetMin({0, std::max(0.0f, room - (rows * step - RowSpacing))});
}

// Once a sign-in, and again whenever the profile has been asked for since: a match's end, an
// account change and a sign-in all fetch the profile, and the history follows it. A failure waits
// for the next of those rather than asking again every frame.
void HistoryPage::FetchWhenDue() {
    const uint64_t profileRequests = _services.Server.ProfileRequests();
    // Any difference counts, so several profile requests between two refreshes lead to one history
    // request. _historyArrived stays set, so asking again does not by itself hide the rows.
    if (profileRequests != _profileRequestsSeen) {
        _profileRequestsSeen = profileRequests;
        _historyRequested = false;
    }
    if (_historyRequested) {
        return;
    }
    _historyRequested = true;
    const uint32_t oturum = _oturum;
    _services.Server.FetchHistory([this, oturum](bool ok, const std::string&) {
        // The counter was copied at the request; if Reset has raised it since, the answer belongs
        // to an earlier sign-in and must not release the list for display.
        if (ok && oturum == _oturum) {
            _historyArrived = true;
        }
    });
}

void HistoryPage::WriteSummary(TextLabel& body, const std::optional<Server::Profile>& profile) const {
    if (!profile) {
        SetText(body, NoProfileText);
        return;
    }
    FixedText<256> text;
    text << "Sezon " << profile->seasonNumber << ": " << profile->wins << " galibiyet, " << profile->losses
         << " mağlubiyet.";
    const auto& history = _services.Server.History();
    // An empty list means "no matches" only once this sign-in's answer has arrived; until then
    // only the season's figures are written.
    if (_historyArrived && history && history->empty()) {
        text << EmptyText;
    }
    SetText(body, text.View());
}

void HistoryPage::FillRows(const std::optional<Server::Profile>& profile) {
    const auto& history = _services.Server.History();
    // Until _historyArrived is set the client's list may be the previous player's, so nothing is
    // shown. 35 matches fill all 20 rows; 3 fill three and hide seventeen.
    const size_t count = _historyArrived && history ? std::min(history->size(), RowCount) : 0;
    const Host::Time::TimePoint now = Host::Time::Now();
    const std::chrono::sys_days today = DayOf(Host::Time::ToLocal(now));
    for (size_t k = 0; k < RowCount; ++k) {
        HistoryWidget& row = _historyWidgets[k];
        row.Root->SetActive(k < count);
        if (k < count) {
            FillRow(row, (*history)[k], now, today);
        }
    }
    // The chart needs the current rating from the profile, so without one it is hidden while the
    // rows still show.
    if (count > 0 && profile) {
        _chart.Show(profile->rating, std::span(history->data(), count));
    } else {
        _chart.Hide();
    }
}

void HistoryPage::FillRow(HistoryWidget& row, const MatchRow& match, Host::Time::TimePoint now,
                          std::chrono::sys_days today) {
    if (row.Shown && row.ShownOn == today && SameMatch(*row.Shown, match)) {
        return;
    }
    row.Shown = match;
    row.ShownOn = today;

    const Color outcome = match.won ? UiTheme::Good : UiTheme::Bad;
    row.Stripe->Tint = outcome;
    row.Outcome->Tint = outcome;
    SetText(*row.Outcome, match.won ? WinText : LossText);
    SetText(*row.Opponent, match.opponentName.empty() ? std::string_view(UnknownOpponent) : match.opponentName);

    std::string when = TarihSaat(match.endedAt, now);
    when += "   ·   " + std::to_string(match.rounds) + " tur";
    if (match.bySurrender) {
        when += "   ·   teslim";
    }
    SetText(*row.When, when);

    const int32_t change = match.ratingAfter - match.ratingBefore;
    FixedText<160> rating;
    if (match.friendly) {
        rating << FriendlyText;
    } else {
        // 1200 to 1185 gives -15 in the loss colour; an unchanged rating reads (0) in the gain
        // colour, without a plus.
        rating << UiTheme::RatingNameUpper << "  " << match.ratingBefore << " → " << match.ratingAfter << "   <color=#"
               << (change < 0 ? LossHex : GainHex) << ">(" << (change > 0 ? "+" : "") << change << ")</color>";
    }
    SetText(*row.Rating, rating.View());

    FixedText<64> credits;
    // A zero amount leaves the label empty, clearing what an earlier match wrote there. The sign
    // is written separately; widening before the absolute value gives even the lowest 32-bit
    // amount a positive counterpart.
    if (match.creditDelta != 0) {
        credits << (match.creditDelta < 0 ? Minus : "+") << int64_t(std::abs(int64_t(match.creditDelta))) << " elmas";
    }
    SetText(*row.Credits, credits.View());
    row.Credits->Tint = match.creditDelta < 0 ? UiTheme::Bad : UiTheme::Gem;
}

} // namespace Quorvane::App
