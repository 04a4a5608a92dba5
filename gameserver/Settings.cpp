/*
 * Turns a settings file, the environment and the command line into one ServerSettings, or into an
 * error text. SettingsTable holds a row per setting, with a function that checks the text and
 * stores it, and the three sources go through FindSetting or the table itself and then
 * ApplySetting. ParseSettings applies the sources from weakest to strongest on the same object, so
 * a later value overwrites an earlier one, and checks afterwards which settings may stand
 * together. An empty string returned by an apply function means success. UsageText prints the same
 * table, so a new row reaches the help as well.
 */
#include "gameserver/Settings.h"

#include <sys/stat.h>

#include <boost/algorithm/string/trim.hpp>
#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>

namespace Quorvane::GameServer {

namespace {

// Takes the text whole or not at all: from_chars must succeed and stop at the end, so "80x", " 80"
// and "+80" fail, as does a number outside T's range, such as 70000 for a uint16_t. An unsigned T
// refuses a minus sign too. "80x" still leaves 80 in value, so look at the result before using it.
template <class T>
bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Rates are whole numbers although the field is a double: "20" gives 20.0 and "2.5" is refused.
// The local variable keeps value unchanged on failure.
bool ParseRate(const std::string& text, double& value) {
    int32_t whole = 0;
    if (!ParseNumber(text, whole) || whole < 1 || whole > 1000000) {
        return false;
    }
    value = whole;
    return true;
}

// Parses straight into the setting, so "0" returns false but leaves 0 behind. Whoever gets false
// must drop the settings object, as ParseSettings does.
bool ParseCount(const std::string& text, int& value) {
    return ParseNumber(text, value) && value >= 1 && value <= 1000000;
}

bool ParseListen(const std::string& text, ServerSettings& s) {
    // The last colon separates the port, because an IPv6 host has colons of its own. A text that
    // starts with its only colon, such as ":8080", has no host and is refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    uint16_t port = 0;
    if (!ParseNumber(text.substr(colon + 1), port)) {
        return false;
    }
    s.listenHost = text.substr(0, colon);
    // Brackets belong to the written form and not to the address: "[::1]:8080" is stored as host
    // "::1" and port 8080. The size check keeps a bare "[]" from becoming an empty host.
    if (s.listenHost.size() > 2 && s.listenHost.front() == '[' && s.listenHost.back() == ']') {
        s.listenHost = s.listenHost.substr(1, s.listenHost.size() - 2);
    }
    s.listenPort = port;
    return true;
}

// "smtp://HOST[:PORT]" or "smtps://HOST[:PORT]": a mail server and nothing else (no user or
// password, which would show in the process list, no path or query).
bool IsSmtpUrl(const std::string& text) {
    const size_t scheme = text.find("://");
    if (scheme == std::string::npos || (text.substr(0, scheme) != "smtp" && text.substr(0, scheme) != "smtps")) {
        return false;
    }
    const std::string authority = text.substr(scheme + 3);
    const size_t colon = authority.rfind(':');
    const std::string host = colon == std::string::npos ? authority : authority.substr(0, colon);
    uint16_t port = 0;
    const bool portOk = colon == std::string::npos || (ParseNumber(authority.substr(colon + 1), port) && port > 0);
    // The list of allowed host characters is what keeps out the rest of a URL: "@", "/" and "?"
    // are not in it, so "user@mail:25" fails here. In "mail:25/x" it is the port that fails to
    // parse.
    return !host.empty() && portOk &&
           host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-[]:") ==
               std::string::npos;
}

// "ADDRESS[,ADDRESS…]": IP addresses, written the way the server writes peers' addresses.
bool ParseProxies(const std::string& text, std::vector<std::string>& proxies) {
    std::vector<std::string> parsed;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        std::string entry = text.substr(start, comma - start);
        boost::algorithm::trim(entry);
        boost::system::error_code ec;
        const auto address = boost::asio::ip::make_address(entry, ec);
        if (ec) {
            return false;
        }
        // Storing the library's own spelling lets differently written forms of one address compare
        // equal as text, for example "0:0:0:0:0:0:0:1" and "::1".
        parsed.push_back(address.to_string());
        start = comma + 1;
    }
    // Assigned after the whole list has parsed, so one bad entry leaves the previous list as it
    // was. A list from a stronger source replaces the weaker one and is not added to it.
    proxies = std::move(parsed);
    return true;
}

// Stores the value in the member that field points to and returns the empty string that means
// success, so a row can check a value and end with this call.
std::string Text(std::string ServerSettings::*field, const std::string& value, ServerSettings& s) {
    s.*field = value;
    return {};
}

// A text setting: the value as given.
SettingApply TextOf(std::string ServerSettings::*field) {
    return [field](const std::string& v, ServerSettings& s) { return Text(field, v, s); };
}

} // namespace

