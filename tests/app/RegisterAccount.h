#pragma once

// An account made on a game server before the game signs in, as another device would have.

#include "gameclient/GameServer.h"
#include "host/net/HttpClient.h"
#include "tests/support/Waits.h"

#include <string>

namespace Quorvane::App::Testing {

// Registers the account on the server through a client of its own, as another device would have,
// before the game signs in.
inline bool RegisterAccount(const std::string& origin, const std::string& user,
                            const std::string& password = "gizli123") {
    Host::HttpClient http;
    Server::GameServer client(http, origin);
    bool done = false, ok = false;
    client.Register(user, "", password, [&](bool success, const std::string&) {
        done = true;
        ok = success;
    });
    return Quorvane::Testing::StepUntil([&http] { http.Step(); }, [&done] { return done; }) && ok;
}

} // namespace Quorvane::App::Testing
