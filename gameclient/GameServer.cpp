/*
 * Turns game operations into HTTP requests and passes the answers through two callbacks: a parser
 * that fills a cache, then the caller's completion. Reads go through Get; writes go through
 * Delete, Post or the keyed PostOnce, and both POST forms meet in SendPost. Finish chooses between
 * the server's error text, the parser and plain success. Several writes wrap their completion so
 * that a fresh profile is requested before the caller hears of success. The token stored by
 * Authenticate is attached by Request to later calls, and Get and Delete refuse to send without
 * it. ReportSoloMatch needs the setup that StartSoloMatch leaves behind.
 */
#include "gameclient/GameServer.h"

#include "foundation/Random.h"
#include "gameclient/Decimal.h"

#include <algorithm>
#include <memory>

namespace Quorvane::Server {

namespace {

using Host::PercentEncode;

// Whether a profile's list holds `key`; a profile that leaves the list out holds everything.
bool Holds(const std::optional<std::vector<std::string>>& list, std::string_view key) {
    // An empty list is not a missing one: with no entries the search fails and the answer is
    // false.
    return !list || std::find(list->begin(), list->end(), key) != list->end();
}

// A caller may pass no completion. Invoking an empty std::function throws, so the test has to come
// first.
void Call(const Done& done, bool ok, std::string_view error) {
    if (done) {
        done(ok, std::string(error));
    }
}

// Every placeholder is one encoded path segment: an id from the server or a name from the
// player can never add segments, climb out of the path or start a query.
std::string Segment(const std::string& value) { return PercentEncode(value); }

} // namespace

GameServer::GameServer(Host::HttpClient& http, std::string origin, float timeoutSeconds)
    : _requests(http), _origin(std::move(origin)), _timeoutSeconds(timeoutSeconds) {}

// ---- Request routines -------------------------------------------------------------------------

Host::HttpRequest GameServer::Request(const char* method, const std::string& path, std::string body) const {
    Host::HttpRequest request;
    request.method = method;
    // The paths begin with a slash, so the origin is expected to end without one.
    request.url = _origin + path;
    request.body = std::move(body);
    request.timeoutSeconds = _timeoutSeconds;
    // The header is fixed when the request is built. A sign-out or a new token afterwards changes
    // neither this request nor its resends. Without a token no header is added, which lets
    // sign-up, login and the password reset use the same routine.
    if (IsSignedIn()) {
        request.headers.emplace_back("Authorization", "Bearer " + *_token);
    }
    return request;
}

// Expects an answer that arrived; callers deal with a lost connection first. The status is tested
// before the parser runs, so an error body cannot touch a cache. Without a parser any status below
// 400 is a success, whatever the body holds.
void GameServer::Finish(const Host::HttpResponse& response, const Done& done, const Parse& parse) const {
    if (response.status >= 400) {
        Call(done, false, ReadError(response.body, response.status));
    } else if (!parse || parse(response.body)) {
        Call(done, true, {});
    } else {
        Call(done, false, UnexpectedAnswerText);
    }
}

void GameServer::Get(const std::string& path, Done done, Parse parse) {
    // This refusal runs the completion inside the call and leaves the busy flag as it was.
    if (!IsSignedIn()) {
        Call(done, false, NotSignedInText);
        return;
    }
    _busy = true;
    _requests.Send(Request("GET", path, {}),
                   [this, done = std::move(done), parse = std::move(parse)](const Host::HttpResponse& response) {
                       // Cleared before the completion runs, because the completion may send a
                       // follow-up that sets the flag again. Clearing it afterwards would make
                       // that follow-up look idle.
                       _busy = false;
                       if (!response.connected) {
                           Call(done, false, GetUnreachableText);
                           return;
                       }
                       // Stored before Finish, so the completion can already read the status of
                       // its own answer.
                       _lastStatus = response.status;
                       Finish(response, done, parse);
                   });
}

// There is no sign-in check here, since login and the password reset run without a token. The
// single attempt means a lost answer is reported at once and not sent again.
void GameServer::Post(const std::string& path, std::string body, Done done, Parse parse, bool marksBusy) {
    Host::HttpRequest request = Request("POST", path, std::move(body));
    request.headers.emplace_back("Content-Type", "application/json");
    SendPost(std::move(request), 1, std::move(done), std::move(parse), marksBusy);
}

void GameServer::PostOnce(const std::string& path, std::string body, Done done, Parse parse) {
    Host::HttpRequest request = Request("POST", path, std::move(body));
    request.headers.emplace_back("Content-Type", "application/json");
    // The key is made here and not in SendPost, which calls itself for a resend: made there, it
    // would differ between attempts and the server could apply the write twice.
    request.headers.emplace_back("Idempotency-Key", Foundation::NewRandomIdHex());
    SendPost(std::move(request), WriteAttempts, std::move(done), std::move(parse), true);
}

// The count of attempts includes this one. A keyed write starts at 3 and goes on with 2 and 1
// while the connection fails; at 1 no copy is kept, so the next loss is reported as
// PostUnreachableText.
void GameServer::SendPost(Host::HttpRequest request, int attempts, Done done, Parse parse, bool marksBusy) {
    // Combined with the old value, so a background request does not clear the flag that another
    // request has set.
    _busy = _busy || marksBusy;
    // The copy must be taken before the request is moved into Send below. It carries the same
    // headers, the idempotency key among them.
    auto again = attempts > 1 ? std::optional(request) : std::nullopt;
    _requests.Send(std::move(request), [this, again = std::move(again), attempts, done = std::move(done),
                                        parse = std::move(parse), marksBusy](const Host::HttpResponse& response) {
        if (marksBusy) {
            _busy = false;
        }
        // Only a lost connection leads to a resend. A status such as 500 is an answer and goes to
        // Finish. The flag cleared above is set again by the nested call when this request marks
        // the client busy.
        if (!response.connected && again) {
            SendPost(*again, attempts - 1, done, parse, marksBusy);
            return;
        }
        if (!response.connected) {
            Call(done, false, PostUnreachableText);
            return;
        }
        Finish(response, done, parse);
    });
}

void GameServer::Delete(const std::string& path, Done done, Kind kind) {
    if (!IsSignedIn()) {
        Call(done, false, NotSignedInText);
        return;
    }
    Host::HttpRequest request = Request("DELETE", path, {});
    // Leaving the match queue uses the plain kind: one attempt and no key. Removing a friend or
    // cancelling a challenge gets a key and up to WriteAttempts sends.
    const bool once = kind == Kind::PlayersWrite;
    if (once) {
        request.headers.emplace_back("Idempotency-Key", Foundation::NewRandomIdHex());
    }
    SendDelete(std::move(request), once ? WriteAttempts : 1, std::move(done));
}

// Resends in the same way as SendPost, but leaves the busy flag alone and takes no parser. The
// answer's body is not read: connection and status alone decide the result.
void GameServer::SendDelete(Host::HttpRequest request, int attempts, Done done) {
    auto again = attempts > 1 ? std::optional(request) : std::nullopt;
    _requests.Send(std::move(request), [this, again = std::move(again), attempts,
                                        done = std::move(done)](const Host::HttpResponse& response) {
        if (!response.connected && again) {
            SendDelete(*again, attempts - 1, done);
            return;
        }
        const bool ok = response.connected && response.status < 400;
        Call(done, ok, ok ? std::string_view{} : DeleteFailedText);
    });
}

// Wraps a completion so that success is held back until the profile request has ended, and the
// caller can then read the new profile. A failed operation is passed on at once without a fetch.
Done GameServer::ThenFetchProfile(Done done) {
    return [this, done = std::move(done)](bool ok, const std::string& error) {
        if (!ok) {
            Call(done, false, error);
            return;
        }
        // The follow-up's own result does not matter: the operation itself has succeeded.
        FetchProfile([done](bool, const std::string&) { Call(done, true, {}); });
    };
}

Done GameServer::ThenFetchRewardsAndProfile(Done done) {
    return [this, done = std::move(done)](bool ok, const std::string& error) {
        if (!ok) {
            Call(done, false, error);
            return;
        }
        // The two fetches run one after the other, and the caller hears after the second. The
        // result of the first is ignored too, so a failed rewards request does not keep the
        // profile from being read.
        FetchRewards([this, done](bool, const std::string&) {
            FetchProfile([done](bool, const std::string&) { Call(done, true, {}); });
        });
    };
}

template <class T, class Answer>
void GameServer::PostForValue(const std::string& path, std::string body, Kind kind, bool refetchProfile,
                              std::function<std::optional<T>(const Answer&)> pick, ValueDone<T> done) {
    // The parser writes the value and the report reads it later, after this function has returned.
    // Shared ownership keeps it alive for both, and copies of the two std::function objects still
    // point to the same value.
    auto value = std::make_shared<std::optional<T>>();
    const Parse parse = [value, pick = std::move(pick)](const std::string& text) {
        const auto answer = Json::Read<Answer>(text);
        *value = answer ? pick(*answer) : std::nullopt;
        // A body that does not parse and a pick that returns nothing both give false here, so
        // Finish reports UnexpectedAnswerText and the caller gets no value.
        return value->has_value();
    };
    Done report = [value, done = std::move(done)](bool ok, const std::string& error) {
        if (done) {
            done(ok ? *value : std::nullopt, error);
        }
    };
    // With a refetch the picked value waits in the shared slot until the profile request has
    // ended.
    Done then = refetchProfile ? ThenFetchProfile(std::move(report)) : std::move(report);
    if (kind == Kind::PlayersWrite) {
        PostOnce(path, std::move(body), std::move(then), parse);
    } else {
        Post(path, std::move(body), std::move(then), parse);
    }
}

// ---- Text routines ----------------------------------------------------------------------------

std::string GameServer::ReadError(std::string_view text, int64_t code) {
    // An empty body is not handed to the JSON reader. ReadError("", 502) gives "Sunucu hatasi
    // (502).", and so does a body that is not the expected JSON or has an empty error text.
    const auto payload = text.empty() ? std::nullopt : Json::Read<ErrorPayload>(text);
    if (!payload || payload->error.empty()) {
        return "Sunucu hatasi (" + std::to_string(code) + ").";
    }
    return payload->error;
}

// ---- Account and profile ----------------------------------------------------------------------

void GameServer::Authenticate(const std::string& path, std::string body, Done done, Kind kind) {
    // The sign-in state is stored by the parser, which Finish runs before the completion. `done`
    // can therefore start signed-in operations straight away.
    Parse parse = [this](const std::string& text) {
        const auto auth = Json::Read<AuthPayload>(text);
        if (!auth || auth->token.empty()) {
            return false; // a failed sign-in leaves the previous state as it was
        }
        _token = auth->token;
        _playerId = auth->playerId;
        _displayName = auth->displayName;
        return true;
    };
    if (kind == Kind::PlayersWrite) {
        PostOnce(path, std::move(body), std::move(done), std::move(parse));
    } else {
        Post(path, std::move(body), std::move(done), std::move(parse));
    }
}

void GameServer::Register(const std::string& userName, const std::string& email, const std::string& password,
                          Done done) {
    Authenticate("/api/auth/register", Json::Write(RegisterPayload{userName, email, password}), std::move(done),
                 Kind::PlayersWrite);
}

void GameServer::SignIn(const std::string& userName, const std::string& password, Done done) {
    Authenticate("/api/auth/login", Json::Write(LoginPayload{userName, password}), std::move(done), Kind::Plain);
}

// Works on memory alone and sends nothing; Logout is the one that tells the server. Calling it
// twice does no harm.
void GameServer::SignOut() {
    _player.reset();
    // What the shop and the rewards showed belongs to the player who leaves.
    _rewards.clear();
    _lastClaimed.reset();
    _daily.reset();
    _catalog.clear();
    // From here IsSignedIn is false, and with the profile gone as well, OwnsItem and IsUnlocked
    // answer as they do for a guest.
    _token.reset();
    _playerId.reset();
    _displayName.reset();
}

void GameServer::Logout(Done done) {
    if (!IsSignedIn()) {
        // Without a token there is nothing to revoke, but leftovers in the caches are still
        // cleared before the refusal is reported.
        SignOut();
        Call(done, false, NotSignedInText);
        return;
    }
    // The request takes the token along before the local state forgets it. It does not mark the
    // client busy: the next sign-in must not wait for a server that may be out of reach.
    Post("/api/auth/logout", {}, std::move(done), {}, false);
    SignOut();
}

void GameServer::RequestPasswordCode(const std::string& account, Done done) {
    Post("/api/auth/forgot", Json::Write(ForgotPayload{account}), std::move(done));
}

// The middle step of a password reset, after RequestPasswordCode. The reset token goes to the
// caller and is not cached, so the caller must keep it for ResetPassword.
void GameServer::VerifyPasswordCode(const std::string& account, const std::string& code, ValueDone<std::string> done) {
    PostForValue<std::string, VerifyResponse>(
        "/api/auth/verify-code", Json::Write(VerifyPayload{account, code}), Kind::Plain, false,
        [](const VerifyResponse& answer) {
            return answer.resetToken.empty() ? std::nullopt : std::optional(answer.resetToken);
        },
        std::move(done));
}

void GameServer::ResetPassword(const std::string& resetToken, const std::string& newPassword, Done done) {
    Post("/api/auth/reset-password", Json::Write(ResetPayload{resetToken, newPassword}), std::move(done));
}

void GameServer::FetchProfile(Done done) {
    // Counted before Get checks the sign-in, so a refused call moves the number too.
    ++_profileRequests;
    Get("/api/player/profile", std::move(done), [this](const std::string& text) {
        // An answer that does not parse empties the cached profile, and a signed-in player then
        // owns nothing until the next good one. A lost connection or an error status does not
        // reach this line and keeps the old profile.
        _player = Json::Read<Profile>(text);
        return _player.has_value();
    });
}

// The common path of the account changes: a keyed write without a parser, so the status alone
// decides, followed by a profile refetch.
void GameServer::HesapYaz(const std::string& path, std::string body, Done done) {
    PostOnce(path, std::move(body), ThenFetchProfile(std::move(done)));
}

void GameServer::SetDisplayName(const std::string& displayName, Done done) {
    HesapYaz("/api/account/display-name", Json::Write(NamePayload{displayName}), std::move(done));
}

void GameServer::SetEmail(const std::string& email, const std::string& currentPassword, Done done) {
    HesapYaz("/api/account/email", Json::Write(EmailPayload{email, currentPassword}), std::move(done));
}

void GameServer::SetPhone(const std::string& phone, Done done) {
    HesapYaz("/api/account/phone", Json::Write(PhonePayload{phone}), std::move(done));
}

void GameServer::ChangePassword(const std::string& current, const std::string& next, Done done) {
    HesapYaz("/api/account/password", Json::Write(PasswordPayload{current, next}), std::move(done));
}

void GameServer::EnsurePlayerCode(Done done) { HesapYaz("/api/account/code", {}, std::move(done)); }

bool GameServer::OwnsItem(std::string_view itemId) const {
    return _player ? Holds(_player->ownedItems, itemId) : !IsSignedIn();
}

int32_t GameServer::ItemAdedi(std::string_view itemKey) const {
    if (!_player) {
        return 0;
    }
    const auto& items = _player->items;
    // If a key is listed twice, the first entry gives the count.
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const ItemCount& item) { return item.key == itemKey; });
    return found == items.end() ? 0 : found->count;
}