// Built on the first call and kept until the program ends, so pointers to its rows stay valid. The
// order of the rows is the order of the usage text and the order in which environment variables
// are applied. Each apply function returns an empty string on success, else a message that names
// the option with its dashes, whichever source the value came from.
const std::vector<ServerSetting>& SettingsTable() {
    static const std::vector<ServerSetting> table = {
        {"listen", "HOST:PORT", "address to serve (default 127.0.0.1:8080)",
         [](const std::string& v, ServerSettings& s) {
             return ParseListen(v, s) ? std::string() : "--listen wants HOST:PORT, e.g. 127.0.0.1:8080";
         }},
        {"data-dir", "DIR", "database, outbox and secret live here (default var)", TextOf(&ServerSettings::dataDir)},
        {"db", "URL",
         "sqlite:PATH, a database file (default sqlite:DATA_DIR/quorvane.db), or\n"
         "postgresql://..., a PostgreSQL database that several servers may share",
         [](const std::string& v, ServerSettings& s) {
             // "sqlite:" has 7 characters, so a size above 7 means that a path follows. SqlitePath
             // relies on this prefix when it cuts the path out. Both PostgreSQL spellings accepted
             // below start with "postgres", which is what UsesPostgres tests.
             if (v.rfind("sqlite:", 0) == 0 && v.size() > 7) {
                 return Text(&ServerSettings::database, v, s);
             }
             if (v.rfind("postgresql://", 0) == 0 || v.rfind("postgres://", 0) == 0) {
                 return Text(&ServerSettings::database, v, s);
             }
             return std::string("--db wants sqlite:PATH or postgresql://USER@HOST:PORT/DATABASE");
         }},
        {"tls-cert", "FILE", "serve HTTPS with this PEM certificate chain ...", TextOf(&ServerSettings::tlsCertFile)},
        {"tls-key", "FILE", "... and this PEM private key", TextOf(&ServerSettings::tlsKeyFile)},
        {"mail-dir", "DIR", "outgoing e-mail as .eml files (default DATA_DIR/outbox)",
         TextOf(&ServerSettings::mailDir)},
        {"smtp", "smtp://HOST:PORT", "send outgoing e-mail to this SMTP server instead",
         [](const std::string& v, ServerSettings& s) {
             return IsSmtpUrl(v) ? Text(&ServerSettings::smtpUrl, v, s) : "--smtp wants smtp://HOST:PORT";
         }},
        {"mail-from", "ADDRESS", "sender of outgoing e-mail",
         [](const std::string& v, ServerSettings& s) {
             // The sender may not contain a line break, because it would end a mail header line
             // and begin another one.
             if (v.find_first_of("\r\n") != std::string::npos) {
                 return std::string("--mail-from must be one line");
             }
             return Text(&ServerSettings::mailFrom, v, s);
         }},
        {"downloads", "DIR", "files served under /indir/ (surum.json, quorvane.apk)",
         TextOf(&ServerSettings::downloadsDir)},
        {"web-root", "DIR", "the game's browser build, served at / (default\n/usr/share/quorvane/web)",
         TextOf(&ServerSettings::webRoot)},
        {"secret", "TEXT",
         "key of token and code hashes, 32+ characters\n"
         "(default: generated once into DATA_DIR/server.secret);\n"
         "better from QUORVANE_SERVER_SECRET or --secret-file",
         [](const std::string& v, ServerSettings& s) {
             if (v.size() < 32) {
                 return std::string("--secret must be at least 32 characters");
             }
             return Text(&ServerSettings::secret, v, s);
         }},
        {"secret-file", "FILE", "the secret as the first line of this file", TextOf(&ServerSettings::secretFile)},
        {"threads", "N", "I/O threads (default 4)",
         [](const std::string& v, ServerSettings& s) {
             return ParseNumber(v, s.threads) && s.threads >= 1 && s.threads <= 256 ? std::string()
                                                                                    : "--threads wants 1 to 256";
         }},
        {"season-start", "DATE", "first day of season 1, YYYY-MM-DD (default 2025-01-06)",
         [](const std::string& v, ServerSettings& s) {
             const auto day = ParseIsoDay(v);
             if (!day) {
                 return std::string("--season-start wants a date YYYY-MM-DD");
             }
             s.seasonStartDay = *day;
             return std::string();
         }},
        {"seed", "N", "seed of the server's random draws",
         [](const std::string& v, ServerSettings& s) {
             // Parsed into a plain number first because the setting is optional: it stays unset
             // until a valid seed is given, which keeps seed 0 apart from no seed.
             uint64_t seed = 0;
             if (!ParseNumber(v, seed)) {
                 return std::string("--seed wants a non-negative integer");
             }
             s.seed = seed;
             return std::string();
         }},
        {"rate-per-address", "N", "requests per second per address (default 50)",
         [](const std::string& v, ServerSettings& s) {
             return ParseRate(v, s.ratePerAddress) ? std::string() : "--rate-per-address wants 1 to 1000000";
         }},
        {"rate-per-token", "N", "requests per second per sign-in (default 20)",
         [](const std::string& v, ServerSettings& s) {
             return ParseRate(v, s.ratePerToken) ? std::string() : "--rate-per-token wants 1 to 1000000";
         }},
        {"registrations-per-address", "N", "new accounts from one address per hour (default 30)",
         [](const std::string& v, ServerSettings& s) {
             return ParseCount(v, s.registrationsPerAddress) ? std::string()
                                                             : "--registrations-per-address wants 1 to 1000000";
         }},
        {"hash-threads", "N", "threads hashing passwords (default 2)",
         [](const std::string& v, ServerSettings& s) {
             return ParseNumber(v, s.hashThreads) && s.hashThreads >= 1 && s.hashThreads <= 256
                        ? std::string()
                        : "--hash-threads wants 1 to 256";
         }},
        {"hash-queue", "N", "sign-ins waiting for them at most (default 64)",
         [](const std::string& v, ServerSettings& s) {
             return ParseCount(v, s.hashQueue) ? std::string() : "--hash-queue wants 1 to 1000000";
         }},
        {"hash-queue-per-address", "N", "of them from one address or for one account (default 8)",
         [](const std::string& v, ServerSettings& s) {
             return ParseCount(v, s.hashQueuePerShare) ? std::string() : "--hash-queue-per-address wants 1 to 1000000";
         }},
        {"drain-seconds", "N",
         "on SIGTERM, time to answer the requests already read\n"
         "before stopping (default 10)",
         [](const std::string& v, ServerSettings& s) {
             return ParseNumber(v, s.drainSeconds) && s.drainSeconds >= 0 && s.drainSeconds <= 3600
                        ? std::string()
                        : "--drain-seconds wants 0 to 3600";
         }},
        {"store-connect-seconds", "N",
         "at start, how long PostgreSQL is tried again with\n"
         "back-off while it cannot be reached (default 60)",
         [](const std::string& v, ServerSettings& s) {
             return ParseNumber(v, s.storeConnectSeconds) && s.storeConnectSeconds >= 0 &&
                            s.storeConnectSeconds <= 86400
                        ? std::string()
                        : "--store-connect-seconds wants 0 to 86400";
         }},
        {"max-connections", "N", "open connections at most (default 10000)",
         [](const std::string& v, ServerSettings& s) {
             return ParseCount(v, s.maxConnections) ? std::string() : "--max-connections wants 1 to 1000000";
         }},
        {"max-connections-per-address", "N", "open connections from one address at most (default 256)",
         [](const std::string& v, ServerSettings& s) {
             return ParseCount(v, s.maxConnectionsPerAddress) ? std::string()
                                                              : "--max-connections-per-address wants 1 to 1000000";
         }},
        {"trusted-proxies", "A,B",
         "load balancers in front of the server: their connections\n"
         "skip the per-address cap, and their requests count as\n"
         "coming from the last address of X-Forwarded-For (default none)",
         [](const std::string& v, ServerSettings& s) {
             return ParseProxies(v, s.trustedProxies)
                        ? std::string()
                        : "--trusted-proxies wants IP addresses separated by commas, e.g. 127.0.0.1";
         }},
        {"quiet", nullptr, "no access log",
         [](const std::string& v, ServerSettings& s) {
             // The flag is the reverse of the setting it writes. ApplySetting lets through just
             // "true" and "false" for a switch, so whatever is not "true" here is "false", and
             // --quiet=false turns the log back on over a file that says quiet = true.
             s.accessLog = v != "true";
             return std::string();
         }},
    };
    return table;
}

