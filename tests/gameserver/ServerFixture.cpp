/*
 * Runs an App inside the test process on a port the system picks, and gives tests short request
 * helpers around it. SetUp chooses the data folder and database once, while StartServer builds the
 * App and its client, so Restart can repeat that second half over the same stored data. The
 * fixture's requests go through that one client and come back through ToReply as a status, the raw
 * text and parsed JSON. ConcurrentPosts stands apart from the fixture and needs only port numbers.
 */
#include "tests/gameserver/ServerFixture.h"

#include "foundation/Random.h"
#include "gameserver/Crypto.h"

#include <algorithm>
#include <fstream>
#include <latch>
#include <sstream>
#include <thread>

namespace Quorvane::GameServer::Testing {

std::vector<int> ConcurrentPosts(const std::vector<uint16_t>& ports, int count, const std::string& path,
                                 const std::string& body, const std::string& token) {
    return ConcurrentPosts(
        ports, count, path, [&body](int) { return body; }, token);
}

std::vector<int> ConcurrentPosts(const std::vector<uint16_t>& ports, int count, const std::string& path,
                                 const std::function<std::string(int)>& bodyOf, const std::string& token) {
    return ConcurrentPosts(ports, count, path, bodyOf, Bearer(token));
}

std::vector<int> ConcurrentPosts(const std::vector<uint16_t>& ports, int count, const std::string& path,
                                 const std::function<std::string(int)>& bodyOf, const httplib::Headers& headers) {
    // Element i belongs to request i alone, so the threads write their results without a lock.
    std::vector<int> statuses(size_t(count), 0);
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (int i = 0; i < count; ++i) {
        // With two ports, requests 0, 2, 4 go to the first and 1, 3, 5 to the second. An empty
        // `ports` would make this a modulo by zero.
        clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", ports[size_t(i) % ports.size()]));
        clients.back()->set_read_timeout(120);
    }
    // Every thread has its client ready before any request leaves, so they arrive together.
    std::latch start(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // bodyOf runs here, on the request threads, so it must bear being called from several
            // at once.
            const auto result = clients[size_t(i)]->Post(path, headers, bodyOf(i), "application/json");
            statuses[size_t(i)] = result ? result->status : 0;
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    return statuses;
}

void ServerFixture::SetUp() {
    ASSERT_TRUE(InitCrypto());
    _dataDir = std::filesystem::temp_directory_path() / ("quorvane-test-" + Foundation::NewRandomIdHex());
    if (!TestPostgresServer().empty()) {
        // Made here and not in StartServer, so that a restart finds the same database again.
        _database = std::make_unique<ScratchDatabase>();
    }
    StartServer();
}

void ServerFixture::TearDown() {
    // The client and the App go before the database is dropped and the folder deleted, as the App
    // works on both.
    _client.reset();
    _app.reset();
    _database.reset();
    // With an error code remove_all does not throw, so a leftover file cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(_dataDir, ignored);
}

void ServerFixture::StartServer() {
    ServerSettings settings;
    // Port 0 lets the system choose; the real number is known only after Start, which is why the
    // client is built last.
    settings.listenPort = 0;
    settings.dataDir = _dataDir.string();
    settings.database = _database ? _database->Url() : "";
    settings.threads = 2;
    settings.accessLog = false;
    settings.ratePerAddress = 100000;
    settings.registrationsPerAddress = 1000000;
    settings.ratePerToken = 100000;
    settings.passwordCost = PasswordHashCost::Fast();
    settings.downloadsDir = (_dataDir / "indir").string();
    AppOverrides overrides;
    overrides.clock = &_clock;
    auto random = std::make_unique<ScriptedRandom>();
    // The App takes over the source and this pointer only observes it. A restart makes a new one,
    // so values still queued are lost.
    _random = random.get();
    overrides.random = std::move(random);
    _app = std::make_unique<App>(settings, std::move(overrides));
    _app->Start();
    _client = std::make_unique<httplib::Client>("127.0.0.1", _app->Port());
    _client->set_read_timeout(10, 0);
}

void ServerFixture::Restart() {
    // The old App must be gone before a new one opens the same data. _clock is left alone, so time
    // carries on across the restart.
    _client.reset();
    _app.reset();
    StartServer();
}

Reply ToReply(const httplib::Result& result) {
    Reply reply;
    if (!result) {
        return reply;
    }
    reply.status = result->status;
    reply.text = result->body;
    // With exceptions off, text that is not JSON becomes a discarded value instead of a throw, and
    // Reply::Error then gives an empty string.
    reply.body = nlohmann::json::parse(result->body, nullptr, false);
    return reply;
}

httplib::Headers Bearer(const std::string& token) {
    return token.empty() ? httplib::Headers{} : httplib::Headers{{"Authorization", "Bearer " + token}};
}

Reply ServerFixture::Post(const std::string& path, const std::string& body, const std::string& token) {
    return ToReply(_client->Post(path.c_str(), Bearer(token), body, "application/json"));
}

Reply ServerFixture::Keyed(const std::string& method, const std::string& path, const std::string& body,
                           const std::string& token, const std::string& key) {
    httplib::Headers headers = Bearer(token);
    headers.emplace("Idempotency-Key", key);
    // Only DELETE is told apart, and it sends no body; every other method name goes out as a POST.
    if (method == "DELETE") {
        return ToReply(_client->Delete(path.c_str(), headers));
    }
    return ToReply(_client->Post(path.c_str(), headers, body, "application/json"));
}

Reply ServerFixture::Get(const std::string& path, const std::string& token) {
    return ToReply(_client->Get(path.c_str(), Bearer(token)));
}

std::string ServerFixture::Register(const std::string& userName, const std::string& email,
                                    const std::string& password) {
    const nlohmann::json body = {{"userName", userName}, {"email", email}, {"password", password}};
    const Reply reply = Post("/api/auth/register", body.dump());
    EXPECT_EQ(reply.status, 200) << reply.text;
    // A refusal that is a JSON object without a token yields an empty string, for which Bearer
    // sends no header.
    return reply.body.value("token", "");
}

nlohmann::json ServerFixture::Profile(const std::string& token) {
    const Reply reply = Get("/api/player/profile", token);
    EXPECT_EQ(reply.status, 200) << reply.text;
    return reply.body;
}

std::vector<std::string> ServerFixture::Outbox() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(_dataDir / "outbox")) {
        if (entry.path().extension() == ".eml") {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no set order; sorting by path puts the oldest first as far as the
    // file names sort by time.
    std::sort(files.begin(), files.end());
    std::vector<std::string> texts;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
    }
    return texts;
}

} // namespace Quorvane::GameServer::Testing
