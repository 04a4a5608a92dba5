#pragma once

#include "core/Arena.h"
#include "core/Opponent.h"
#include "foundation/Random.h"
#include "presentation/Loadout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Presentation {

enum class AppScreen : int32_t { Title = 0, Roster = 1, Loadout = 2, Matchmaking = 3, Battle = 4 };

enum class SignInMethod : int32_t { None = 0, Credentials = 1, Guest = 2 };

// The application's screen state machine: which top-level screen shows, how the player signed
// in, the chosen team, the character whose loadout is open, and the opponent, search time and
// arena of the coming match. It holds no interface, starts no server call and reads no clock;
// the app shell changes it on taps and server replies and reads it once per frame.
class AppFlow {
public:
    static constexpr int32_t TeamSize = 3;
    static constexpr int32_t MinUserNameLength = 3;
    static constexpr int32_t MinPasswordLength = 6;

    static constexpr std::string_view UserNameTooShortText = "Kullanıcı adı en az {0} karakter olmalı.";
    static constexpr std::string_view PasswordTooShortText = "Şifre en az {0} karakter olmalı.";
    static constexpr std::string_view InvalidEmailText = "Geçerli bir e-posta gir.";
    static constexpr std::string_view PasswordsDifferText = "Şifreler aynı değil.";
    // Shown for a server-chosen opponent that came without a name.
    static constexpr std::string_view DefaultOpponentName = "Rakip";

    AppFlow();

    AppScreen Screen() const { return _screen; }
    void SetScreen(AppScreen screen) { _screen = screen; }
    SignInMethod SignedInWith() const { return _signedInWith; }
    void SetSignedInWith(SignInMethod method) { _signedInWith = method; }
    const std::optional<std::string>& LastError() const { return _lastError; }
    const std::optional<std::string>& UserName() const { return _userName; }

    // Sign-in. User names are trimmed of Unicode white space and counted in code points;
    // passwords are counted but never trimmed.
    void SignIn(SignInMethod method);
    bool SignIn(std::string_view userName, std::string_view password);
    bool Register(std::string_view userName, std::string_view email, std::string_view password,
                  std::string_view passwordAgain);

    // Team of up to TeamSize roster names, in the order they were added.
    const std::vector<std::string>& Team() const { return _team; }
    bool IsTeamReady() const { return int32_t(_team.size()) == TeamSize; }
    bool ToggleTeamMember(std::string_view name);
    bool IsInTeam(std::string_view name) const;
    // Keeps the known, distinct, non-empty names in order, up to TeamSize.
    void RestoreTeam(std::span<const std::string> names);
    std::vector<std::string> TeamForBattle() const { return _team; }
    // The opponent's team, or else the first roster characters outside the player's team.
    std::vector<std::string> EnemyForBattle() const;

    // The equipped gear; one instance for the whole run.
    Presentation::Loadout& Loadout() { return _loadout; }
    const Presentation::Loadout& Loadout() const { return _loadout; }
    const std::optional<std::string>& Inspected() const { return _inspected; }
    void OpenLoadout(std::string_view name);
    void CloseLoadout();

    const std::optional<Core::Opponent>& Opponent() const { return _opponent; }
    void SetOpponent(std::optional<Core::Opponent> opponent) { _opponent = std::move(opponent); }
    float SearchSeconds() const { return _searchSeconds; }
    void SetSearchSeconds(float seconds) { _searchSeconds = seconds; }
    const Core::ArenaDefinition& Arena() const { return _arena; }
    void SetArena(const Core::ArenaDefinition& arena) { _arena = arena; }
    bool IsPvpSearch() const { return _isPvpSearch; }
    void SetIsPvpSearch(bool searching) { _isPvpSearch = searching; }

    // Solo start: draws the bot opponent, the search time and the arena, in that order, so one
    // seed gives one match. A null source draws from a fresh time-seeded one.
    bool StartBattle(Foundation::IRandomSource* rng, int32_t playerRating);
    // Takes over the match the server chose. Refused for an empty enemy team or an unknown arena.
    bool ApplyServerSetup(std::string_view arenaId, std::span<const std::string> playerTeam,
                          std::span<const std::string> enemyTeam, const std::optional<std::string>& opponentName,
                          int32_t opponentRating);
    bool StartPvpSearch();
    bool BeginBattle();
    void CancelMatchmaking();
    void EndBattle();

    // One step back from the showing screen; from the roster that signs out.
    void Back();

private:
    bool Fail(std::string text);
    void ReturnToRoster();

    AppScreen _screen = AppScreen::Title;
    SignInMethod _signedInWith = SignInMethod::None;
    std::vector<std::string> _team;
    Presentation::Loadout _loadout;
    std::optional<std::string> _inspected;
    std::optional<std::string> _lastError;
    std::optional<std::string> _userName;
    std::optional<Core::Opponent> _opponent;
    float _searchSeconds = 0.0f;
    Core::ArenaDefinition _arena;
    bool _isPvpSearch = false;
};

} // namespace Quorvane::Presentation
