#pragma once

// Starts the server from command-line arguments, as the process would read them, on 127.0.0.1 at
// a free port with a fresh data folder, and stops it at the end of the test.

#include "foundation/Random.h"
#include "gameserver/App.h"
#include "gameserver/Crypto.h"
#include "gameserver/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Quorvane::GameServer::Testing {

class TransportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitCrypto());
        _dataDir = std::filesystem::temp_directory_path() / ("quorvane-transport-" + Foundation::NewRandomIdHex());
        std::filesystem::create_directories(_dataDir);
    }
    void TearDown() override {
        _app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }

    void Start(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--data-dir", _dataDir.string(), "--listen", "127.0.0.1:0", "--quiet"});
        const SettingsParse parse = ParseSettings(arguments, {});
        ASSERT_TRUE(parse.settings.has_value()) << parse.error;
        ServerSettings settings = *parse.settings;
        settings.passwordCost = PasswordHashCost::Fast();
        _app = std::make_unique<App>(settings);
        _app->Start();
    }

    std::filesystem::path _dataDir;
    std::unique_ptr<App> _app;
};

} // namespace Quorvane::GameServer::Testing