bool GameServer::IsUnlocked(std::string_view characterName) const {
    return _player ? Holds(_player->unlockedCharacters, characterName) : !IsSignedIn();
}

int32_t GameServer::FragmentsOf(std::string_view characterName) const {
    if (!_player) {
        return 0;
    }
    for (const std::string& line : _player->fragmentLines) {
        const size_t equals = line.find('=');
        // The test for npos comes first because the later ones use the position. A line with no
        // name before the sign is skipped, and the name must match in full: "abc" does not match
        // "abcd=5".
        if (equals == std::string::npos || equals == 0 || std::string_view(line).substr(0, equals) != characterName) {
            continue;
        }
        // For "abc=3" the sign is at 3, the rest is "3" and the result is 3. The first line with
        // the name ends the search, so an unreadable number there gives 0 even if a later line has
        // a good one.
        return ParseDecimal(std::string_view(line).substr(equals + 1)).value_or(0);
    }
    return 0;
}

int32_t GameServer::FragmentsNeeded() const {
    constexpr int32_t DefaultFragmentsNeeded = 4;
    // A missing profile and a zero or negative number both fall back to the default, so the result
    // is at least 1.
    return _player && _player->fragmentsNeeded > 0 ? _player->fragmentsNeeded : DefaultFragmentsNeeded;
}

