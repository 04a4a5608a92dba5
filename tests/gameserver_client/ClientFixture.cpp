/*
 * Carries a client operation from start to finish: Run starts it with a recording completion,
 * Settle pumps the network until that completion has run and nothing is in flight, and the outcome
 * goes back to the test. The client's life is nested inside the server's, created after it and
 * destroyed before it.
 */
#include "tests/gameserver_client/ClientFixture.h"

namespace Quorvane::GameServer::Testing {

std::vector<std::string> KeysIn(const nlohmann::ordered_json& answer) {
    std::vector<std::string> keys;
    if (answer.is_object()) {
        for (const auto& item : answer.items()) {
            keys.push_back(item.key());
        }
    }
    return keys;
}

void ClientFixture::SetUp() {
    ServerFixture::SetUp();
    // The base SetUp has to come first, since the address needs the running server's port.
    _game = std::make_unique<Client>(_http, "http://127.0.0.1:" + std::to_string(_app->Port()));
}

void ClientFixture::TearDown() {
    _game.reset();
    ServerFixture::TearDown();
}

void ClientFixture::Settle(const int& calls) {
    // Bounded: a completion that never comes fails the test instead of hanging it.
    ASSERT_TRUE(Quorvane::Testing::PumpUntil(_http, [&calls] { return calls > 0; })) << "no completion";
    // Waiting for idle also lets a second completion arrive and be counted while the caller's
    // outcome still exists.
    ASSERT_TRUE(Quorvane::Testing::PumpUntilIdle(_http)) << "requests left in flight";
    EXPECT_EQ(calls, 1) << "a completion runs once";
}

Outcome ClientFixture::Run(const std::function<void(Server::Done)>& start) {
    Outcome outcome;
    start([&outcome](bool ok, const std::string& error) {
        ++outcome.calls;
        outcome.ok = ok;
        outcome.error = error;
    });
    Settle(outcome.calls);
    return outcome;
}

void ClientFixture::RegisterAndLoad(const std::string& userName, const std::string& email) {
    const Outcome registered = Run([&](auto done) { _game->Register(userName, email, "secret1", done); });
    ASSERT_TRUE(registered.ok) << registered.error;
    const Outcome loaded = Run([&](auto done) { _game->FetchProfile(done); });
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_TRUE(_game->Player().has_value());
}

} // namespace Quorvane::GameServer::Testing
