#include "gameserver/Bodies.h"

#include "gameserver/ApiError.h"

#include <limits>

namespace Quorvane::GameServer {

using nlohmann::json;

namespace {

[[noreturn]] void Refuse() { throw ApiError(400, Texts::BadRequest); }

// Measures the nesting of arrays and objects before the parser sees the text, so a body of
// thousands of brackets is refused without building anything.
bool NestsWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Typed access to the keys of one JSON object.
class Fields {
public:
    explicit Fields(const json& object) : _object(object) {}

    std::string String(const char* key) const {
        const json* value = Find(key);
        if (value == nullptr) {
            return {};
        }
        if (!value->is_string()) {
            Refuse();
        }
        return value->get<std::string>();
    }

    int32_t Int(const char* key) const {
        const json* value = Find(key);
        if (value == nullptr) {
            return 0;
        }
        return ToInt(*value);
    }

    bool Bool(const char* key) const {
        const json* value = Find(key);
        if (value == nullptr) {
            return false;
        }
        if (!value->is_boolean()) {
            Refuse();
        }
        return value->get<bool>();
    }

    const json& Array(const char* key) const {
        static const json empty = json::array();
        const json* value = Find(key);
        if (value == nullptr) {
            return empty;
        }
        if (!value->is_array()) {
            Refuse();
        }
        return *value;
    }

    std::vector<std::string> Strings(const char* key) const {
        std::vector<std::string> texts;
        for (const json& item : Array(key)) {
            if (!item.is_string()) {
                Refuse();
            }
            texts.push_back(item.get<std::string>());
        }
        return texts;
    }

private:
    const json* Find(const char* key) const {
        const auto it = _object.find(key);
        if (it == _object.end() || it->is_null()) {
            return nullptr;
        }
        return &*it;
    }

    static int32_t ToInt(const json& value) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<uint64_t>();
            if (number > uint64_t(std::numeric_limits<int32_t>::max())) {
                Refuse();
            }
            return int32_t(number);
        }
        if (!value.is_number_integer()) {
            Refuse();
        }
        const auto number = value.get<int64_t>();
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
            Refuse();
        }
        return int32_t(number);
    }

    const json& _object;
};

Fields Read(std::string_view body, json& holder) {
    holder = ReadJsonObject(body);
    return Fields(holder);
}

} // namespace

json ReadJsonObject(std::string_view body) {
    if (!NestsWithin(body, MaxJsonDepth)) {
        Refuse();
    }
    json value = json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        Refuse();
    }
    return value;
}

RegisterBody ReadRegisterBody(std::string_view body) {
    json holder;
    const Fields f = Read(body, holder);
    return {f.String("userName"), f.String("email"), f.String("password")};
}

LoginBody ReadLoginBody(std::string_view body) {
    json holder;
    const Fields f = Read(body, holder);
    return {f.String("userName"), f.String("password")};
}

ForgotBody ReadForgotBody(std::string_view body) {
    json holder;
    return {Read(body, holder).String("account")};
}

VerifyBody ReadVerifyBody(std::string_view body) {
    json holder;
    const Fields f = Read(body, holder);
    return {f.String("account"), f.String("code")};
}

ResetBody ReadResetBody(std::string_view body) {
    json holder;
    const Fields f = Read(body, holder);
    return {f.String("resetToken"), f.String("newPassword")};
}

NameBody ReadNameBody(std::string_view body) {
    json holder;
    return {Read(body, holder).String("displayName")};
}

EmailBody ReadEmailBody(std::string_view body) {
    json holder;
    return {Read(body, holder).String("email")};
}

PhoneBody ReadPhoneBody(std::string_view body) {
    json holder;
    return {Read(body, holder).String("phone")};
}

PasswordBody ReadPasswordBody(std::string_view body) {
    json holder;
    const Fields f = Read(body, holder);
    return {f.String("currentPassword"), f.String("newPassword")};
}

SynthesizeBody ReadSynthesizeBody(std::string_view body) {
    json holder;
    const Fields f = Read(body, holder);
    return {f.String("itemKey"), f.String("token")};
}

SetupBody ReadSetupBody(std::string_view body) {
    json holder;
    const Fields f = Read(body, holder);
    return {f.Strings("team"), f.Strings("loadoutLines")};
}

namespace {

// The kinds the client sends: 0 move, 1 attack, 2 wait. The battle rules would read any other
// value as a wait, which would let a transcript carry commands the client never sends.
constexpr int32_t HighestCommandKind = 2;

std::vector<CommandBody> ReadCommands(const Fields& f) {
    std::vector<CommandBody> commands;
    for (const json& item : f.Array("commands")) {
        if (!item.is_object()) {
            Refuse();
        }
        const Fields c(item);
        const int32_t kind = c.Int("kind");
        if (kind < 0 || kind > HighestCommandKind) {
            Refuse();
        }
        commands.push_back({kind, c.String("unitId"), c.Int("x"), c.Int("y"), c.String("targetId")});
    }
    return commands;
}

} // namespace

ReportBody ReadReportBody(std::string_view body) {
    json holder;
    const Fields f = Read(body, holder);
    ReportBody report;
    report.setupId = f.String("setupId");
    report.surrendered = f.Bool("surrendered");
    report.commands = ReadCommands(f);
    return report;
}

QueueBody ReadQueueBody(std::string_view body) {
    json holder;
    return {Read(body, holder).Strings("characters")};
}

CommandsBody ReadCommandsBody(std::string_view body) {
    json holder;
    const Fields f = Read(body, holder);
    return {f.Int("since"), ReadCommands(f)};
}

FriendRequestBody ReadFriendRequestBody(std::string_view body) {
    json holder;
    return {Read(body, holder).String("userName")};
}

} // namespace Quorvane::GameServer
