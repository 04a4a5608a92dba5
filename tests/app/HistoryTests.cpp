// The menu's match history on the headless host against the scripted server: the season summary,
// each row's outcome, opponent, time, rating and gems, the rating chart, when the history is asked
// for, and the relative times and chart ratings on their own.
#include "app/HistoryPage.h"
#include "app/RatingChart.h"
#include "tests/app/MenuFixture.h"
#include "ui/UiTheme.h"

#include <cstdlib>
#include <ctime>

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;
namespace UiTheme = Ui::UiTheme;
namespace Time = Host::Time;

// A time zone three hours east of universal time for the length of a test; no zone database needed.
class FixedZone {
public:
    // Saves the current TZ, then switches the whole process to the fixed zone. The destructor
    // undoes it, so the zone lasts exactly as long as the object. It has to be a named local,
    // since a temporary would be gone before the next statement.
    FixedZone() {
        const char* saved = std::getenv("TZ");
        _had = saved != nullptr;
        // The text is copied before setenv below, because the pointer from getenv may stop being
        // valid once the variable changes.
        _previous = _had ? saved : "";
        // A POSIX zone string gives what to add to local time to reach universal time, so the
        // minus sign means east: 11:00 universal reads as 14:00 here.
        setenv("TZ", "TRT-3", 1);
        // Makes the C library read TZ again; without it, later local-time conversions could go on
        // using the old zone.
        tzset();
    }
    ~FixedZone() {
        // An unset TZ and an empty one mean different things to the C library, so a variable that
        // was missing is removed rather than set to "".
        if (_had) {
            setenv("TZ", _previous.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool _had = false;
    std::string _previous;
};

TEST(TarihSaat, ReadsTodayYesterdayOrTheTurkishDateInLocalTime) {
    // Must exist before any conversion to local time below, and stay until the last one.
    const FixedZone zone;
    // 2026-03-05 14:00 local time.
    const Time::TimePoint now = *Time::ParseIso8601("2026-03-05T11:00:00Z");
    struct Case {
        const char* EndedAt;
        const char* Shown;
    };
    for (const Case& c : {
             // The local 5 March starts at 21:00 universal time on the 4th. So 21:30Z on the 4th
             // is already today at 00:30, while 20:10Z is still yesterday at 23:10. With the
             // +02:00 suffix, 23:10 is 21:10Z, which is 00:10 today. The last three rows hold no
             // real time (nothing, a word, 30 February), and the result is empty text.
             Case{"2026-03-05T09:30:00Z", "bugün 12:30"},
             Case{"2026-03-04T21:30:00Z", "bugün 00:30"},      // yesterday in universal time, today here
             Case{"2026-03-04T20:10:00Z", "dün 23:10"},        // 23:10 local time yesterday
             Case{"2026-03-04T20:10:00", "dün 23:10"},         // no zone: universal time
             Case{"2026-03-04T23:10:00+02:00", "bugün 00:10"}, // its own zone counts
             Case{"2026-03-03T08:05:00Z", "3 Mar 11:05"},      // two days ago
             Case{"2025-12-31T20:59:00Z", "31 Ara 23:59"},     // another year
             Case{"", ""},
             Case{"dün", ""},
             Case{"2026-02-30T10:00:00Z", ""},
         }) {
        EXPECT_EQ(HistoryPage::TarihSaat(c.EndedAt, now), c.Shown) << c.EndedAt;
    }
    // Yesterday across the turn of a year.
    EXPECT_EQ(HistoryPage::TarihSaat("2025-12-31T20:00:00Z", *Time::ParseIso8601("2026-01-01T09:00:00Z")), "dün 23:00");
}

// Builds a row with just the two ratings and the outcome; the other fields keep whatever MatchRow
// starts with.
Server::MatchRow Match(int32_t before, int32_t after, bool won = true) {
    Server::MatchRow row;
    row.ratingBefore = before;
    row.ratingAfter = after;
    row.won = won;
    return row;
}

// Rows go in newest first and points come out oldest first. Starting from the current rating, each
// row's change (after minus before) is taken off in turn. For the second case, 1190 with changes
// -15, +15 and -10 goes back through 1205 and 1190 to 1200, and is then read in reverse.
TEST(RatingChartRatings, WalkBackFromTheCurrentRatingThroughTheChanges) {
    struct Case {
        const char* Name;
        int32_t Current;
        std::vector<Server::MatchRow> NewestFirst;
        std::vector<int32_t> Oldest;
    };
    const std::vector<Case> cases{
        {"one match", 1215, {Match(1200, 1215)}, {1200, 1215}},
        {"gains and losses",
         1190,
         {Match(1205, 1190, false), Match(1190, 1205), Match(1200, 1190, false)},
         {1200, 1190, 1205, 1190}},
        // A new season: the stored figures of two matches do not meet; the line keeps to the changes.
        {"a season between", 1010, {Match(1000, 1010), Match(1400, 1420)}, {980, 1000, 1010}},
        {"the current rating wins over the last after", 1300, {Match(1200, 1215)}, {1285, 1300}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> ratings;
        RatingChart::Ratings(c.Current, c.NewestFirst, ratings);
        EXPECT_EQ(ratings, c.Oldest) << c.Name;
    }
    // Every row gains 10, so the first point tells how many rows were walked: 1500 - 20 * 10 =
    // 1300. Using all 25 would give 1250.
    std::vector<Server::MatchRow> many(25, Match(1000, 1010));
    std::vector<int32_t> ratings;
    RatingChart::Ratings(1500, many, ratings);
    ASSERT_EQ(ratings.size(), RatingChart::MostMatches + 1) << "one point per row shown, and the start";
    EXPECT_EQ(ratings.front(), 1300);
    EXPECT_EQ(ratings.back(), 1500);
}

// --- The page in the shell ------------------------------------------------------------------------

std::string Row(const std::string& id, const std::string& endedAt, int32_t rounds, const std::string& opponent,
                bool won, int32_t credits, int32_t before, int32_t after, bool surrender) {
    // The strings go into the JSON as they are, without escaping, so ids, times and names passed
    // here must not contain quotes or backslashes. The opponent's rating is the same in every row.
    return R"({"matchId":")" + id + R"(","endedAt":")" + endedAt + R"(","rounds":)" + std::to_string(rounds) +
           R"(,"opponentRating":1300,"opponentName":")" + opponent + R"(","won":)" + (won ? "true" : "false") +
           R"(,"creditDelta":)" + std::to_string(credits) + R"(,"ratingBefore":)" + std::to_string(before) +
           R"(,"ratingAfter":)" + std::to_string(after) + R"(,"bySurrender":)" + (surrender ? "true" : "false") + "}";
}

// Wraps the rows in the server's reply shape, keeping their order; the tests pass the newest
// first. An empty list gives a valid reply with an empty "matches" array.
std::string History(const std::vector<std::string>& rows) {
    std::string joined;
    for (const std::string& row : rows) {
        joined += (joined.empty() ? "" : ",") + row;
    }
    return R"({"matches":[)" + joined + "]}";
}

// Expected whatever rows the reply holds: the row test lists one win and two losses under this
// same line, so it is not a count of the rows.
constexpr const char* Summary = "Sezon 3: 1 galibiyet, 7 mağlubiyet.";
// Starts with a line break because it is appended to the summary within the same label.
constexpr const char* Empty = "\n<color=#6E7580>Henüz maç oynamadın. Oynadığın her maç buraya düşecek.</color>";

class HistoryTest : public MenuTest {
protected:
    // The reply is scripted before signing in, so it is ready whenever the client asks. The extra
    // frame after the requests settle lets the page show the answer. A failed ASSERT here leaves
    // just this helper, and the calling test still carries on.
    void Open(const std::string& history) {
        server.Reply("GET", "/api/history", ScriptedReply{200, history});
        SignIn(AccountProfile);
        OpenMenu("savaslar");
        ASSERT_TRUE(StepUntilIdle());
        host.Step(Frame);
    }
    std::string At(size_t row, const char* part) {
        return "MenuPanel/HistoryList/Match" + std::to_string(row) + "/" + part;
    }
    // Counts from the top and stops at the first hidden row, so a gap in the list would give a
    // smaller number. The RowCount bound comes first, so no row beyond the last is looked up.
    size_t RowsShown() {
        size_t shown = 0;
        while (shown < HistoryPage::RowCount && Shows("MenuPanel/HistoryList/Match" + std::to_string(shown))) {
            ++shown;
        }
        return shown;
    }
    static std::string When(const char* endedAt) {
        return Time::FormatTrDayMonthTime(Time::ToLocal(*Time::ParseIso8601(endedAt)));
    }
};

TEST_F(HistoryTest, EachRowShowsItsOutcomeOpponentTimeRatingAndGems) {
    // The expected hours are local, 10:00Z being shown as 13:00, so the zone is set before the
    // page writes them.
    const FixedZone zone;
    Open(History({Row("m3", "2025-03-05T10:00:00Z", 7, "Kara Kurt", true, 25, 1420, 1432, false),
                  Row("m2", "2025-03-04T09:00:00Z", 4, "", false, -15, 1200, 1185, true),
                  Row("m1", "2025-03-03T08:00:00Z", 9, "Sis", false, 0, 1200, 1200, false)}));
    EXPECT_EQ(TextAt("MenuPanel/Body"), Summary);
    ASSERT_EQ(RowsShown(), 3u);

    // Colour is shared by the outcome text and the stripe; CreditColour belongs to the gem label
    // alone.
    struct Case {
        const char *Outcome, *Opponent, *When, *Rating, *Credits;
        Color Colour, CreditColour;
    };
    const Case cases[] = {
        {"GALİBİYET", "Kara Kurt", "5 Mar 13:00   ·   7 tur", "SİNYAL  1420 → 1432   <color=#4AC486>(+12)</color>",
         "+25 elmas", UiTheme::Good, UiTheme::Gem},
        {"MAĞLUBİYET", "bilinmeyen rakip", "4 Mar 12:00   ·   4 tur   ·   teslim",
         "SİNYAL  1200 → 1185   <color=#E05C5A>(-15)</color>", "\u221215 elmas", UiTheme::Bad, UiTheme::Bad},
        {"MAĞLUBİYET", "Sis", "3 Mar 11:00   ·   9 tur", "SİNYAL  1200 → 1200   <color=#4AC486>(0)</color>", "",
         UiTheme::Bad, UiTheme::Gem},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        const Case& c = cases[k];
        EXPECT_EQ(TextAt(At(k, "Outcome")), c.Outcome);
        EXPECT_EQ(LabelAt(At(k, "Outcome")).Tint, c.Colour);
        EXPECT_EQ(Tint(At(k, "Stripe")), c.Colour);
        EXPECT_EQ(TextAt(At(k, "Opponent")), c.Opponent);
        EXPECT_EQ(TextAt(At(k, "When")), c.When);
        EXPECT_EQ(TextAt(At(k, "Rating")), c.Rating);
        EXPECT_EQ(TextAt(At(k, "Credits")), c.Credits);
        EXPECT_EQ(LabelAt(At(k, "Credits")).Tint, c.CreditColour);
    }
}

TEST_F(HistoryTest, TheChartRunsFromBeforeTheOldestMatchToTheCurrentRatingWithADotPerOutcome) {
    // The profile's rating is 1432: the line runs 1420, 1400 after the loss, 1432 after the win.
    Open(History({Row("m2", "2025-03-05T10:00:00Z", 7, "A", true, 0, 1400, 1432, false),
                  Row("m1", "2025-03-04T10:00:00Z", 7, "B", false, 0, 1420, 1400, false)}));
    ASSERT_TRUE(Shows("MenuPanel/RatingChart"));
    Element& plot = Active("MenuPanel/RatingChart/Plot");
    std::vector<Element*> points, segments;
    std::vector<std::string> bands;
    for (size_t i = 0; i < plot.ChildCount(); ++i) {
        Element& child = plot.Child(i);
        // Inactive children are skipped, so the counts cover what is actually drawn.
        if (!child.Active()) {
            continue;
        }
        if (child.Name() == "Point") {
            points.push_back(&child);
        } else if (child.Name() == "Segment") {
            segments.push_back(&child);
        } else if (child.Name() == "BandName") {
            bands.push_back(child.Get<Host::Ui::TextLabel>()->Text);
        }
    }
    // Two matches make three points, the start and one after each match, joined by two segments.
    // This has to be an ASSERT because the points are indexed below.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(segments.size(), 2u);
    EXPECT_EQ(points[0]->Get<Host::Ui::Image>()->Tint, UiTheme::InkSoft) << "where the listed matches began";
    EXPECT_EQ(points[1]->Get<Host::Ui::Image>()->Tint, UiTheme::Bad);
    EXPECT_EQ(points[2]->Get<Host::Ui::Image>()->Tint, UiTheme::Good);
    // Centres are compared rather than edges, so the size of a dot does not matter.
    const auto y = [](const Element* e) { return (e->Rect().Min.y + e->Rect().Max.y) / 2; };
    const auto x = [](const Element* e) { return (e->Rect().Min.x + e->Rect().Max.x) / 2; };
    EXPECT_LT(x(points[0]), x(points[1]));
    EXPECT_LT(x(points[1]), x(points[2]));
    // y grows upwards: 1432 stands above 1420, which stands above 1400.
    EXPECT_GT(y(points[2]), y(points[0]));
    EXPECT_GT(y(points[0]), y(points[1]));
    EXPECT_EQ(bands, std::vector<std::string>{"Platin"}) << "only the league lines within the range";
    EXPECT_NEAR(points[2]->Rect().Max.x, plot.Rect().Max.x + 7, 1) << "the newest point ends the line";
}

TEST_F(HistoryTest, AtMostTwentyRowsShow) {
    std::vector<std::string> rows;
    // R0 is the newest, so a full list ends at index 19 with R19, and R20 to R24 are left out.
    for (int i = 0; i < 25; ++i) {
        rows.push_back(Row("m" + std::to_string(i), "2025-03-05T10:00:00Z", 3, "R" + std::to_string(i), true, 1,
                           1000 + i, 1001 + i, false));
    }
    Open(History(rows));
    EXPECT_EQ(RowsShown(), HistoryPage::RowCount);
    EXPECT_EQ(TextAt(At(19, "Opponent")), "R19");

    // At rest the list ends under a whole row, never across one, and leaves no band of a row or
    // more under it.
    host.StepFor(0.2f, Frame);
    const Host::Ui::UiRect list = Active("MenuPanel/HistoryScroll").Rect();
    const Host::Ui::UiRect page = Active("MenuPanel/HistoryPage").Rect();
    EXPECT_LT(list.Min.y - page.Min.y, 96 + 8) << "an empty band under the list";
    for (size_t i = 0; i < HistoryPage::RowCount; ++i) {
        const Host::Ui::UiRect row = Active("MenuPanel/HistoryList/Match" + std::to_string(i)).Rect();
        // A row is cut when it starts below the list's bottom edge and ends above it, with half a
        // unit allowed for rounding. With the edge at y 100, a row from 60 to 156 fails; one from
        // 100 to 196, or one wholly below the edge, passes.
        const bool across = row.Min.y < list.Min.y - 0.5f && row.Max.y > list.Min.y + 0.5f;
        EXPECT_FALSE(across) << "row " << i << " is cut by the list's bottom edge";
    }
}

TEST_F(HistoryTest, AnEmptyHistorySaysSoUnderTheSummaryWithoutRowsOrChart) {
    Open(History({}));
    EXPECT_EQ(TextAt("MenuPanel/Body"), std::string(Summary) + Empty);
    EXPECT_EQ(RowsShown(), 0u);
    EXPECT_FALSE(Shows("MenuPanel/RatingChart"));
}

TEST_F(HistoryTest, IsAskedForOnceAndAgainAfterAProfileRefreshButNeverWhileHidden) {
    Open(History({Row("m1", "2025-03-05T10:00:00Z", 3, "Sis", true, 0, 1420, 1432, false)}));
    host.StepFor(1, Frame);
    EXPECT_EQ(Requests("GET /api/history"), 1);

    // A match's end, an account change and a sign-in all ask for the profile; the history follows.
    Tap("MenuPanel/Tab_kartlar");
    // The second answer is empty, so the row vanishing later proves that the new reply replaced
    // the old one.
    server.Reply("GET", "/api/history", ScriptedReply{200, History({})});
    ProfiliTazele(*view->GameServer());
    ASSERT_TRUE(StepUntilIdle());
    host.StepFor(1, Frame);
    EXPECT_EQ(Requests("GET /api/history"), 1) << "not while another page shows";
    Tap("MenuPanel/Tab_savaslar");
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    EXPECT_EQ(Requests("GET /api/history"), 2);
    EXPECT_EQ(RowsShown(), 0u);
    EXPECT_EQ(TextAt("MenuPanel/Body"), std::string(Summary) + Empty);
}

TEST_F(HistoryTest, AFailedFetchKeepsThePageAndIsNotRetriedEveryFrame) {
    Open(History({Row("m1", "2025-03-05T10:00:00Z", 3, "Sis", true, 0, 1420, 1432, false)}));
    server.Reply("GET", "/api/history", ScriptedReply{500, R"({"error":"bozuk"})"});
    ProfiliTazele(*view->GameServer());
    ASSERT_TRUE(StepUntilIdle());
    host.StepFor(1, Frame);
    // The first fetch and one failed one. A retry on every frame would have pushed the count far
    // higher during the second just stepped.
    EXPECT_EQ(Requests("GET /api/history"), 2);
    EXPECT_EQ(RowsShown(), 1u);
    EXPECT_EQ(TextAt(At(0, "Opponent")), "Sis");
}

TEST_F(HistoryTest, AGuestIsToldTheHistoryNeedsTheServer) {
    // Open cannot be used here because it signs in, so the menu and its tab are reached by
    // tapping.
    EnterAsGuest();
    Tap("TopBar/Menu");
    Settle();
    Tap("MenuPanel/Tab_savaslar");
    host.StepFor(0.5f, Frame);
    EXPECT_EQ(TextAt("MenuPanel/Body"), HistoryPage::OfflineText);
    EXPECT_EQ(RowsShown(), 0u);
    EXPECT_EQ(Requests("GET /api/history"), 0);
}

TEST_F(HistoryTest, AnotherPlayerSigningInNeverSeesTheFirstPlayersMatches) {
    Open(History({Row("m1", "2025-03-05T10:00:00Z", 3, "Sis", true, 0, 1420, 1432, false)}));
    ASSERT_EQ(RowsShown(), 1u);
    view->Parts().Title.Cikis();
    host.Step(Frame);
    // The second player's history is held, so the page would show whatever the client still had.
    server.Hold("GET", "/api/history");
    server.Reply("GET", "/api/history", ScriptedReply{200, History({})});
    SignInAgain("ayse");
    Tap("TopBar/Menu");
    Settle();
    ASSERT_EQ(view->Parts().Navigation.MenuPage(), "savaslar");
    // Makes sure the request has really gone out; otherwise the checks below could pass before the
    // page had asked for anything.
    ASSERT_TRUE(UntilHeld(1));
    host.StepFor(0.2f, Frame);
    EXPECT_EQ(RowsShown(), 0u);
    EXPECT_FALSE(Shows("MenuPanel/RatingChart"));
    // Waiting and empty are different states: the summary stands alone until an answer arrives,
    // and the empty-history line joins it once the held reply is let through.
    EXPECT_EQ(TextAt("MenuPanel/Body"), Summary) << "no empty-history line before the answer";
    server.Open("GET", "/api/history");
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    EXPECT_EQ(TextAt("MenuPanel/Body"), std::string(Summary) + Empty);
}

} // namespace
} // namespace Quorvane::App::Testing