// ---- Matches ----------------------------------------------------------------------------------

void GameServer::StartSoloMatch(Done done, bool ranked) {
    // Dropped before the request goes out, so ReportSoloMatch refuses until the new setup has
    // arrived and cannot report against the old one.
    _setup.reset();
    // The number is captured by the parser to tell answers apart. With requests 1 and 2 under way,
    // answer 2 is stored; if answer 1 comes later, 1 differs from the counter's 2 and its setup is
    // dropped.
    const int64_t request = ++_soloSetupRequest;
    Post(std::string("/api/match/solo/start?ranked=") + (ranked ? "true" : "false"), "{}", std::move(done),
         [this, request](const std::string& text) {
             auto setup = Json::Read<SoloSetup>(text);
             // A setup without an id is unusable, because the report has to name it.
             if (!setup || setup->setupId.empty()) {
                 return false;
             }
             // An answer that comes after a newer request was made must not replace the setup
             // that the newer match will be reported against.
             if (request == _soloSetupRequest) {
                 _setup = std::move(setup);
             }
             return true;
         });
}

void GameServer::ReportSoloMatch(const std::vector<CommandDto>& transcript, Done done, bool surrendered) {
    // Cleared ahead of the check, so a refused or failed report does not leave the result of an
    // earlier match on show.
    _lastResult.reset();
    if (!_setup) {
        Call(done, false, NoSetupText);
        return;
    }
    // The setup stays in place after sending, so a report that failed can be made again with the
    // same id.
    Post("/api/match/solo/report", Json::Write(ReportPayload{_setup->setupId, transcript, surrendered}),
         ThenFetchProfile(std::move(done)), [this](const std::string& text) {
             _lastResult = Json::Read<SoloResult>(text);
             return _lastResult.has_value();
         });
}

