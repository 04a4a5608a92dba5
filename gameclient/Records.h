#pragma once

// The game speaks the wire records it shares with the game server; under the client's namespace
// they keep the names the screens use (`Server::Profile`).

#include "wire/AccountRecords.h"
#include "wire/EconomyRecords.h"
#include "wire/MatchRecords.h"
#include "wire/SocialRecords.h"

namespace Quorvane::Server {
using namespace Wire;
} // namespace Quorvane::Server