namespace {

// Compares the exact name without dashes, case included, and returns null for an unknown one.
// "config" has no row, so a settings file cannot name another settings file.
const ServerSetting* FindSetting(const std::string& name) {
    const auto& table = SettingsTable();
    const auto it = std::find_if(table.begin(), table.end(), [&](const ServerSetting& s) { return name == s.name; });
    return it == table.end() ? nullptr : &*it;
}

// Applies a value from any source; a switch takes only "true" or "false".
std::string ApplySetting(const ServerSetting& setting, const std::string& value, ServerSettings& settings) {
    if (setting.IsSwitch() && value != "true" && value != "false") {
        return std::string("--") + setting.name + " wants true or false";
    }
    return setting.apply(value, settings);
}

// Strips "\r" along with blanks and tabs, so a file with Windows line ends reads the same: "
// listen \r" gives "listen". Once a first character is found a last one exists too, so the length
// below is at least 1.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The settings file named on the command line (--config FILE or --config=FILE), else in the
// environment; empty when there is none.
std::string ConfigPath(const std::vector<std::string>& arguments, const EnvironmentLookup& environment) {
    std::string path;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // A --config at the very end has no value and is passed over here; ParseSettings reports
        // it later. When the option is repeated the last one counts.
        if (arguments[i] == "--config" && i + 1 < arguments.size()) {
            path = arguments[++i];
        } else if (arguments[i].rfind("--config=", 0) == 0) {
            path = arguments[i].substr(std::string("--config=").size());
        }
    }
    // An empty std::function throws when it is called, so a caller without an environment may pass
    // one and the lookup is skipped.
    const char* fromEnvironment = environment ? environment("QUORVANE_SERVER_CONFIG") : nullptr;
    return path.empty() && fromEnvironment != nullptr ? fromEnvironment : path;
}

} // namespace