void GameServer::QueueForMatch(const std::vector<std::string>& characters, Done done) {
    // Forgotten even before the server accepts the queue request, so an id seen later comes from a
    // newer FetchActiveMatch answer.
    _activeMatchId.reset();
    Post("/api/match/queue", Json::Write(QueuePayload{characters}), std::move(done));
}

void GameServer::LeaveQueue(Done done) { Delete("/api/match/queue", std::move(done)); }

void GameServer::FetchActiveMatch(Done done) {
    Get("/api/match/active", std::move(done), [this](const std::string& text) {
        const auto active = Json::Read<ActivePayload>(text);
        if (!active) {
            return false;
        }
        // An empty id is a valid answer meaning no match, and the operation still succeeds.
        // Callers have to look at ActiveMatchId() and not just at `ok`.
        _activeMatchId = active->matchId.empty() ? std::nullopt : std::optional(active->matchId);
        return true;
    });
}

void GameServer::FetchMatchSetup(const std::string& matchId, Done done) {
    Get("/api/match/" + Segment(matchId) + "/setup", std::move(done), [this](const std::string& text) {
        auto setup = Json::Read<MatchSetup>(text);
        if (!setup) {
            return false;
        }
        // Any answer that parses replaces the cache; missing units only turn the report into a
        // failure. A body that does not parse leaves the previous setup in place.
        _setup2 = std::move(setup);
        return _setup2->units.has_value();
    });
}

