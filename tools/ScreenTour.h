#pragma once

#include "host/app/Component.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::App {
class AppView;
}

namespace Quorvane::Tools {

// The account the tour signs in with locally when no real one is given. These are settings, not
// part of the program: the defaults below apply unless the settings file names others that pass
// the sign-in checks (at least 3 characters of name, 6 of password).
struct TourSettings {
    std::string UserName = "gezgin";
    std::string Password = "tavuk947";

    // The keys "tourUser" and "tourPassword" of a JSON settings file; a missing or unreadable
    // file, a missing key or a value the sign-in would refuse keeps the default.
    static TourSettings Load(const std::filesystem::path& settingsFile);
};

// What the command line asks of the tour: "-tour DIR" (the folder of the screenshots),
// "-tourUser NAME" and "-tourPass PASSWORD" (a real sign-in, only with both), "-tourClaim ANY"
// (also claim the first waiting reward). A name given last has no value and counts as absent.
struct TourArguments {
    std::filesystem::path Folder;
    std::optional<std::string> User;
    std::optional<std::string> Password;
    bool Claim = false;

    // None without a "-tour" value: then the tour does nothing.
    static std::optional<TourArguments> From(const std::vector<std::string>& arguments);
};

// "-tour DIR" walks through the game's screens and menu pages and saves a screenshot of each in
// DIR (with its layout report beside it, NAME.layout.json, see LayoutReportFile.h), logging "EKRAN: " and the path of
// each one written, "EKRAN YAZILAMADI: " and the path of each one that was not, and "TUR BITTI" at the end; then it
// quits (exit code 1 when a screenshot was missing). No step stops it: a refused sign-in goes on offline, the waits for
// a screen end after a while, a missing screenshot is logged and skipped.
class ScreenTour : public Host::Component {
public:
    static constexpr float SettleSeconds = 0.8f;
    static constexpr int MaxWaitFrames = 240;
    static constexpr float AfterShotSeconds = 0.2f;
    static constexpr float SignInLimitSeconds = 20;
    static constexpr float BattleLimitSeconds = 25;

    ScreenTour(App::AppView& view, TourSettings settings);

    void Start() override;

private:
    Host::Routine Run(TourArguments arguments);
    Host::Routine Shot(std::filesystem::path path);
    // Starts the screenshot step for `name` in the tour's folder and waits until it has ended.
    Host::RoutineWait TakeShot(const std::string& name);
    Host::RoutineWait UntilOr(std::function<bool()> condition, float limitSeconds);
    void SignIn(const TourArguments& arguments);

    App::AppView& _view;
    TourSettings _settings;
    std::filesystem::path _folder;
    bool _allWritten = true;
};

} // namespace Quorvane::Tools
