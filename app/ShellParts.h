#pragma once

#include "app/ConfirmPanel.h"
#include "app/ForgePage.h"
#include "app/ItemScreen.h"
#include "app/LoadoutScreen.h"
#include "app/MatchStage.h"
#include "app/MatchmakingScreen.h"
#include "app/MenuPanel.h"
#include "app/Navigation.h"
#include "app/PvpMatch.h"
#include "app/ReplayScreen.h"
#include "app/ResultPanel.h"
#include "app/RewardsPage.h"
#include "app/RosterScreen.h"
#include "app/ScreenServices.h"
#include "app/SettingsPanel.h"
#include "app/SetupSave.h"
#include "app/SoloMatch.h"
#include "app/Soundtrack.h"
#include "app/SplashScreen.h"
#include "app/SpriteLibrary.h"
#include "app/TitleScreen.h"
#include "app/UpdatePrompt.h"
#include "audio/UiSound.h"
#include "presentation/AppFlow.h"

namespace Quorvane::App {

// The shell's parts by name, for the tests, the benchmarks and the developer tools: they start and
// read a screen through the screen itself, so the shell's own face stays what the game uses. Valid
// from the shell's Start for as long as the shell lives.
struct ShellParts {
    Presentation::AppFlow& Flow;
    Audio::UiSound& Sound;
    SpriteLibrary& Sprites;
    App::Navigation& Navigation;
    ScreenNotices& Notices;
    App::Soundtrack& Soundtrack;
    ConfirmPanel& Confirm;
    ResultPanel& Result;
    MatchStage& Stage;
    SoloMatch& Solo;
    PvpMatch& Pvp;
    SetupSave& Setup;
    SplashScreen& Splash;
    UpdatePrompt& Update;
    TitleScreen& Title;
    RosterScreen& Roster;
    LoadoutScreen& Loadout;
    MatchmakingScreen& Matchmaking;
    MenuPanel& Menu;
    ItemScreen& Item;
    SettingsPanel& Settings;
    ReplayScreen& Replay;
};

} // namespace Quorvane::App