// Shared by polling, commands and surrender, which all write the same cache. An unreadable body
// keeps the old state. A readable one replaces it even when a required snapshot is missing and the
// result is false.
bool GameServer::ReadState(const std::string& body, bool needsSnapshot) {
    auto state = Json::Read<MatchState>(body);
    if (!state) {
        return false;
    }
    _state = std::move(state);
    return !needsSnapshot || _state->snapshot.has_value();
}

void GameServer::PollMatch(const std::string& matchId, int32_t since, Done done) {
    Get("/api/match/" + Segment(matchId) + "?since=" + std::to_string(since), std::move(done),
        [this](const std::string& text) { return ReadState(text, true); });
}

void GameServer::SendMatchCommands(const std::string& matchId, int32_t since, const std::vector<CommandDto>& commands,
                                   Done done) {
    // A plain Post without a key: when the answer is lost, the commands are not sent again from
    // here and the caller gets the failure.
    Post("/api/match/" + Segment(matchId) + "/commands", Json::Write(CommandsPayload{since, commands}), std::move(done),
         [this](const std::string& text) { return ReadState(text, true); });
}

void GameServer::SurrenderMatch(const std::string& matchId, Done done) {
    Post("/api/match/" + Segment(matchId) + "/surrender", "{}", std::move(done),
         [this](const std::string& text) { return ReadState(text, false); });
}

