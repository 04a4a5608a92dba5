#pragma once

#include "gameclient/Records.h"
#include "host/net/HttpClient.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Server {

// Completion of a server operation: `ok`, and on failure a Turkish text to show as it is (empty on
// success). Runs on the main loop: inside the call for refusals made before anything is sent
// (signed out, no solo set-up), otherwise during a later `HttpClient::Step()`.
using Done = std::function<void(bool ok, const std::string& error)>;
// Completion of the operations that hand back a value instead of the flag: the value and an empty
// error on success, no value and the error text on failure.
template <class T>
using ValueDone = std::function<void(std::optional<T> value, const std::string& error)>;

// The one client of the game server. Every operation starts a request to `origin + path` and
// reports once through its completion; results land in the caches below, which the screens read on
// the next frame. Nothing throws, and the sign-in state lives in memory only.
//
// Every write a player makes (a purchase, a claim, a save, a friend or account change, a sign-up)
// carries an `Idempotency-Key` header, fresh for each call. When its answer is lost on the way (the
// connection cut, a time-out) the client sends it again with the same key, up to `WriteAttempts`
// times in all: the server applies a key once and answers a repeat with its first answer. Nothing
// else is retried.
//
// Dropping the client cancels its requests in flight; the `HttpClient` must outlive it.
class GameServer {
public:
    static constexpr float TimeoutSeconds = 20.0f;
    static constexpr int WriteAttempts = 3;

    static constexpr std::string_view NotSignedInText = "Once giris yapilmali.";
    static constexpr std::string_view GetUnreachableText = "Sunucuya ulasilamadi.";
    static constexpr std::string_view PostUnreachableText = "Sunucuya ulasilamadi. Baglantini kontrol et.";
    static constexpr std::string_view UnexpectedAnswerText = "Sunucudan beklenmeyen cevap geldi.";
    static constexpr std::string_view DeleteFailedText = "Kuyruktan cikilamadi.";
    static constexpr std::string_view NoSetupText = "Kurulum yok.";

    // `timeoutSeconds` is the game's 20 s everywhere but in tests that wait for a time-out.
    GameServer(Host::HttpClient& http, std::string origin, float timeoutSeconds = TimeoutSeconds);

    // Sign-in state.
    const std::optional<std::string>& Token() const { return _token; }
    const std::optional<std::string>& PlayerId() const { return _playerId; }
    const std::optional<std::string>& DisplayName() const { return _displayName; }
    bool IsSignedIn() const { return _token.has_value() && !_token->empty(); }
    // Set when a GET or POST is sent, cleared when any GET or POST completes: a flag, not a count.
    bool Busy() const { return _busy; }
    // HTTP status of the last GET that got an answer.
    int64_t LastStatus() const { return _lastStatus; }
    // How many profile requests were sent: what follows the profile (the match history) asks
    // again when this moves.
    uint64_t ProfileRequests() const { return _profileRequests; }

    // Caches, each replaced by the operation that fetches it.
    const std::optional<Profile>& Player() const { return _player; }
    const std::vector<Reward>& Rewards() const { return _rewards; }
    const std::optional<Reward>& LastClaimed() const { return _lastClaimed; }
    const std::optional<DailyResult>& Daily() const { return _daily; }
    const std::optional<std::string>& ActiveMatchId() const { return _activeMatchId; }
    const std::optional<MatchSetup>& Setup2() const { return _setup2; }
    const std::optional<MatchState>& State() const { return _state; }
    const std::optional<SoloSetup>& Setup() const { return _setup; }
    const std::optional<SoloResult>& LastResult() const { return _lastResult; }
    const std::optional<ChallengeList>& Challenges() const { return _challenges; }
    const std::vector<ShopEntry>& Catalog() const { return _catalog; }
    const std::optional<ForgeRecipes>& Recipes() const { return _recipes; }
    const std::optional<std::vector<MatchRow>>& History() const { return _history; }
    const std::optional<MatchReplay>& Replay() const { return _replay; }
    const std::optional<FriendList>& Friends() const { return _friends; }

    // The text for a failed answer: the server's "error" text, else "Sunucu hatasi (code).".
    static std::string ReadError(std::string_view text, int64_t code);

    // Account.
    void Register(const std::string& userName, const std::string& email, const std::string& password, Done done);
    void SignIn(const std::string& userName, const std::string& password, Done done);
    void SignOut();
    // Signs out here at once and asks the server to revoke the token (POST /api/auth/logout);
    // `done` tells whether the server did. Offline the local sign-out stands all the same, and the
    // token lapses on the server by itself.
    void Logout(Done done);
    void RequestPasswordCode(const std::string& account, Done done);
    void VerifyPasswordCode(const std::string& account, const std::string& code, ValueDone<std::string> done);
    void ResetPassword(const std::string& resetToken, const std::string& newPassword, Done done);

    // Profile and account changes; each change re-reads the profile before it reports success.
    void FetchProfile(Done done);
    void SetDisplayName(const std::string& displayName, Done done);
    // The current password proves the change is the player's own.
    void SetEmail(const std::string& email, const std::string& currentPassword, Done done);
    void SetPhone(const std::string& phone, Done done);
    void ChangePassword(const std::string& current, const std::string& next, Done done);
    void EnsurePlayerCode(Done done);

