// Watching a finished match again from the history, on the headless host against the scripted
// server: stepping forward and back on the board, playing to the result, a list that does not
// reach the recorded end, an answer that is not a replay, a match the server does not know, and
// the export of the shown replay.
#include "app/ReplayScreen.h"
#include "battle_scene/BattleView.h"
#include "tests/app/MenuFixture.h"
#include "tests/replay/PlannedReplay.h"
#include "wire/Json.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Quorvane::App::Testing {
namespace {

using Core::BattleCommandExtensions::StateFingerprint;

// One finished match. Its id `m1` is the one in the replay route that `Watch` scripts, and as the
// only entry it is the row the tests reach as `Match0`.
constexpr const char* OneMatch = R"({"matches":[{"matchId":"m1","endedAt":"2025-03-05T10:00:00Z","rounds":7,)"
                                 R"("opponentName":"Sis","won":true,"ratingBefore":1000,"ratingAfter":1016}]})";

// Drives the replay screen by taps and keys, and reads back the screen's texts, its player and its
// board. A failed ASSERT inside `Watch` leaves only `Watch`, so the tests go on to check
// `Player()` themselves before they use it.
class ReplayTest : public MenuTest {
protected:
    // Signs in, opens the history and taps the first row's watch button, the server answering
    // `replay` for the match.
    void Watch(const ScriptedReply& replay) {
        // Both answers are scripted before sign-in, so they are in place whenever the menu or the
        // watch button asks for them. Tests with several cases call this once per case and close
        // the replay and the menu in between, because each call opens the menu again.
        server.Reply("GET", "/api/history", ScriptedReply{200, OneMatch});
        server.Reply("GET", "/api/matches/m1/replay", replay);
        SignIn(AccountProfile);
        OpenMenu("savaslar");
        // The row exists only once the history answer has arrived, so the tap on it has to wait
        // for that and for a frame after it.
        ASSERT_TRUE(StepUntilIdle());
        host.Step(Frame);
        Tap("MenuPanel/HistoryList/Match0/Watch");
        ASSERT_TRUE(StepUntilIdle());
        host.Step(Frame);
        host.Step(Frame);
    }
    // Sends the replay as JSON text, so the screen has to read it as it would a server's answer,
    // including whatever a test changed in it beforehand.
    void Watch(const Wire::MatchReplay& replay) { Watch(ScriptedReply{200, Wire::Json::Write(replay)}); }
    ReplayScreen& Screen() { return view->Parts().Replay; }
    // The board shows the player's position once it has caught up, a frame or two later.
    bool BoardShowsThePlayersState() {
        // Compares the board with the player's current battle, not with the recorded end. A match
        // here means only that the drawing kept up; whether the replay ended correctly is checked
        // separately.
        host.Step(Frame);
        host.Step(Frame);
        const BattleScene::BattleView* board = Screen().Board();
        return board != nullptr && board->Model().has_value() &&
               board->FingerprintMatches(StateFingerprint(Screen().Player()->Battle()));
    }
    // `button` is the last part of the element's path under the controls. The frame after the tap
    // lets the screen act on it before the test looks.
    void Press(const char* button) {
        Tap(std::string("ReplayScreen/Controls/") + button);
        host.Step(Frame);
    }
};

TEST_F(ReplayTest, StepsForwardAndBackOnTheBoardAndPlaysToTheResult) {
    const Wire::MatchReplay replay = Replay::Testing::PlannedReplay();
    Watch(replay);
    ASSERT_TRUE(Screen().IsOpen());
    ASSERT_NE(Screen().Player(), nullptr);
    EXPECT_FALSE(Shows("MenuPanel")) << "the board shows in place of the menu";
    EXPECT_EQ(TextAt("ReplayScreen/Controls/Status"), "Hamle 0 / " + std::to_string(replay.commands.size()));

    // `seen[i]` is the state after i commands, with the start at index 0. After three steps
    // forward and one back, the player must therefore be at `seen[2]` again.
    std::vector<std::string> seen{StateFingerprint(Screen().Player()->Battle())};
    for (int i = 0; i < 3; ++i) {
        Press("Forward");
        seen.push_back(StateFingerprint(Screen().Player()->Battle()));
    }
    EXPECT_EQ(Screen().Player()->Position(), 3u);
    EXPECT_TRUE(BoardShowsThePlayersState());

    // Back replays from the start to the previous command, on a fresh board.
    const BattleScene::BattleView* before = Screen().Board();
    Press("Back");
    EXPECT_EQ(Screen().Player()->Position(), 2u);
    EXPECT_EQ(StateFingerprint(Screen().Player()->Battle()), seen[2]);
    EXPECT_NE(Screen().Board(), before);
    EXPECT_TRUE(BoardShowsThePlayersState());
    // From position 2 the first two presses lead to 1 and 0; the third has nothing left to take
    // back and must leave the position at 0.
    Press("Back");
    Press("Back");
    Press("Back");
    EXPECT_EQ(Screen().Player()->Position(), 0u) << "no further back than the start";

    // Playing at 4× takes a command every 0.2 s until the end, then shows the result.
    Press("Speed");
    Press("Speed");
    EXPECT_EQ(Screen().Speed(), 4);
    Press("Play");
    EXPECT_EQ(TextAt("ReplayScreen/Controls/Play/Label"), "DURAKLAT");
    // No taps here: the passing frames alone must carry the replay to its end.
    ASSERT_TRUE(StepUntil([&] { return Screen().Player()->AtEnd(); }));
    // One more frame after the last command, in which the screen notices the end and stops
    // playing.
    host.Step(Frame);
    EXPECT_FALSE(Screen().Playing());
    EXPECT_TRUE(BoardShowsThePlayersState());
    EXPECT_EQ(StateFingerprint(Screen().Player()->Battle()), replay.fingerprint);
    // The watching player's side is `Player` in the replayed battle, so `PlayerWins` means the
    // watcher won.
    const bool yourSideWon = Screen().Player()->Battle().Outcome() == Core::BattleOutcome::PlayerWins;
    EXPECT_EQ(TextAt("ReplayScreen/ResultCard/Result"), yourSideWon ? "GALİBİYET" : "MAĞLUBİYET");

    Key(Host::Key::Escape);
    EXPECT_FALSE(Screen().IsOpen());
    EXPECT_EQ(Screen().Board(), nullptr);
    EXPECT_TRUE(Shows("MenuPanel"));
}

// A match no blow decided ends where its record says: the result from the watching player's side
// and what ended it, also for a match left before its first move.
TEST_F(ReplayTest, ASurrenderedTimedOutOrAbandonedMatchPlaysToItsRecordedEnd) {
    // `commands` is how many moves were made before the match ended; `result` and `message` are
    // the texts expected on the two cards.
    struct Case {
        size_t commands;
        const char* reason;
        bool watcherWon;
        const char* result;
        const char* message;
    };
    const Case cases[] = {
        {6, Wire::EndingSurrender, false, "MAĞLUBİYET", ReplayScreen::YouSurrenderedText},
        {6, Wire::EndingSurrender, true, "GALİBİYET", ReplayScreen::TheySurrenderedText},
        {4, Wire::EndingTimeout, true, "GALİBİYET", ReplayScreen::TheyTimedOutText},
        {4, Wire::EndingTimeout, false, "MAĞLUBİYET", ReplayScreen::YouTimedOutText},
        {0, Wire::EndingAbandon, false, "MAĞLUBİYET", ReplayScreen::YouLeftText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + (c.watcherWon ? " won" : " lost"));
        Wire::MatchReplay replay = Replay::Testing::PlannedReplay(c.commands);
        const int32_t mine = replay.setup.yourTeam;
        // The ending names the winning team by number. Teams are 0 and 1, so `1 - mine` is the
        // opponent: a watcher on team 1 who lost gives winner 0.
        replay.ending = Wire::MatchEnding{c.reason, c.watcherWon ? mine : 1 - mine};
        Watch(replay);
        ASSERT_NE(Screen().Player(), nullptr);
        // Looks for an overlay text that begins with "SIRA ". The board is fetched on each call
        // because stepping may replace it, and a missing board counts as naming no turn.
        const auto namesATurn = [this] {
            const BattleScene::BattleView* board = Screen().Board();
            return board != nullptr && std::any_of(board->OverlayItems().begin(), board->OverlayItems().end(),
                                                   [](const auto& item) { return item.Text.rfind("SIRA ", 0) == 0; });
        };
        // Checks come before each press, so six commands are checked at positions 0 to 5. With no
        // commands the loop is skipped and the result must show as soon as the replay opens.
        for (size_t i = 0; i < c.commands; ++i) {
            EXPECT_FALSE(Shows("ReplayScreen/ResultCard")) << "nothing is said before the end";
            EXPECT_TRUE(namesATurn()) << "mid-match the band names the side to act";
            Press("Forward");
        }
        EXPECT_EQ(TextAt("ReplayScreen/Controls/Status"),
                  "Hamle " + std::to_string(c.commands) + " / " + std::to_string(c.commands));
        EXPECT_EQ(TextAt("ReplayScreen/ResultCard/Result"), c.result);
        EXPECT_EQ(TextAt("ReplayScreen/MessageCard/ReplayNotice"), c.message);
        host.Step(Frame);
        // Without this, a missing board would also satisfy the next expectation, since
        // `namesATurn` is false for it.
        ASSERT_NE(Screen().Board(), nullptr);
        EXPECT_FALSE(namesATurn()) << "no turn to take at the end";
        Press("Close");
        Tap("MenuPanel/Close");
        host.Step(Frame);
    }
}

TEST_F(ReplayTest, ACorruptedListSaysSoInsteadOfAResult) {
    struct Case {
        const char* name;
        void (*spoil)(Wire::MatchReplay&);
    };
    // The first case leaves every command playable and changes only the recorded fingerprint, so
    // just the comparison at the end can fail. The second names an unknown unit in the third
    // command, which needs a list of at least three. Both must lead to the same text.
    const Case cases[] = {
        {"another end", [](Wire::MatchReplay& r) { r.fingerprint = "r9|t-|"; }},
        {"a refused command", [](Wire::MatchReplay& r) { r.commands[2].unitId = "kimse"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wire::MatchReplay replay = Replay::Testing::PlannedReplay(8);
        c.spoil(replay);
        Watch(replay);
        ASSERT_NE(Screen().Player(), nullptr);
        EXPECT_FALSE(Shows("ReplayScreen/ResultCard")) << "nothing is said before the end";
        for (size_t i = 0; i < replay.commands.size(); ++i) {
            Press("Forward");
        }
        EXPECT_EQ(TextAt("ReplayScreen/ResultCard/Result"), ReplayScreen::BrokenText);
        EXPECT_EQ(TextAt("ReplayScreen/MessageCard/ReplayNotice"), ReplayScreen::BrokenDetail);
        Press("Close");
        EXPECT_FALSE(Screen().IsOpen());
        Tap("MenuPanel/Close");
        host.Step(Frame);
    }
}

TEST_F(ReplayTest, AnAnswerThatIsNoReplayOrAnUnknownMatchShowsTheTextAndNoBoard) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        const char* message;
    };
    // The first two answers have status 200 and are turned down while being read, the second for
    // its width of 100000. The last two are refusals, whose `error` text must be shown word for
    // word.
    const Case cases[] = {
        {"commands not a list", ScriptedReply{200, R"({"matchId":"m1","commands":"bozuk"})"},
         "Sunucudan beklenmeyen cevap geldi."},
        {"a field too large", ScriptedReply{200, R"({"matchId":"m1","setup":{"width":100000,"height":8}})"},
         "Savaş alanı çok geniş."},
        {"unknown match", ScriptedReply{404, R"({"error":"Maç kaydı bulunamadı."})"}, "Maç kaydı bulunamadı."},
        {"another player's", ScriptedReply{403, R"({"error":"Bu maçın kaydını yalnızca oynayanlar izleyebilir."})"},
         "Bu maçın kaydını yalnızca oynayanlar izleyebilir."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watch(c.reply);
        EXPECT_TRUE(Screen().IsOpen());
        EXPECT_EQ(Screen().Player(), nullptr);
        EXPECT_EQ(Screen().Board(), nullptr);
        EXPECT_EQ(TextAt("ReplayScreen/MessageCard/ReplayNotice"), c.message);
        // With neither player nor board, these buttons have nothing to act on; the screen must
        // take the presses and still close normally.
        Press("Forward");
        Press("Back");
        Press("Play");
        Press("Export");
        Press("Close");
        EXPECT_FALSE(Screen().IsOpen());
        Tap("MenuPanel/Close");
        host.Step(Frame);
    }
}

TEST_F(ReplayTest, TheShownReplayIsExportedToThePreferenceFolder) {
    Wire::MatchReplay replay = Replay::Testing::PlannedReplay(6);
    // The id in the replay's body differs from the `m1` asked for, and the file is named after the
    // body's. Slashes, dots and the letters ı and ş are dropped, which leaves `m1dar`.
    replay.matchId = "m1/../../dışarı";
    Watch(replay);
    Press("Export");
    const std::filesystem::path path = ReplayScreen::ExportPath(store.Path().parent_path(), replay.matchId);
    EXPECT_EQ(path.filename(), "tekrar-m1dar.json") << "only the id's plain letters name the file";
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const auto written = Wire::Json::Read<Wire::MatchReplay>(text.str());
    ASSERT_TRUE(written);
    // Comparing the JSON of both covers all the fields that are written, including the full id,
    // which is shortened only in the file's name.
    EXPECT_EQ(Wire::Json::Write(*written), Wire::Json::Write(replay));
    EXPECT_EQ(TextAt("ReplayScreen/MessageCard/ReplayNotice"), "Kayıt dışa aktarıldı: tekrar-m1dar.json");
}

} // namespace
} // namespace Quorvane::App::Testing
