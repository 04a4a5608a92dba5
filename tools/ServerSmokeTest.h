#pragma once

#include "gameclient/GameServer.h"
#include "host/app/Component.h"
#include "host/net/HttpClient.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace Quorvane::Tools {

// The smoke test's account details. They are settings, not part of the program: the defaults
// below apply unless the settings file names others.
struct SmokeTestSettings {
    std::string Password = "KorbaPulsu4817";
    std::string RefusedPassword = "tamamenHatalidir";
    std::string EmailDomain = "example.com";

    // The keys "netcheckPassword", "netcheckRefusedPassword" and "netcheckEmailDomain" of a JSON
    // settings file; a missing or unreadable file, or a missing key, keeps the default.
    static SmokeTestSettings Load(const std::filesystem::path& settingsFile);
};

// "-netcheck" registers a fresh account on the game server, signs in with it, checks that a wrong
// password is refused, logs each step and quits (exit code 1 at the first failure). Without the
// argument it does nothing. It speaks through its own server client on the shell's HTTP
// transport, which the shell steps every frame.
class ServerSmokeTest : public Host::Component {
public:
    ServerSmokeTest(Host::HttpClient& http, std::string origin, SmokeTestSettings settings);

    void Start() override;

    // "duman" and the last digits of the current UTC time in 100-nanosecond ticks since year 1.
    static std::string UserNameAt(std::chrono::system_clock::time_point now);

private:
    Host::Routine Run();
    void Finish(bool passed);

    Host::HttpClient& _http;
    std::string _origin;
    SmokeTestSettings _settings;
    std::unique_ptr<Server::GameServer> _server;
};

} // namespace Quorvane::Tools