// "data-dir" becomes QUORVANE_SERVER_DATA_DIR. The cast to unsigned char is needed because toupper
// is undefined for negative values, which a plain char may hold.
std::string EnvironmentName(const std::string& option) {
    std::string name = "QUORVANE_SERVER_";
    for (char c : option) {
        name += c == '-' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// Stops at the first bad line, but the lines before it have already changed settings, so after an
// error the caller has to discard the object. An empty value is applied like any other, unlike an
// empty environment variable: "mail-dir =" sets an empty text.
std::string ApplySettingsFile(const std::string& path, ServerSettings& settings) {
    // A settings file is a few dozen lines; anything far larger is not one.
    constexpr std::streamoff MaxSize = 1 << 20;
    std::ifstream file(path);
    if (!file) {
        return "cannot read the settings file " + path;
    }
    // The size is read by seeking to the end, so the position must go back to 0 before the first
    // getline. A file of exactly 1 MiB still passes.
    file.seekg(0, std::ios::end);
    if (file.tellg() > MaxSize) {
        return "the settings file " + path + " is larger than 1 MiB";
    }
    file.seekg(0);
    std::string line;
    // The counter sits in the loop header so that blank and comment lines count too, and the
    // number in an error matches what an editor shows.
    for (int number = 1; std::getline(file, line); ++number) {
        line = Trimmed(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string where = path + ":" + std::to_string(number) + ": ";
        // The first "=" splits the line, so a value may hold more of them, as in a database URL
        // with parameters. A "#" further along the line is part of the value.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            return where + "expected NAME = VALUE";
        }
        const std::string name = Trimmed(line.substr(0, eq));
        const std::string value = Trimmed(line.substr(eq + 1));
        const ServerSetting* setting = FindSetting(name);
        if (setting == nullptr) {
            return where + "unknown setting " + name;
        }
        if (std::string error = ApplySetting(*setting, value, settings); !error.empty()) {
            return where + error;
        }
    }
    return {};
}

bool ServerSettings::UsesPostgres() const { return database.rfind("postgres", 0) == 0; }

// Meant for a SQLite database, so ask UsesPostgres first. With dataDir "var" and no database set
// the result is "var/quorvane.db"; "sqlite:/srv/q.db" gives "/srv/q.db".
std::string ServerSettings::SqlitePath() const {
    return database.empty() ? dataDir + "/quorvane.db" : database.substr(std::string("sqlite:").size());
}

std::string ServerSettings::MailDir() const { return mailDir.empty() ? dataDir + "/outbox" : mailDir; }

std::optional<int64_t> ParseIsoDay(const std::string& text) {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    // The length is tested first, which makes the indexing and the substr calls after it valid.
    // Month and day need two digits, so "2025-1-6" is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ParseNumber(text.substr(0, 4), year) ||
        !ParseNumber(text.substr(5, 2), month) || !ParseNumber(text.substr(8, 2), day)) {
        return std::nullopt;
    }
    static const int DaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A year divisible by 4 is a leap year, except for full centuries not divisible by 400:
    // 2000-02-29 is accepted and 1900-02-29 is not. The extra day is added to February in the
    // range check below.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || day > DaysIn[month - 1] + (month == 2 && leap ? 1 : 0)) {
        return std::nullopt;
    }
    // Days from civil date (proleptic Gregorian), after H. Hinnant's well-known algorithm.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = y / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

namespace {

// Whether users other than the owner may read the file (its group or everyone).
bool ReadableByOthers(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

std::string ExposedSecretWarning(const std::string& path, const char* what) {
    return std::string(what) + " " + path + " holds the secret and is readable by other users; chmod 600 it";
}

} // namespace

// On success settings is filled and error is empty. On an error or a request for help settings
// stays unset, so half-applied values never reach the caller. Warnings collected before an error
// stay in the result.
SettingsParse ParseSettings(const std::vector<std::string>& arguments, const EnvironmentLookup& environment) {
    SettingsParse result;
    ServerSettings settings;
    if (const std::string config = ConfigPath(arguments, environment); !config.empty()) {
        if (std::string error = ApplySettingsFile(config, settings); !error.empty()) {
            result.error = error;
            return result;
        }
        // This has to run before the environment and the arguments are applied: at this point a
        // secret can have come from nowhere but the file, so the warning names the right source.
        if (!settings.secret.empty() && ReadableByOthers(config)) {
            result.warnings.push_back(ExposedSecretWarning(config, "the settings file"));
        }
    }
    for (const ServerSetting& setting : SettingsTable()) {
        const std::string variable = EnvironmentName(setting.name);
        const char* value = environment ? environment(variable.c_str()) : nullptr;
        // A variable that is set but empty counts as absent and leaves the value from the file or
        // the default in place.
        if (value != nullptr && *value != '\0') {
            if (std::string error = ApplySetting(setting, value, settings); !error.empty()) {
                result.error = variable + ": " + error;
                return result;
            }
        }
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help ends the parsing at once, so mistakes in later arguments are not reported.
        if (argument == "--help" || argument == "-h") {
            result.help = true;
            return result;
        }
        if (argument == "--config" && i + 1 >= arguments.size()) {
            result.error = "--config needs a value";
            return result;
        }
        if (argument == "--config" || argument.rfind("--config=", 0) == 0) {
            // Skips the option's separate value as well, which would otherwise be taken for an
            // unknown option.
            i += argument == "--config" ? 1 : 0; // read before everything else
            continue;
        }
        // An argument without the leading dashes gets an empty name, which matches no row and so
        // ends as an unknown option.
        std::string name = argument.rfind("--", 0) == 0 ? argument.substr(2) : std::string();
        std::string value;
        const size_t eq = name.find('=');
        const bool inline_value = eq != std::string::npos;
        if (inline_value) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const ServerSetting* setting = FindSetting(name);
        if (setting == nullptr) {
            result.error = "unknown option: " + argument;
            return result;
        }
        // A switch without "=" does not take the next argument: in "--quiet --threads 8" the 8
        // goes to threads. Other options take the next argument as it stands, even when it begins
        // with dashes.
        if (!inline_value && setting->IsSwitch()) {
            value = "true";
        } else if (!inline_value) {
            if (i + 1 >= arguments.size()) {
                result.error = "--" + name + " needs a value";
                return result;
            }
            value = arguments[++i];
        }
        if (std::string error = ApplySetting(*setting, value, settings); !error.empty()) {
            result.error = error;
            return result;
        }
        if (name == "secret") {
            result.warnings.push_back("--secret on the command line shows in the process list; "
                                      "use --secret-file or QUORVANE_SERVER_SECRET instead");
        }
    }
    // These checks look at the merged result, so they also catch a pair split over two sources,
    // such as a secret in the settings file and --secret-file on the command line.
    if (!settings.secret.empty() && !settings.secretFile.empty()) {
        result.error = "--secret and --secret-file exclude each other";
        return result;
    }
    if (!settings.secretFile.empty() && ReadableByOthers(settings.secretFile)) {
        result.warnings.push_back(ExposedSecretWarning(settings.secretFile, "the secret file"));
    }
    // The comparison is true when exactly one of the two is empty, so both set and both missing
    // pass.
    if (settings.tlsCertFile.empty() != settings.tlsKeyFile.empty()) {
        result.error = "--tls-cert and --tls-key go together";
        return result;
    }
    if (!settings.smtpUrl.empty() && !settings.mailDir.empty()) {
        result.error = "--smtp and --mail-dir exclude each other";
        return result;
    }
    result.settings = std::move(settings);
    return result;
}

std::string UsageText() {
    // The help column; an option too long for its place puts its help on the next line.
    constexpr size_t HelpColumn = 26;
    std::string text = "usage: quorvane-server [options]\n";
    const auto addOption = [&](std::string head, const std::string& help) {
        head = "  " + head;
        // "  --listen HOST:PORT" has 20 characters and gets 6 spaces, while "
        // --registrations-per-address N" has 31 and moves its help to a new line. A head of
        // exactly 26 moves too, so at least one space separates it from its help.
        head +=
            head.size() < HelpColumn ? std::string(HelpColumn - head.size(), ' ') : "\n" + std::string(HelpColumn, ' ');
        size_t start = 0;
        while (start < help.size()) {
            const size_t end = std::min(help.find('\n', start), help.size());
            // The head goes before the first help line and later lines are indented to the same
            // column. A row with an empty help text would not be printed at all.
            text += (start == 0 ? head : std::string(HelpColumn, ' ')) + help.substr(start, end - start) + "\n";
            start = end + 1;
        }
    };
    for (const ServerSetting& setting : SettingsTable()) {
        // The value name is null for a switch, so it may be added to the text just for the other
        // options.
        addOption(std::string("--") + setting.name + (setting.IsSwitch() ? "" : std::string(" ") + setting.value),
                  setting.help);
    }
    // Added by hand because --config has no row in the table: it must be known before the table's
    // settings are applied.
    addOption("--config FILE", "read NAME = VALUE lines (the options without --) from FILE");
    return text + "Every option can also be set as QUORVANE_SERVER_<NAME>, e.g. QUORVANE_SERVER_LISTEN;\n"
                  "a switch such as --quiet takes true or false there and in the settings file.\n"
                  "The command line wins over the environment, the environment over the settings file.\n";
}

} // namespace Quorvane::GameServer
