#pragma once

#include "foundation/Random.h"
#include "gameserver/Clock.h"
#include "gameserver/Mailer.h"
#include "gameserver/Settings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Quorvane::GameServer {

// Replacements for the parts a test or benchmark wants to control; whatever is left empty comes
// from the settings (system clock, seeded or entropy-seeded random source, the mail folder).
struct AppOverrides {
    const IClock* clock = nullptr;
    std::unique_ptr<Foundation::IRandomSource> random;
    std::unique_ptr<IMailer> mailer;
};

// The whole server: storage, the routes and the HTTP listener, built from the settings.
class App {
public:
    // Opens the data folder, the database (running its migrations) and the secret; throws
    // std::runtime_error with the reason when any of them cannot be used.
    explicit App(ServerSettings settings, AppOverrides overrides = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Starts listening; throws std::runtime_error when the address cannot be bound.
    void Start();
    void Stop();
    uint16_t Port() const;
    // Whether the store takes writes now (what /readyz answers); when not, the reason in `cause`.
    bool Ready(std::string* cause = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// The server secret: the setting when given, else the contents of <dataDir>/server.secret, which is
// created with a fresh random secret (readable by the owner only) the first time.
std::string ResolveSecret(const ServerSettings& settings);

} // namespace Quorvane::GameServer
