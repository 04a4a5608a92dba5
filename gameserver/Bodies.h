#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::GameServer {

// Readers of the request bodies. Each takes the raw body text and either returns the record or
// throws ApiError 400: the body is not one JSON object, nests deeper than `MaxJsonDepth`, or a
// key holds a value of the wrong type. A missing key reads as the empty value, as the client writes
// a field without a value as an empty string.

inline constexpr int MaxJsonDepth = 32;

nlohmann::json ReadJsonObject(std::string_view body);

struct RegisterBody {
    std::string userName, email, password;
};
struct LoginBody {
    std::string userName, password;
};
struct ForgotBody {
    std::string account;
};
struct VerifyBody {
    std::string account, code;
};
struct ResetBody {
    std::string resetToken, newPassword;
};
struct NameBody {
    std::string displayName;
};
struct EmailBody {
    std::string email;
};
struct PhoneBody {
    std::string phone;
};
struct PasswordBody {
    std::string currentPassword, newPassword;
};
struct SynthesizeBody {
    std::string itemKey, token;
};
struct SetupBody {
    std::vector<std::string> team, loadoutLines;
};
// One battle command as the client sends it (`CommandDto`).
struct CommandBody {
    int32_t kind = 0;
    std::string unitId;
    int32_t x = 0, y = 0;
    std::string targetId;
};
struct ReportBody {
    std::string setupId;
    std::vector<CommandBody> commands;
    bool surrendered = false;
};

struct QueueBody {
    std::vector<std::string> characters;
};
struct CommandsBody {
    int32_t since = 0;
    std::vector<CommandBody> commands;
};
struct FriendRequestBody {
    std::string userName;
};

RegisterBody ReadRegisterBody(std::string_view body);
LoginBody ReadLoginBody(std::string_view body);
ForgotBody ReadForgotBody(std::string_view body);
VerifyBody ReadVerifyBody(std::string_view body);
ResetBody ReadResetBody(std::string_view body);
NameBody ReadNameBody(std::string_view body);
EmailBody ReadEmailBody(std::string_view body);
PhoneBody ReadPhoneBody(std::string_view body);
PasswordBody ReadPasswordBody(std::string_view body);
SynthesizeBody ReadSynthesizeBody(std::string_view body);
SetupBody ReadSetupBody(std::string_view body);
ReportBody ReadReportBody(std::string_view body);
QueueBody ReadQueueBody(std::string_view body);
CommandsBody ReadCommandsBody(std::string_view body);
FriendRequestBody ReadFriendRequestBody(std::string_view body);

} // namespace Quorvane::GameServer
