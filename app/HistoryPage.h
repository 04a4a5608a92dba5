#pragma once

#include "app/RatingChart.h"
#include "app/ScreenServices.h"
#include "gameclient/Records.h"
#include "host/time/Time.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quorvane::App {

// The menu's match history ("savaslar"): the season summary in the menu's body line, the rating
// chart, and the player's last matches with outcome, opponent, time, rating change and gems. The
// history is asked for once a sign-in and again whenever the profile is (after every match).
class HistoryPage {
public:
    static constexpr size_t RowCount = 20;
    static constexpr const char* OfflineText = "Çevrimdışı: geçmiş kullanılamıyor.";
    static constexpr const char* NoProfileText = "Profil yüklenemedi.";

    explicit HistoryPage(ScreenServices& services);

    Element& Build(Element& parent);
    Element& Root() { return *_historyPage; }
    // Every frame while the page shows: fetches when due, writes the summary into the menu's
    // `body` line and fills the rows.
    void RefreshHistory(Host::Ui::TextLabel& body, const std::optional<Server::Profile>& profile);
    // Forgets the player before; on sign-out and on every new sign-in.
    void Reset();
    // What a row's watch button ("İZLE") does with the row's match id.
    void OnWatch(std::function<void(const std::string& matchId)> watch) { _watch = std::move(watch); }
    static constexpr const char* WatchText = "İZLE";

    // When a match ended, relative to `now`: "bugün 14:05", "dün 23:10", or "5 Şub 09:05" in the
    // device's time zone; empty for a text that does not read as a date-time.
    static std::string TarihSaat(std::string_view endedAt, Host::Time::TimePoint now);

private:
    struct HistoryWidget {
        Element* Root = nullptr;
        Host::Ui::Image* Stripe = nullptr;
        Host::Ui::TextLabel* Outcome = nullptr;
        Host::Ui::TextLabel* Opponent = nullptr;
        Host::Ui::TextLabel* When = nullptr;
        Host::Ui::TextLabel* Rating = nullptr;
        Host::Ui::TextLabel* Credits = nullptr;
        // The match and the day it was written for: the same match on the same day is not written
        // again.
        std::optional<Server::MatchRow> Shown;
        std::chrono::sys_days ShownOn{};
    };

    HistoryWidget BuildHistoryRow(Element& list, size_t index);
    void FetchWhenDue();
    void WriteSummary(Host::Ui::TextLabel& body, const std::optional<Server::Profile>& profile) const;
    void FillRows(const std::optional<Server::Profile>& profile);
    void FitListToRows();
    // `today` is the local date of `now`: a row written on another day is written again ("dün").
    static void FillRow(HistoryWidget& row, const Server::MatchRow& match, Host::Time::TimePoint now,
                        std::chrono::sys_days today);

    ScreenServices& _services;
    std::function<void(const std::string&)> _watch;
    RatingChart _chart;
    // Counts sign-outs and sign-ins: an answer to a request of an earlier session is dropped.
    uint32_t _oturum = 0;
    bool _historyRequested = false;
    // The client's history belongs to this sign-in: it arrived after the last reset.
    bool _historyArrived = false;
    // The profile requests the client had sent when the history was last asked for.
    uint64_t _profileRequestsSeen = 0;

    Element* _historyPage = nullptr;
    Element* _historyScrollRoot = nullptr;
    std::array<HistoryWidget, RowCount> _historyWidgets{};
};

} // namespace Quorvane::App
