#pragma once

// The reference game server running inside the test's process on a free port of 127.0.0.1, with a
// fresh data folder and fast password hashing; stopped and its folder removed with the object.

#include "foundation/Random.h"
#include "gameserver/App.h"
#include "gameserver/Crypto.h"
#include "gameserver/Settings.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace Quorvane::App::Testing {

class ReferenceServer {
public:
    // `seed` makes the server's draws (boxes, forge outcomes) the same on every run.
    explicit ReferenceServer(std::optional<uint64_t> seed = std::nullopt)
        : _dataDir(std::filesystem::temp_directory_path() / ("quorvane-app-server-" + Foundation::NewRandomIdHex())) {
        if (!GameServer::InitCrypto()) {
            throw std::runtime_error("the server's crypto library did not start");
        }
        GameServer::ServerSettings settings;
        settings.listenPort = 0;
        settings.dataDir = _dataDir.string();
        settings.threads = 2;
        settings.accessLog = false;
        settings.ratePerAddress = 100000;
        settings.registrationsPerAddress = 1000000;
        settings.hashQueuePerShare = 1000000;
        settings.ratePerToken = 100000;
        settings.passwordCost = GameServer::PasswordHashCost::Fast();
        settings.downloadsDir = (_dataDir / "indir").string();
        settings.seed = seed;
        _app = std::make_unique<GameServer::App>(settings);
        _app->Start();
    }
    ~ReferenceServer() {
        _app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_app->Port()); }

private:
    std::filesystem::path _dataDir;
    std::unique_ptr<GameServer::App> _app;
};

} // namespace Quorvane::App::Testing
