#include "app/ScreenServices.h"

namespace Quorvane::App {

void ProfiliTazele(Server::GameServer& server) {
    if (server.IsSignedIn()) {
        server.FetchProfile(nullptr); // the client keeps the new profile; the screens read it
    }
}

} // namespace Quorvane::App
