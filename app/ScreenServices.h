#pragma once

#include "foundation/Random.h"
#include "gameclient/GameServer.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui_layer/UiLayer.h"
#include "presentation/AppFlow.h"
#include "ui/UiKit.h"
#include "ui/UiTheme.h"

#include <optional>
#include <string>
#include <string_view>

namespace Quorvane::Audio {
class UiSound;
}
namespace Quorvane::Host {
class Host;
}

namespace Quorvane::App {

using Host::Color;
using Host::Ui::Element;
namespace UiKit = Ui::UiKit;
namespace UiTheme = Ui::UiTheme;

class ConfirmPanel;
class Navigation;
class Soundtrack;
class SpriteLibrary;

// A line that stands in for a screen's hint: news in gold, a failure in the error colour.
struct Notice {
    std::string Text;
    bool IsError = false;
};

// Messages that one screen shows and other parts of the shell set.
struct ScreenNotices {
    // The last failed sign-in, registration or recovery step or refused input; the title shows it.
    std::optional<std::string> ServerError;
    // Shown on the roster's hint line in place of the hint until the next match starts: what the
    // player must know after a match ended without a board to tell it on, or a request started on
    // the roster (the queue, a match's set-up, the saved team) that failed.
    std::optional<Notice> RosterNotice;
    std::optional<std::string> RosterNoticeText() const {
        return RosterNotice ? std::optional<std::string>(RosterNotice->Text) : std::nullopt;
    }
    // The friends page's message line.
    std::optional<std::string> ArkadasMesaji;
    // The rewards page's message line: the last failed reward, daily or claim request.
    std::optional<std::string> RewardMessage;
};

// What the shell hands every screen, panel and match flow: the parts they share. Everything here
// is owned by the shell and outlives the screens; a screen keeps the structure by reference and
// never reaches into the shell itself.
struct ScreenServices {
    // The host's clock, assets and application info; battle scenes are added to it.
    Host::Host& Host;
    // The interface layer whose canvas carries the screens.
    Host::UiLayer& Ui;
    Presentation::AppFlow& Flow;
    Server::GameServer& Server;
    Audio::UiSound& Sound;
    Host::PreferenceStore& Preferences;
    Foundation::IRandomSource& Random;
    SpriteLibrary& Sprites;
    // Which overlays of the roster are open.
    App::Navigation& Navigation;
    // The music and voice-line rules.
    App::Soundtrack& Soundtrack;
    ScreenNotices& Notices;
    ConfirmPanel& Confirm;
};

// Asks the server for the profile again when signed in; the screens show it once it arrives.
void ProfiliTazele(Server::GameServer& server);
// The gem price of the shop entry `sku` in the catalog the client holds; 0 when the catalog has no
// such entry (or none was fetched).
int32_t ShopFiyati(const Server::GameServer& server, std::string_view sku);

// Puts a failed request's error on the roster's notice line and plays the error cue.
void ShowRosterError(ScreenServices& services, const std::string& error);

} // namespace Quorvane::App
