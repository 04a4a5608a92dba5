#pragma once

// Wire records of sign-in, password recovery, the profile and account changes. Field names are
// the wire keys; each record lists its keys once, in wire order, for reading and writing. The game
// writes the requests and reads the answers with them, the game server the other way round.

#include "wire/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Quorvane::Wire {

// Body of a failed request.
struct ErrorPayload {
    std::string error;
    // The key is a string literal separate from the member pointer, so renaming the member alone
    // leaves the wire unchanged, while editing the literal breaks the other side.
    static constexpr auto JsonFields() { return std::tuple{Json::Key("error", &ErrorPayload::error)}; }
};

// Answer of a request that has nothing else to say.
struct OkPayload {
    // Starts true, so a default-constructed answer already reports success.
    bool ok = true;
    static constexpr auto JsonFields() { return std::tuple{Json::Key("ok", &OkPayload::ok)}; }
};

// Unlike in LoginPayload, the user name and the e-mail travel under separate keys here.
struct RegisterPayload {
    std::string userName;
    std::string email;
    std::string password;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("userName", &RegisterPayload::userName),
                          Json::Key("email", &RegisterPayload::email),
                          Json::Key("password", &RegisterPayload::password)};
    }
};

struct LoginPayload {
    // The key stays "userName" even when the value is an e-mail, so the reader has to tell the two
    // apart.
    std::string userName; // a user name or an e-mail
    std::string password;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("userName", &LoginPayload::userName),
                          Json::Key("password", &LoginPayload::password)};
    }
};

// Answer of register and sign-in.
struct AuthPayload {
    std::string token;
    std::string playerId;
    std::string displayName;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("token", &AuthPayload::token), Json::Key("playerId", &AuthPayload::playerId),
                          Json::Key("displayName", &AuthPayload::displayName)};
    }
};

// An entry of Profile::items. The list is a vector rather than a map, so it keeps its order and
// the type does not stop a key from appearing twice.
struct ItemCount {
    std::string key; // an item key, e.g. "w_plazma@2"
    int32_t count = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("key", &ItemCount::key), Json::Key("count", &ItemCount::count)};
    }
};

// The server's picture of the player, read by every screen.
struct Profile {
    // Numbers here are int32_t, and the matching ReadValue refuses a value outside that range
    // instead of truncating it.
    int32_t izotop = 0;
    std::string playerId;
    std::string displayName;
    int32_t credits = 0; // shown as "elmas"
    std::string userName;
    std::string email;
    bool emailVerified = false;
    std::string phone;
    std::string playerCode;
    std::vector<ItemCount> items;
    // The optional keeps two cases apart: no list lifts the restriction, while a list that is
    // present but empty means no character is usable. Replacing it with a plain vector would merge
    // them and turn "everything" into "nothing".
    std::optional<std::vector<std::string>> unlockedCharacters; // none: every character usable
    std::optional<std::vector<std::string>> ownedItems;         // none: every item owned
    int32_t seasonNumber = 0;
    int32_t rating = 0; // "sinyal"
    std::string league;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t pointsToNextLeague = 0;
    // The same kind of data is sent back in SetupPayload, where the team's key is "team" rather
    // than "selectedTeam"; "loadoutLines" is spelled alike in both.
    std::vector<std::string> selectedTeam;
    std::vector<std::string> loadoutLines;
    // Each element is one string, so a line such as "Name=3" must be split at the equals sign and
    // its count parsed by whoever uses it; the JSON layer does not check that part.
    std::vector<std::string> fragmentLines; // "Name=count"
    int32_t fragmentsNeeded = 0;
    int32_t dailyStreak = 0;
    bool dailyClaimed = false;

    // The entries follow the declaration order above. Keep a new member at the same place in both
    // lists, so that the two can be compared line by line.
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("izotop", &Profile::izotop),
                          Json::Key("playerId", &Profile::playerId),
                          Json::Key("displayName", &Profile::displayName),
                          Json::Key("credits", &Profile::credits),
                          Json::Key("userName", &Profile::userName),
                          Json::Key("email", &Profile::email),
                          Json::Key("emailVerified", &Profile::emailVerified),
                          Json::Key("phone", &Profile::phone),
                          Json::Key("playerCode", &Profile::playerCode),
                          Json::Key("items", &Profile::items),
                          Json::Key("unlockedCharacters", &Profile::unlockedCharacters),
                          Json::Key("ownedItems", &Profile::ownedItems),
                          Json::Key("seasonNumber", &Profile::seasonNumber),
                          Json::Key("rating", &Profile::rating),
                          Json::Key("league", &Profile::league),
                          Json::Key("wins", &Profile::wins),
                          Json::Key("losses", &Profile::losses),
                          Json::Key("pointsToNextLeague", &Profile::pointsToNextLeague),
                          Json::Key("selectedTeam", &Profile::selectedTeam),
                          Json::Key("loadoutLines", &Profile::loadoutLines),
                          Json::Key("fragmentLines", &Profile::fragmentLines),
                          Json::Key("fragmentsNeeded", &Profile::fragmentsNeeded),
                          Json::Key("dailyStreak", &Profile::dailyStreak),
                          Json::Key("dailyClaimed", &Profile::dailyClaimed)};
    }
};

struct NamePayload {
    std::string displayName;
    static constexpr auto JsonFields() { return std::tuple{Json::Key("displayName", &NamePayload::displayName)}; }
};

// The current password proves the change is the player's own: whoever holds only a stolen token
// cannot move the account's reset codes to an address of theirs.
struct EmailPayload {
    std::string email;
    std::string currentPassword;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("email", &EmailPayload::email),
                          Json::Key("currentPassword", &EmailPayload::currentPassword)};
    }
};

struct PhonePayload {
    std::string phone;
    static constexpr auto JsonFields() { return std::tuple{Json::Key("phone", &PhonePayload::phone)}; }
};

// Both passwords go in one body, so the current one can be checked in the same request that sets
// the new one.
struct PasswordPayload {
    std::string currentPassword;
    std::string newPassword;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("currentPassword", &PasswordPayload::currentPassword),
                          Json::Key("newPassword", &PasswordPayload::newPassword)};
    }
};

struct ForgotPayload {
    std::string account; // a user name or an e-mail
    static constexpr auto JsonFields() { return std::tuple{Json::Key("account", &ForgotPayload::account)}; }
};

// `account` has the same key as in ForgotPayload; `code` is a string, which keeps leading zeros:
// "004217" would become 4217 as a number.
struct VerifyPayload {
    std::string account;
    std::string code;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("account", &VerifyPayload::account), Json::Key("code", &VerifyPayload::code)};
    }
};

// The token handed out here has the same key in ResetPayload, which names no account of its own.
struct VerifyResponse {
    std::string resetToken;
    static constexpr auto JsonFields() { return std::tuple{Json::Key("resetToken", &VerifyResponse::resetToken)}; }
};

// Stands apart from PasswordPayload because it carries a reset token in place of the current
// password.
struct ResetPayload {
    std::string resetToken;
    std::string newPassword;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("resetToken", &ResetPayload::resetToken),
                          Json::Key("newPassword", &ResetPayload::newPassword)};
    }
};

} // namespace Quorvane::Wire