// ---- Economy ----------------------------------------------------------------------------------

void GameServer::FetchRewards(Done done) {
    // The answer is a bare array; null counts as no grants, as a missing list would.
    Get("/api/player/rewards", std::move(done), [this](const std::string& text) {
        auto rewards = Json::Read<std::vector<Reward>>(text);
        // An unreadable answer keeps the list that is already shown.
        if (!rewards) {
            return false;
        }
        _rewards = std::move(*rewards);
        return true;
    });
}

void GameServer::ClaimReward(const std::string& grantId, Done done) {
    _lastClaimed.reset();
    PostOnce("/api/player/rewards/" + Segment(grantId) + "/claim", "{}", ThenFetchRewardsAndProfile(std::move(done)),
             [this](const std::string& text) {
                 _lastClaimed = Json::Read<Reward>(text); // what came out is shown when it reads
                 // A status below 400 means the claim went through, so an unreadable body must not
                 // turn it into a failure. LastClaimed() can therefore be empty after a success.
                 return true;
             });
}

void GameServer::ClaimDaily(Done done) {
    _daily.reset();
    PostOnce("/api/player/daily", "{}", ThenFetchRewardsAndProfile(std::move(done)), [this](const std::string& text) {
        _daily = Json::Read<DailyResult>(text);
        // Unlike ClaimReward, an unreadable body is a failure here, and the rewards and the
        // profile are then not fetched again.
        return _daily.has_value();
    });
}

void GameServer::FetchCatalog(Done done) {
    Get("/api/shop/catalog", std::move(done), [this](const std::string& text) {
        auto catalog = Json::Read<CatalogPayload>(text);
        if (!catalog || !catalog->entries) {
            // Here an unusable answer empties the cache, unlike the rewards list. Error statuses
            // do not get this far and leave the catalog as it was.
            _catalog.clear();
            return false;
        }
        _catalog = std::move(*catalog->entries);
        return true;
    });
}

void GameServer::Buy(const std::string& sku, Done done, int32_t count) {
    // The count travels in the query and the body stays empty. No parser is given, so what was
    // bought shows up through the profile fetched afterwards.
    PostOnce("/api/shop/buy/" + Segment(sku) + "?count=" + std::to_string(count), {},
             ThenFetchProfile(std::move(done)));
}

