// Two copies of the game's own server client play a whole match against the server, as two phones
// would: queue, find the match, read its setup, then send their planner's commands and poll.
#include "gameclient/GameServer.h"
#include "tests/gameserver/MatchServers.h"
#include "tests/gameserver/SoloPlayer.h"
#include "tests/support/LoopbackServer.h"

namespace Quorvane::GameServer::Testing {
namespace {

using Quorvane::Testing::PumpUntil;
using PvpClientTest = MatchServers;

// One phone: the client, the battle it built from the setup, and how far it has applied.
struct Phone {
    Phone(Host::HttpClient& http, uint16_t port) : client(http, "http://127.0.0.1:" + std::to_string(port)) {}

    Server::GameServer client;
    std::optional<Core::Battle> battle;
    // The number of commands the server's list held at the last state, sent with each poll and
    // send so that the answer starts after it.
    int32_t since = 0;
    int yourTeam = 0;
    int statesChecked = 0;
    bool over = false;
};

// Runs one client operation to its completion.
void Call(Host::HttpClient& http, const std::function<void(Server::Done)>& operation) {
    bool finished = false;
    bool ok = false;
    std::string error;
    operation([&](bool success, const std::string& text) {
        finished = true;
        ok = success;
        error = text;
    });
    // Pumping the client until the callback has run turns the asynchronous operation into a
    // blocking one. A failed assertion leaves Call, not the test that called it.
    ASSERT_TRUE(PumpUntil(http, [&] { return finished; }));
    ASSERT_TRUE(ok) << error;
}

// Writes the setup the client has parsed back into JSON, the form BattleFromSetup reads, so the
// battle is built from what the client understood of the answer.
nlohmann::json SetupJson(const Server::MatchSetup& setup) {
    nlohmann::json units = nlohmann::json::array();
    for (const Server::SetupUnit& u : *setup.units) {
        units.push_back({{"id", u.id},
                         {"name", u.name},
                         {"team", u.team},
                         {"x", u.x},
                         {"y", u.y},
                         {"attack", u.attack},
                         {"defense", u.defense},
                         {"speed", u.speed}});
    }
    return {{"width", setup.width}, {"height", setup.height}, {"blockedTiles", setup.blockedTiles}, {"units", units}};
}

// What the match flow does with a state: apply its commands, take the count, compare fingerprints.
void ApplyState(Phone& phone) {
    const Server::MatchState& state = *phone.client.State();
    ASSERT_TRUE(state.snapshot.has_value());
    for (const Server::CommandDto& c : state.commands) {
        Core::BattleCommandExtensions::Execute(*phone.battle,
                                               Core::BattleCommand::FromWire(c.kind, c.unitId, c.x, c.y, c.targetId));
    }
    // The count is taken after the commands have been executed, and the next poll asks from there,
    // so no command is executed twice. A state without new commands leaves the battle as it is and
    // is still compared.
    phone.since = state.snapshot->commandCount;
    ASSERT_EQ(state.snapshot->fingerprint, Core::BattleCommandExtensions::StateFingerprint(*phone.battle))
        << "after " << phone.since << " commands";
    ++phone.statesChecked;
    phone.over = state.over;
}

TEST_P(PvpClientTest, TwoGameClientsPlayAWholeMatchInStepWithTheServer) {
    Host::HttpClient http;
    std::vector<std::unique_ptr<Phone>> phones;
    const char* names[] = {"alper", "bora"};
    for (size_t i = 0; i < 2; ++i) {
        // On PostgreSQL the two phones talk to different servers; on SQLite `i % 1` puts both on
        // the only one.
        phones.push_back(std::make_unique<Phone>(http, _apps[i % _apps.size()]->Port()));
        Call(http, [&](Server::Done done) { phones[i]->client.Register(names[i], "", "secret1", done); });
        Call(http, [&](Server::Done done) {
            phones[i]->client.QueueForMatch({"NeonRay", "VoltEdge", "ByteHex"}, done);
        });
    }
    // This is a second loop because the match exists only once both phones have queued: asked in
    // the loop above, the first phone would find none.
    for (auto& phone : phones) {
        Call(http, [&](Server::Done done) { phone->client.FetchActiveMatch(done); });
        ASSERT_TRUE(phone->client.ActiveMatchId().has_value());
        Call(http, [&](Server::Done done) { phone->client.FetchMatchSetup(*phone->client.ActiveMatchId(), done); });
        phone->battle = BattleFromSetup(SetupJson(*phone->client.Setup2()));
        phone->yourTeam = phone->client.Setup2()->yourTeam;
    }
    const std::string matchId = *phones[0]->client.ActiveMatchId();
    EXPECT_EQ(*phones[1]->client.ActiveMatchId(), matchId);
    EXPECT_EQ(phones[0]->client.Setup2()->opponentName, "bora");

    // The bound turns a match that never ends into a failure at the assertion below the loop
    // instead of a hanging test.
    for (int step = 0; step < 3000 && !(phones[0]->over && phones[1]->over); ++step) {
        for (auto& phone : phones) {
            Call(http, [&](Server::Done done) { phone->client.PollMatch(matchId, phone->since, done); });
            ApplyState(*phone);
            Core::Battle& battle = *phone->battle;
            // The poll above has brought the other side's commands, so the board is current when
            // the turn is judged. A phone sends only while neither the server's state nor its own
            // board says the match has ended.
            if (!phone->over && battle.Outcome() == Core::BattleOutcome::Ongoing &&
                int(battle.CurrentTeam()) == phone->yourTeam) {
                // The planner plays on a copy. The phone's own battle changes in ApplyState, when
                // the server's answer returns the accepted commands; planning on the battle itself
                // would execute them twice.
                Core::Battle scratch = battle;
                std::vector<Server::CommandDto> commands;
                for (const Core::BattleCommand& c : PlayPlannedActivation(scratch, *scratch.CurrentUnit())) {
                    commands.push_back({int32_t(c.Kind), c.UnitId, c.X, c.Y, c.TargetId.value_or("")});
                }
                Call(http, [&](Server::Done done) {
                    phone->client.SendMatchCommands(matchId, phone->since, commands, done);
                });
                // The answer to a send is a state like that of a poll, and it brings back the
                // commands just sent.
                ApplyState(*phone);
            }
        }
    }
    ASSERT_TRUE(phones[0]->over && phones[1]->over);
    EXPECT_NE(phones[0]->battle->Outcome(), Core::BattleOutcome::Ongoing);
    EXPECT_NE(phones[0]->client.State()->youWon, phones[1]->client.State()->youWon);
    // Guards against a match that ends after a few states and so compares hardly any fingerprints.
    EXPECT_GT(phones[0]->statesChecked, 20);

    // The history the client reads names the same match.
    Call(http, [&](Server::Done done) { phones[1]->client.FetchHistory(done); });
    ASSERT_EQ(phones[1]->client.History()->size(), 1u);
    EXPECT_EQ(phones[1]->client.History()->front().matchId, matchId);
    EXPECT_EQ(phones[1]->client.History()->front().opponentName, "alper");
}

INSTANTIATE_TEST_SUITE_P(Stores, PvpClientTest, ::testing::ValuesIn(TestBackends()), BackendName);

} // namespace
} // namespace Quorvane::GameServer::Testing
