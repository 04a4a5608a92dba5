#pragma once

#include "gameserver/Crypto.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::GameServer {

// Everything the server process is configured with. Each command-line option `--name` may also
// come from the environment variable QUORVANE_SERVER_NAME (upper case, "-" as "_") or a line
// `name = value` of the settings file; the command line wins over the environment, the
// environment over the file.
struct ServerSettings {
    std::string listenHost = "127.0.0.1";
    uint16_t listenPort = 8080;
    // Holds the database, the outbox and the generated secret unless given elsewhere.
    std::string dataDir = "var";
    // "sqlite:PATH" or a PostgreSQL connection URI ("postgresql://…"); empty means
    // sqlite:<dataDir>/quorvane.db.
    std::string database;
    std::string tlsCertFile;
    std::string tlsKeyFile;
    // Outgoing e-mail is written here as .eml files; empty means <dataDir>/outbox.
    std::string mailDir;
    // When set ("smtp://host:port" or "smtps://host:port"), outgoing e-mail goes to this SMTP
    // server instead of the outbox folder.
    std::string smtpUrl;
    std::string mailFrom = "Quorvane <noreply@quorvane.invalid>";
    // Served under /indir/ when set.
    std::string downloadsDir;
    // The browser build of the game, served at "/" (gameserver/WebSite.h).
    std::string webRoot = "/usr/share/quorvane/web";
    // The key of the token and code hashes; empty means the one kept in <dataDir>/server.secret,
    // generated on first start.
    std::string secret;
    // A file whose first line is the secret (the way to pass it that no process list shows).
    std::string secretFile;
    int threads = 4;
    // The first day of season 1, as days since 1970-01-01 (UTC). Default 2025-01-06.
    int64_t seasonStartDay = 20094;
    // Seeds the server's random draws (boxes, forge, solo setups) for reproducible runs.
    std::optional<uint64_t> seed;
    bool accessLog = true;
    // Token buckets: requests per second allowed on average, with bursts of twice as many.
    double ratePerAddress = 50;
    double ratePerToken = 20;
    // New accounts from one address in an hour, all at once at most (the bucket refills over the hour).
    int registrationsPerAddress = 30;
    // Open connections overall and from one address; see HttpServerOptions.
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 256;
    // Load balancers whose X-Forwarded-For names the player's address; see HttpServerOptions.
    std::vector<std::string> trustedProxies;
    // Threads that hash and verify passwords, and how many such requests may wait for them before
    // further ones answer 503.
    int hashThreads = 2;
    int hashQueue = 64;
    // On SIGTERM: how long the requests already read may take to be answered before the server
    // stops (within the service's TimeoutStopSec, 30 s).
    int drainSeconds = 10;
    // At start: how long a PostgreSQL database that cannot be reached is tried again, with
    // back-off, before the server gives up (it may come up after the server, as after a reboot).
    int storeConnectSeconds = 60;
    // Of them, at most this many from one address or for one account (see FairQueue).
    int hashQueuePerShare = 8;
    // Not an option: tests and benchmarks may lower it in code, the process always uses the default.
    PasswordHashCost passwordCost;

    bool UsesPostgres() const;
    std::string SqlitePath() const;
    std::string MailDir() const;
};

struct SettingsParse {
    std::optional<ServerSettings> settings;
    // Set when the arguments are unusable: what is wrong, for the usage message.
    std::string error;
    bool help = false;
    // Usable but unwise choices, to print before starting.
    std::vector<std::string> warnings;
};

using EnvironmentLookup = std::function<const char*(const char* name)>;

// Applies one setting's value; the error text when it does not fit.
using SettingApply = std::function<std::string(const std::string& value, ServerSettings&)>;

// One line of the settings table, the only list of the server's settings: the flag `--name`, the
// environment variable EnvironmentName(name), the settings-file key `name` and the usage text are
// all made from it. A setting without a value name is a switch: `--name` alone sets it, and the
// environment, the file and `--name=` say true or false.
struct ServerSetting {
    const char* name;
    const char* value; // what the option takes in the usage text ("HOST:PORT"); nullptr for a switch
    const char* help;  // the usage text's lines, separated by newlines
    SettingApply apply;

    bool IsSwitch() const { return value == nullptr; }
};

const std::vector<ServerSetting>& SettingsTable();
// QUORVANE_SERVER_ and the name in upper case, "-" as "_".
std::string EnvironmentName(const std::string& name);

// Settings come, from strongest to weakest, from the command line, the environment, the settings
// file named by --config or QUORVANE_SERVER_CONFIG, and the defaults of ServerSettings.
SettingsParse ParseSettings(const std::vector<std::string>& arguments, const EnvironmentLookup& environment);
// Applies the `name = value` lines of the settings file `path` (the option names without "--";
// "#" starts a comment line) over `settings`. Empty when
// the whole file applied, else what is wrong and on which line.
std::string ApplySettingsFile(const std::string& path, ServerSettings& settings);
std::string UsageText();

// Days since 1970-01-01 of a YYYY-MM-DD text; none when it is not a valid date.
std::optional<int64_t> ParseIsoDay(const std::string& text);

} // namespace Quorvane::GameServer
