#include "tools/ScreenTour.h"

#include "app/AppView.h"
#include "app/ForgeFigures.h"
#include "app/ReplayScreen.h"
#include "app/ShellParts.h"
#include "host/app/Host.h"
#include "host/app/Log.h"
#include "tools/LayoutReportFile.h"
#include "tools/Screenshot.h"
#include "tools/ToolArguments.h"
#include "tools/ToolSettings.h"
#include "wire/Json.h"

#include <array>
#include <string_view>
#include <system_error>

namespace Quorvane::Tools {

namespace {

using Presentation::AppFlow;
using Presentation::AppScreen;

// Keys not listed here are skipped by the reader, so the settings file may hold other entries as
// well.
struct SettingsRecord {
    std::string tourUser;
    std::string tourPassword;
    static constexpr auto JsonFields() {
        return std::tuple{Wire::Json::Key("tourUser", &SettingsRecord::tourUser),
                          Wire::Json::Key("tourPassword", &SettingsRecord::tourPassword)};
    }
};

// A menu page the tour opens, how long its content may take to arrive, and its screenshot.
struct MenuStop {
    std::string_view Page;
    float WaitSeconds;
    std::string_view Shot;
};

constexpr std::array<MenuStop, 5> MenuStops{{{"profil", 0, "5a-profil"},
                                             {"kartlar", 0, "5-menu-kartlar"},
                                             {"magaza", 3, "6-magaza"},
                                             {"oduller", 2, "7-oduller"},
                                             {"savaslar", 2, "8-gecmis"}}};

// The pages after the reward claim; then the collection's materials tab and its first item's detail.
constexpr std::array<MenuStop, 2> LaterMenuStops{{{"reaktor", 2, "8c-reaktor"}, {"arkadas", 2, "8d-arkadaslar"}}};

constexpr std::array<std::string_view, 3> TourTeam{"NeonRay", "IronBulk", "VoltEdge"};
constexpr std::string_view GearCharacter = "NeonRay";
// One item per slot, each put on only when the account owns it (a new account owns all three; a
// guest plays with everything).
constexpr std::array<std::string_view, 3> TourGear{"w_plazma", "a_karbon", "t_neon"};

constexpr float TitleSeconds = 1.4f;
constexpr float AfterSignInSeconds = 3;
constexpr float RewardRevealSeconds = 4;
constexpr float RevealFadeSeconds = 0.5f;
constexpr float BattleSettleSeconds = 2;
constexpr float ReplayLimitSeconds = 10;
constexpr int ReplayShotCommands = 6;

// The same rules the sign-in applies, so a bad setting cannot stop the tour on the title screen.
bool PassesSignInChecks(const std::string& user, const std::string& password) {
    // A throwaway flow takes the sign-in, so the app's real one stays on its title screen.
    AppFlow probe;
    return probe.SignIn(user, password);
}

// Presses the button `button` inside the shown element `parent` as a tap does: its listeners in
// order (its cue, then its action). False when it is not shown or not enabled.
bool PressShown(Host::Ui::Element& root, std::string_view parent, std::string_view button) {
    Host::Ui::Element* holder = root.FindInSubtree(std::string(parent));
    Host::Ui::Element* element =
        holder != nullptr && holder->ActiveInHierarchy() ? holder->FindInSubtree(std::string(button)) : nullptr;
    Host::Ui::Button* pressed = element != nullptr ? element->Get<Host::Ui::Button>() : nullptr;
    if (pressed == nullptr || !pressed->Interactable) {
        return false;
    }
    for (const auto& listener : pressed->OnClick) {
        listener();
    }
    return true;
}

} // namespace

// A file that cannot be read or parsed gives the defaults. Name and password are checked as a
// pair, after the file's values are laid over the defaults, so one bad value drops both.
TourSettings TourSettings::Load(const std::filesystem::path& settingsFile) {
    TourSettings settings;
    const auto text = ReadSettingsText(settingsFile);
    const auto record = text ? Wire::Json::Read<SettingsRecord>(*text) : std::nullopt;
    if (!record) {
        return settings;
    }
    TourSettings loaded = settings;
    KeepIfSet(loaded.UserName, record->tourUser);
    KeepIfSet(loaded.Password, record->tourPassword);
    if (PassesSignInChecks(loaded.UserName, loaded.Password)) {
        return loaded;
    }
    Host::LogError("tour settings ignored: the user name needs 3 characters and the password 6");
    return settings;
}

// Without -tour there is no result and the app runs as usual. For -tourClaim only its presence
// counts, not its value.
std::optional<TourArguments> TourArguments::From(const std::vector<std::string>& arguments) {
    const auto folder = ArgumentValue(arguments, "-tour");
    if (!folder) {
        return std::nullopt;
    }
    return TourArguments{*folder, ArgumentValue(arguments, "-tourUser"), ArgumentValue(arguments, "-tourPass"),
                         ArgumentValue(arguments, "-tourClaim").has_value()};
}

ScreenTour::ScreenTour(App::AppView& view, TourSettings settings) : _view(view), _settings(std::move(settings)) {}

void ScreenTour::Start() {
    if (auto arguments = TourArguments::From(GetHost().App().Arguments())) {
        StartRoutine(Run(std::move(*arguments)));
    }
}

Host::Routine ScreenTour::Run(TourArguments arguments) {
    _folder = arguments.Folder;
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    if (error) {
        Host::LogError("tour folder not made: " + _folder.string() + " (" + error.message() + ")");
    }
    AppFlow& flow = _view.Parts().Flow;

    co_await TakeShot("0-acilis");
    co_await Host::Wait(TitleSeconds);
    co_await TakeShot("1-giris");
    _view.Parts().Title.SetMode(true);
    co_await TakeShot("1b-kayit");
    _view.Parts().Title.SetMode(false);

    SignIn(arguments);
    if (arguments.User && arguments.Password) {
        co_await UntilOr([&flow] { return flow.Screen() != AppScreen::Title; }, SignInLimitSeconds);
        co_await Host::Wait(AfterSignInSeconds);
    }
    co_await TakeShot("2-kadro");

    flow.RestoreTeam({});
    for (std::string_view name : TourTeam) {
        flow.ToggleTeamMember(name);
    }
    // Saved like a player's choice, so the match at the end is played with this team and gear.
    _view.Parts().Setup.KurulumuIsaretle();
    co_await TakeShot("3-kadro-secili");

    flow.OpenLoadout(GearCharacter);
    const Server::GameServer* server = _view.GameServer();
    for (std::string_view gear : TourGear) {
        const bool owned = server == nullptr || server->OwnsItem(gear);
        if (owned && !flow.Loadout().IsEquipped(GearCharacter, gear)) {
            flow.Loadout().Toggle(std::string(GearCharacter), std::string(gear));
        }
    }
    _view.Parts().Setup.KurulumuIsaretle();
    co_await TakeShot("4-kusam");
    flow.CloseLoadout();

    for (const MenuStop& stop : MenuStops) {
        _view.Parts().Navigation.ShowMenuPage(std::string(stop.Page));
        co_await Host::Wait(stop.WaitSeconds);
        co_await TakeShot(std::string(stop.Shot));
    }
    // The history's first match watched a few commands in, over the page it was opened from.
    App::ReplayScreen& replay = _view.Parts().Replay;
    const auto& history = _view.GameServer()->History();
    if (_view.GameServer()->IsSignedIn() && history && !history->empty()) {
        replay.Watch(history->front().matchId);
    } else {
        replay.OpenEmpty(); // the replay screen saying there is nothing to watch
    }
    co_await UntilOr([&replay] { return replay.Message() != App::ReplayScreen::LoadingText; }, ReplayLimitSeconds);
    for (int step = 0; step < ReplayShotCommands; ++step) {
        replay.StepForward();
    }
    co_await Host::Wait(BattleSettleSeconds);
    co_await TakeShot("8g-tekrar");
    replay.Close();
    if (arguments.Claim) {
        _view.Parts().Navigation.ShowMenuPage("oduller");
        _view.Parts().Menu.Rewards().ClaimFirstReward();
        co_await Host::Wait(RewardRevealSeconds);
        co_await TakeShot("8b-odul-acilis");
        // Closed with its own button, as a player would, so the pages after it show themselves.
        PressShown(_view.Canvas().Root(), "Reveal", "Ok");
        co_await Host::Wait(RevealFadeSeconds);
    }
    for (const MenuStop& stop : LaterMenuStops) {
        _view.Parts().Navigation.ShowMenuPage(std::string(stop.Page));
        co_await Host::Wait(stop.WaitSeconds);
        co_await TakeShot(std::string(stop.Shot));
    }
    _view.Parts().Navigation.ShowMenuPage("kartlar");
    _view.Parts().Menu.SetInventoryTab("malzeme");
    co_await TakeShot("8e-malzemeler");
    // The first item of the list; without any (offline) the detail stays closed over the empty list.
    const auto materials = App::ForgeAdaylari(_view.GameServer()->Player());
    if (!materials.empty()) {
        _view.Parts().Item.ItemDetayiAc(materials.front().Key);
    }
    co_await TakeShot("8f-esya");
    PressShown(_view.Canvas().Root(), "ItemScreen", "Close");

    _view.Parts().Menu.Close();
    _view.Parts().Solo.StartBattle();
    co_await TakeShot("9-eslesme");
    co_await UntilOr([&flow] { return flow.Screen() == AppScreen::Battle; }, BattleLimitSeconds);
    co_await Host::Wait(BattleSettleSeconds);
    co_await TakeShot("10-savas");

    Host::Log("TUR BITTI");
    GetHost().App().Quit(_allWritten ? 0 : 1);
}

void ScreenTour::SignIn(const TourArguments& arguments) {
    if (arguments.User && arguments.Password) {
        _view.Parts().Title.SignInForTour(*arguments.User, *arguments.Password);
    } else {
        _view.Parts().Flow.SignIn(_settings.UserName, _settings.Password); // on this device only
    }
}

// This is a plain function, so the shot starts at the call and the returned wait only watches for
// its end. The caller must await it, or the next step would change the screen before the capture.
Host::RoutineWait ScreenTour::TakeShot(const std::string& name) {
    const Host::RoutineId shot = StartRoutine(Shot(_folder / (name + ".png")));
    Host::RoutineRunner& routines = GetHost().Routines();
    return Host::WaitUntil([&routines, shot] { return !routines.IsRunning(shot); });
}

Host::Routine ScreenTour::Shot(std::filesystem::path path) {
    // A picture left by an earlier tour must not pass for this one.
    std::error_code error;
    std::filesystem::remove(path, error);
    co_await Host::Wait(SettleSeconds);
    // What the picture shows, measured: the texts' sizes and the touch targets.
    std::filesystem::path report = path;
    report.replace_extension(".layout.json");
    if (!WriteLayoutReport(report, _view.Interface().Report())) {
        Host::LogError("tour layout report not written: " + report.string());
    }
    co_await CaptureAndAwaitFile(GetHost().App(), path, MaxWaitFrames);
    if (std::filesystem::exists(path, error)) {
        Host::Log("EKRAN: " + path.string());
    } else {
        _allWritten = false;
        Host::LogError("EKRAN YAZILAMADI: " + path.string());
    }
    co_await Host::Wait(AfterShotSeconds);
}

// The end time is fixed at the call: at clock 12 with a limit of 10, the wait ends at 22 at the
// latest. The caller is not told which of the two ended it and must check the state itself if that
// matters. The condition is moved into the wait, but whatever it refers to must outlive it.
Host::RoutineWait ScreenTour::UntilOr(std::function<bool()> condition, float limitSeconds) {
    const Host::FrameClock& clock = GetHost().Clock();
    const float end = clock.Time() + limitSeconds;
    return Host::WaitUntil(
        [&clock, end, condition = std::move(condition)] { return condition() || clock.Time() >= end; });
}

} // namespace Quorvane::Tools
