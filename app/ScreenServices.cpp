#include "app/ScreenServices.h"

#include "audio/UiSound.h"

namespace Quorvane::App {

void ProfiliTazele(Server::GameServer& server) {
    if (server.IsSignedIn()) {
        server.FetchProfile(nullptr); // the client keeps the new profile; the screens read it
    }
}

void RosterHatasi(ScreenServices& services, const std::string& error) {
    services.Notices.RosterNotice = Notice{error, true};
    services.Sound.Error();
}

} // namespace Quorvane::App
