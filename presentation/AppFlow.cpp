/*
 * Moves the application between its screens and keeps what each step needs. Signing in opens the
 * roster, and a full team is the condition for both kinds of start: StartBattle draws a bot match
 * at once, while StartPvpSearch clears the opponent and leaves it for ApplyServerSetup to fill.
 * Both wait on the matchmaking screen until BeginBattle; cancelling, ending or stepping back from
 * there returns to the roster. Refused sign-ins also leave a message in _lastError.
 */
#include "presentation/AppFlow.h"

#include "core/Roster.h"
#include "foundation/RandomOrFresh.h"
#include "foundation/Text.h"

#include <algorithm>

namespace Quorvane::Presentation {

namespace {

// The message with its "{0}" replaced by the number.
std::string Filled(std::string_view text, int32_t value) {
    constexpr std::string_view Placeholder = "{0}";
    // Only the first mark is replaced, and a text without one comes back unchanged: "en az {0}
    // karakter" with 3 becomes "en az 3 karakter".
    const size_t mark = text.find(Placeholder);
    if (mark == std::string_view::npos) {
        return std::string(text);
    }
    std::string result(text.substr(0, mark));
    result += std::to_string(value);
    result += text.substr(mark + Placeholder.size());
    return result;
}

bool IsKnown(std::string_view name) { return Core::Roster::ByName(std::string(name)) != nullptr; }

// Shortest e-mail address the sign-up screen accepts ("a@b.c").
constexpr size_t MinEmailLength = 5;

} // namespace

// Starts with the default arena, so Arena() has a value before any match is drawn.
AppFlow::AppFlow() : _arena(Core::ArenaCatalog::Default()) {}

// Returns false so that a caller can store the message and refuse in one statement.
bool AppFlow::Fail(std::string text) {
    _lastError = std::move(text);
    return false;
}

// Both ways in end here: guests directly, credentials after their checks. None is ignored, so this
// cannot sign anyone out; Back does that.
void AppFlow::SignIn(SignInMethod method) {
    if (method == SignInMethod::None) {
        return;
    }
    _lastError.reset();
    _signedInWith = method;
    _screen = AppScreen::Roster;
}

bool AppFlow::SignIn(std::string_view userName, std::string_view password) {
    // Outer white space does not count: " ab " has length 2 and is refused.
    if (Foundation::TrimmedLength(userName) < size_t(MinUserNameLength)) {
        return Fail(Filled(UserNameTooShortText, MinUserNameLength));
    }
    // Counts code points, not bytes, so "şifre1" passes with 6 although it takes 7 bytes in UTF-8.
    if (Foundation::CodePointCount(password) < size_t(MinPasswordLength)) {
        return Fail(Filled(PasswordTooShortText, MinPasswordLength));
    }
    _userName = Foundation::TrimUnicode(userName);
    SignIn(SignInMethod::Credentials);
    return true;
}

// Checks the address, then that the passwords match, and leaves the length rules to SignIn; the
// first failure sets the message. Success signs the player in directly.
bool AppFlow::Register(std::string_view userName, std::string_view email, std::string_view password,
                       std::string_view passwordAgain) {
    if (email.find('@') == std::string_view::npos || Foundation::TrimmedLength(email) < MinEmailLength) {
        return Fail(std::string(InvalidEmailText));
    }
    if (password != passwordAgain) {
        return Fail(std::string(PasswordsDifferText));
    }
    return SignIn(userName, password);
}

bool AppFlow::ToggleTeamMember(std::string_view name) {
    if (!IsKnown(name)) {
        return false;
    }
    // Removal comes before the full-team check, so a member can still be dropped from a team of
    // three. The result tells whether the team changed.
    const auto member = std::find(_team.begin(), _team.end(), name);
    if (member != _team.end()) {
        _team.erase(member);
        return true;
    }
    if (IsTeamReady()) {
        return false;
    }
    _team.emplace_back(name);
    return true;
}

bool AppFlow::IsInTeam(std::string_view name) const {
    return std::find(_team.begin(), _team.end(), name) != _team.end();
}

// Replaces the team even when few or none of the names qualify, so it may end up not ready. The
// names must not be a view of _team itself, which is cleared before they are read.
void AppFlow::RestoreTeam(std::span<const std::string> names) {
    _team.clear();
    for (const std::string& name : names) {
        if (IsTeamReady()) {
            return;
        }
        if (!name.empty() && !IsInTeam(name) && IsKnown(name)) {
            _team.push_back(name);
        }
    }
}

std::vector<std::string> AppFlow::EnemyForBattle() const {
    if (_opponent) {
        return _opponent->Team();
    }
    // Without an opponent, takes roster characters in roster order; the result is shorter than
    // TeamSize if too few remain outside the player's team.
    std::vector<std::string> enemy;
    for (const Core::CharacterDefinition& character : Core::Roster::Characters()) {
        if (int32_t(enemy.size()) == TeamSize) {
            break;
        }
        if (!IsInTeam(character.Name)) {
            enemy.push_back(character.Name);
        }
    }
    return enemy;
}

void AppFlow::OpenLoadout(std::string_view name) {
    if (!IsKnown(name)) {
        return;
    }
    _inspected = std::string(name);
    _screen = AppScreen::Loadout;
}

void AppFlow::CloseLoadout() {
    _inspected.reset();
    _screen = AppScreen::Roster;
}

// An incomplete team is refused before anything is drawn, so the random source does not advance
// and the previous match data stays.
bool AppFlow::StartBattle(Foundation::IRandomSource* rng, int32_t playerRating) {
    if (!IsTeamReady()) {
        return false;
    }
    Foundation::RandomOrFresh source(rng);
    _inspected.reset();
    _isPvpSearch = false;
    _opponent = Core::OpponentFactory::Create(playerRating, &*source, _team, TeamSize);
    _searchSeconds = Core::OpponentFactory::SearchSeconds(&*source);
    // The drawn index must be one ByIndex knows, because its result is dereferenced at once.
    _arena = *Core::ArenaCatalog::ByIndex((*source).Next(Core::ArenaCatalog::Count));
    _screen = AppScreen::Matchmaking;
    return true;
}

bool AppFlow::ApplyServerSetup(std::string_view arenaId, std::span<const std::string> playerTeam,
                               std::span<const std::string> enemyTeam, const std::optional<std::string>& opponentName,
                               int32_t opponentRating) {
    // Everything is checked before the first change, so a refused setup leaves the arena, opponent
    // and team as they were. The screen does not change here; BeginBattle does that.
    const Core::ArenaDefinition* arena = Core::ArenaCatalog::ById(std::string(arenaId));
    if (enemyTeam.empty() || arena == nullptr) {
        return false;
    }
    _arena = *arena;
    _opponent.emplace(opponentName.value_or(std::string(DefaultOpponentName)), opponentRating,
                      std::vector<std::string>(enemyTeam.begin(), enemyTeam.end()));
    // An empty player team means keep the chosen one. A given team goes through RestoreTeam's
    // filter, while the enemy names above are taken as they come.
    if (!playerTeam.empty()) {
        RestoreTeam(playerTeam);
    }
    return true;
}

bool AppFlow::StartPvpSearch() {
    if (!IsTeamReady()) {
        return false;
    }
    _inspected.reset();
    // Drops the opponent of an earlier match, which EnemyForBattle would otherwise still return.
    _opponent.reset();
    _isPvpSearch = true;
    _screen = AppScreen::Matchmaking;
    return true;
}

bool AppFlow::BeginBattle() {
    // A player search may begin without an opponent, a solo match may not. A second call is
    // refused because the screen is already Battle.
    if (_screen != AppScreen::Matchmaking || !(_isPvpSearch || _opponent)) {
        return false;
    }
    _screen = AppScreen::Battle;
    return true;
}

void AppFlow::CancelMatchmaking() {
    // A cancel that arrives after the battle has begun does nothing, so it cannot end that battle.
    if (_screen == AppScreen::Matchmaking) {
        ReturnToRoster();
    }
}

void AppFlow::EndBattle() { ReturnToRoster(); }

// The team, arena and search flag stay; the next StartBattle or StartPvpSearch sets the flag anew.
void AppFlow::ReturnToRoster() {
    _opponent.reset();
    _screen = AppScreen::Roster;
}

void AppFlow::Back() {
    switch (_screen) {
    case AppScreen::Title: return;
    case AppScreen::Roster:
        // Signing out keeps the loadout; the shell's sign-out clears it.
        _team.clear();
        _signedInWith = SignInMethod::None;
        _userName.reset();
        _screen = AppScreen::Title;
        return;
    // Goes through CloseLoadout so that the inspected character is cleared along with the screen
    // change.
    case AppScreen::Loadout: CloseLoadout(); return;
    case AppScreen::Matchmaking:
    case AppScreen::Battle: ReturnToRoster(); return;
    }
}

} // namespace Quorvane::Presentation