void GameServer::FetchRecipes(Done done) {
    Get("/api/forge/recipes", std::move(done), [this](const std::string& text) {
        auto recipes = Json::Read<ForgeRecipes>(text);
        if (!recipes) {
            return false;
        }
        _recipes = std::move(recipes);
        // The answer is cached before this check, so after a failure Recipes() may hold a value
        // whose list is missing.
        return _recipes->recipes.has_value();
    });
}

void GameServer::Synthesize(const std::string& itemKey, const std::string& token, ValueDone<ForgeResult> done) {
    PostForValue<ForgeResult, ForgeResult>(
        "/api/forge/synthesize", Json::Write(SynthesizePayload{itemKey, token}), Kind::PlayersWrite, true,
        [](const ForgeResult& result) { return result.outcome.empty() ? std::nullopt : std::optional(result); },
        std::move(done));
}

void GameServer::SaveSetup(const std::vector<std::string>& team, const std::vector<std::string>& loadoutLines,
                           Done done) {
    // The profile is not fetched again after this write, so Player() keeps its earlier contents
    // until the next FetchProfile.
    PostOnce("/api/player/setup", Json::Write(SetupPayload{team, loadoutLines}), std::move(done));
}

// ---- Social -----------------------------------------------------------------------------------

void GameServer::FetchFriends(Done done) {
    Get("/api/friends", std::move(done), [this](const std::string& text) {
        // An unreadable answer empties the cache, so an old list is not shown beside the error.
        _friends = Json::Read<FriendList>(text);
        return _friends.has_value();
    });
}

void GameServer::SendFriendRequest(const std::string& userName, Done done) {
    PostOnce("/api/friends/request", Json::Write(FriendRequestPayload{userName}), std::move(done));
}

// Like the other friend and challenge writes, this leaves the cached lists alone. The change
// appears in Friends() after the next FetchFriends.
void GameServer::AcceptFriend(const std::string& friendshipId, Done done) {
    PostOnce("/api/friends/" + Segment(friendshipId) + "/accept", "{}", std::move(done));
}

void GameServer::RemoveFriend(const std::string& friendshipId, Done done) {
    Delete("/api/friends/" + Segment(friendshipId), std::move(done), Kind::PlayersWrite);
}

void GameServer::FetchChallenges(Done done) {
    Get("/api/friends/challenges", std::move(done), [this](const std::string& text) {
        _challenges = Json::Read<ChallengeList>(text);
        return _challenges.has_value();
    });
}

void GameServer::SendChallenge(const std::string& friendshipId, Done done) {
    PostOnce("/api/friends/" + Segment(friendshipId) + "/challenge", {}, std::move(done));
}

void GameServer::AcceptChallenge(const std::string& challengeId, ValueDone<std::string> done) {
    PostForValue<std::string, MatchIdPayload>(
        "/api/friends/challenges/" + Segment(challengeId) + "/accept", {}, Kind::PlayersWrite, false,
        [](const MatchIdPayload& answer) {
            // The id goes to the caller alone and ActiveMatchId() does not change. An empty id
            // counts as a failure.
            return answer.matchId.empty() ? std::nullopt : std::optional(answer.matchId);
        },
        std::move(done));
}

void GameServer::CancelChallenge(const std::string& challengeId, Done done) {
    Delete("/api/friends/challenges/" + Segment(challengeId), std::move(done), Kind::PlayersWrite);
}

void GameServer::FetchHistory(Done done) {
    Get("/api/history", std::move(done), [this](const std::string& text) {
        const auto history = Json::Read<HistoryPayload>(text);
        // A missing list clears the history and fails, while a list that is present but empty is a
        // success with no rows.
        _history = history ? history->matches : std::nullopt;
        return _history.has_value();
    });
}

void GameServer::FetchReplay(const std::string& matchId, Done done) {
    Get("/api/matches/" + Segment(matchId) + "/replay", std::move(done), [this](const std::string& text) {
        // The previous replay stays readable until this answer arrives, so a caller has to wait
        // for its completion before reading Replay().
        _replay = Json::Read<MatchReplay>(text);
        return _replay.has_value();
    });
}

} // namespace Quorvane::Server
