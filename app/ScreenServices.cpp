/*
 * Small helpers over the shared services: a profile refetch that does nothing while signed out, a
 * linear price lookup in the catalog already held, and a failure report that replaces the roster's
 * current notice.
 */
#include "app/ScreenServices.h"

#include "audio/UiSound.h"

namespace Quorvane::App {

void ProfiliTazele(Server::GameServer& server) {
    if (server.IsSignedIn()) {
        server.FetchProfile(nullptr); // the client keeps the new profile; the screens read it
    }
}

void ShowRosterError(ScreenServices& services, const std::string& error) {
    services.Notices.RosterNotice = Notice{error, true};
    services.Sound.Error();
}

int32_t ShopFiyati(const Server::GameServer& server, std::string_view sku) {
    for (const Server::ShopEntry& entry : server.Catalog()) {
        if (entry.sku == sku) {
            return entry.credits;
        }
    }
    return 0;
}

} // namespace Quorvane::App
