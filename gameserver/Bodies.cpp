#include "gameserver/Bodies.h"

#include "gameserver/ApiError.h"

#include <algorithm>

namespace Quorvane::GameServer {

namespace {

// The kinds the game sends: 0 move, 1 attack, 2 wait. The battle rules would read any other value
// as a wait, which would let a transcript carry commands the game never sends.
constexpr int32_t HighestCommandKind = 2;

bool KindsAreKnown(const std::vector<CommandBody>& commands) {
    return std::all_of(commands.begin(), commands.end(),
                       [](const CommandBody& c) { return c.kind >= 0 && c.kind <= HighestCommandKind; });
}

} // namespace

template <class Body>
Body ReadBody(std::string_view text) {
    auto body = Wire::Json::Read<Body>(text, Wire::Json::Strict);
    if (!body) {
        throw ApiError(400, Texts::BadRequest);
    }
    if constexpr (requires { body->commands; }) {
        if (!KindsAreKnown(body->commands)) {
            throw ApiError(400, Texts::BadRequest);
        }
    }
    return std::move(*body);
}

template RegisterBody ReadBody(std::string_view);
template LoginBody ReadBody(std::string_view);
template ForgotBody ReadBody(std::string_view);
template VerifyBody ReadBody(std::string_view);
template ResetBody ReadBody(std::string_view);
template NameBody ReadBody(std::string_view);
template EmailBody ReadBody(std::string_view);
template PhoneBody ReadBody(std::string_view);
template PasswordBody ReadBody(std::string_view);
template SynthesizeBody ReadBody(std::string_view);
template SetupBody ReadBody(std::string_view);
template ReportBody ReadBody(std::string_view);
template QueueBody ReadBody(std::string_view);
template CommandsBody ReadBody(std::string_view);
template FriendRequestBody ReadBody(std::string_view);

} // namespace Quorvane::GameServer