    // Profile queries. A guest (not signed in) plays with everything unlocked and owned; a signed-in
    // player whose profile has not arrived owns nothing until it does. Every count is 0 without a
    // profile.
    bool OwnsItem(std::string_view itemId) const;
    int32_t ItemAdedi(std::string_view itemKey) const;
    bool IsUnlocked(std::string_view characterName) const;
    int32_t FragmentsOf(std::string_view characterName) const;
    int32_t FragmentsNeeded() const;

    // Matches. The command lists are the wire form of the battle's commands, in order.
    // Only the newest request's answer becomes `Setup()`; an earlier one that arrives later
    // still completes, but leaves the setup alone.
    void StartSoloMatch(Done done, bool ranked);
    void ReportSoloMatch(const std::vector<CommandDto>& transcript, Done done, bool surrendered);
    void QueueForMatch(const std::vector<std::string>& characters, Done done);
    void LeaveQueue(Done done);
    void FetchActiveMatch(Done done);
    void FetchMatchSetup(const std::string& matchId, Done done);
    void PollMatch(const std::string& matchId, int32_t since, Done done);
    void SendMatchCommands(const std::string& matchId, int32_t since, const std::vector<CommandDto>& commands,
                           Done done);
    void SurrenderMatch(const std::string& matchId, Done done);

    // Economy. Claims, purchases and syntheses re-read the profile before they report success.
    void FetchRewards(Done done);
    void ClaimReward(const std::string& grantId, Done done);
    void ClaimDaily(Done done);
    void FetchCatalog(Done done);
    void Buy(const std::string& sku, Done done, int32_t count);
    void FetchRecipes(Done done);
    void Synthesize(const std::string& itemKey, const std::string& token, ValueDone<ForgeResult> done);
    void SaveSetup(const std::vector<std::string>& team, const std::vector<std::string>& loadoutLines, Done done);

    // Social.
    void FetchFriends(Done done);
    void SendFriendRequest(const std::string& userName, Done done);
    void AcceptFriend(const std::string& friendshipId, Done done);
    void RemoveFriend(const std::string& friendshipId, Done done);
    void FetchChallenges(Done done);
    void SendChallenge(const std::string& friendshipId, Done done);
    void AcceptChallenge(const std::string& challengeId, ValueDone<std::string> done);
    void CancelChallenge(const std::string& challengeId, Done done);
    void FetchHistory(Done done);
    // A finished match to watch again, for its players; the answer becomes `Replay()`.
    void FetchReplay(const std::string& matchId, Done done);

private:
    // Reads an answer below status 400 into the caches; false when it is unusable.
    using Parse = std::function<bool(const std::string& body)>;

    // Whether a request is a player's write (keyed, sent again when its answer is lost) or not.
    enum class Kind { Plain, PlayersWrite };

    void Get(const std::string& path, Done done, Parse parse = {});
    // `marksBusy` false: a request that runs in the background and keeps no button waiting.
    void Post(const std::string& path, std::string body, Done done, Parse parse = {}, bool marksBusy = true);
    // A player's write: a POST with a fresh idempotency key, sent again with it when the answer is lost.
    void PostOnce(const std::string& path, std::string body, Done done, Parse parse = {});
    void SendPost(Host::HttpRequest request, int attempts, Done done, Parse parse, bool marksBusy);
    void Delete(const std::string& path, Done done, Kind kind = Kind::Plain);
    void SendDelete(Host::HttpRequest request, int attempts, Done done);

    void Authenticate(const std::string& path, std::string body, Done done, Kind kind);
    void HesapYaz(const std::string& path, std::string body, Done done);
    template <class T, class Answer>
    void PostForValue(const std::string& path, std::string body, Kind kind, bool refetchProfile,
                      std::function<std::optional<T>(const Answer&)> pick, ValueDone<T> done);
    Done ThenFetchProfile(Done done);
    Done ThenFetchRewardsAndProfile(Done done);
    bool ReadState(const std::string& body, bool needsSnapshot);

    Host::HttpRequest Request(const char* method, const std::string& path, std::string body) const;
    void Finish(const Host::HttpResponse& response, const Done& done, const Parse& parse) const;

    Host::HttpRequestGroup _requests;
    std::string _origin;
    float _timeoutSeconds;

    std::optional<std::string> _token;
    std::optional<std::string> _playerId;
    std::optional<std::string> _displayName;
    bool _busy = false;
    int64_t _lastStatus = 0;
    uint64_t _profileRequests = 0;

    std::optional<Profile> _player;
    std::vector<Reward> _rewards;
    std::optional<Reward> _lastClaimed;
    std::optional<DailyResult> _daily;
    std::optional<std::string> _activeMatchId;
    std::optional<MatchSetup> _setup2;
    std::optional<MatchState> _state;
    std::optional<SoloSetup> _setup;
    // Counts the solo setup requests: only the newest one's answer is kept.
    int64_t _soloSetupRequest = 0;
    std::optional<SoloResult> _lastResult;
    std::optional<ChallengeList> _challenges;
    std::vector<ShopEntry> _catalog;
    std::optional<ForgeRecipes> _recipes;
    std::optional<std::vector<MatchRow>> _history;
    std::optional<FriendList> _friends;
    std::optional<MatchReplay> _replay;
};

} // namespace Quorvane::Server
