#include "app/ScreenServices.h"

namespace Quorvane::App {

void ProfiliTazele(Server::GameServer& server) {
    if (server.IsSignedIn()) {
        server.FetchProfile(nullptr); // the client keeps the new profile; the screens read it
    }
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
