/*
 * Pins the game server's rules for leagues, seasons, ratings, lockouts and account fields, and
 * then how its settings are put together from flags, environment variables and a settings file.
 * The rule tests call plain functions with values on both sides of a limit, so they need no server
 * or clock. The settings tests hand ParseSettings an argument list and a lookup function in place
 * of the real environment, then check the settings, error or warnings it returns. Those that need
 * a file share a fixture that writes one temporary file and deletes it afterwards. One test walks
 * the whole settings table, so a new table entry is covered as soon as AcceptedValue and Fields
 * can handle it.
 */
#include "gameserver/AccountRules.h"
#include "gameserver/Accounts.h"
#include "gameserver/Economy.h"
#include "gameserver/Settings.h"
#include "gameserver/Solo.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace Quorvane::GameServer {
namespace {

// A league begins exactly at its threshold: 1099 is still Bronz and one point short, while 1100 is
// already Gümüş with 1250 - 1100 = 150 to go. The top league has nothing above it, so its distance
// is 0 at any rating tried here, never negative.
TEST(LeagueRules, ThresholdsAndDistances) {
    struct Case {
        int32_t rating;
        const char* league;
        int32_t toNext;
    } cases[] = {{0, "Bronz", 1100},  {1099, "Bronz", 1},   {1100, "Gümüş", 150},
                 {1249, "Gümüş", 1},  {1250, "Altın", 150}, {1400, "Platin", 200},
                 {1599, "Platin", 1}, {1600, "Elmas", 0},   {2500, "Elmas", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(LeagueFor(c.rating), c.league) << c.rating;
        EXPECT_EQ(PointsToNextLeague(c.rating), c.toNext) << c.rating;
    }
}

TEST(SeasonRules, TwentyEightDaysFromTheStart) {
    const int64_t start = 20000;
    // A time before the start day still counts as season 1, so callers never see season 0 or a
    // negative one.
    EXPECT_EQ(SeasonNumber((start - 5) * SecondsPerDay, start), 1);
    EXPECT_EQ(SeasonNumber(start * SecondsPerDay, start), 1);
    // Day 27 plus 86399 seconds is the last second of the 28th day. One second later, at day 28,
    // the second season begins.
    EXPECT_EQ(SeasonNumber((start + 27) * SecondsPerDay + 86399, start), 1);
    EXPECT_EQ(SeasonNumber((start + 28) * SecondsPerDay, start), 2);
}

// The numbers fit the usual Elo formula with a factor of 32. Equal ratings expect 0.5, so a win
// gives 32 * 0.5 = 16. A player 400 points behind expects 1/11, so a win gives 32 * 10/11 = 29.09,
// rounded to 29. The favourite's loss mirrors it, which keeps the sum of both ratings unchanged.
TEST(EloRules, EvenOpponentsMoveSixteenPoints) {
    EXPECT_EQ(Solo::EloDelta(1000, 1000, true), 16);
    EXPECT_EQ(Solo::EloDelta(1000, 1000, false), -16);
    EXPECT_EQ(Solo::EloDelta(1000, 1400, true), 29);
    EXPECT_EQ(Solo::EloDelta(1400, 1000, false), -29);
}

TEST(LockoutRules, FiveFailuresWithinTenMinutesLockForTenMinutes) {
    // Five failures alone are not enough: these span 800 seconds, more than the 600 second window,
    // so no lock results.
    const std::vector<int64_t> spread = {0, 200, 400, 600, 800}; // first to fifth: 800 s
    EXPECT_FALSE(Accounts::LockedOut(spread, 900));
    const std::vector<int64_t> close = {0, 100, 200, 300, 400};
    EXPECT_TRUE(Accounts::LockedOut(close, 400));
    // The lock runs from the fifth failure at 400, not from the first. It still holds at 999 and
    // ends exactly at 400 + 600 = 1000.
    EXPECT_TRUE(Accounts::LockedOut(close, 999));
    EXPECT_FALSE(Accounts::LockedOut(close, 1000));
    // Four failures never lock, however close together they are.
    EXPECT_FALSE(Accounts::LockedOut({0, 1, 2, 3}, 4));
}

TEST(AccountFieldRules, PhonesAndDisplayNames) {
    // An empty phone is accepted, so the field is optional. Seven digits is the shortest number
    // accepted and twenty the longest. Spaces may separate the groups, and a plus may stand only
    // in front.
    for (const char* phone : {"", "1234567", "+90 555 123 45 67", "12345678901234567890"}) {
        EXPECT_TRUE(IsValidPhone(phone)) << phone;
    }
    // Six and twenty-one digits fall just outside the limits. A plus without digits, a doubled or
    // trailing plus and a hyphen are refused as well.
    for (const char* phone : {"123456", "+", "++1234567", "123-4567", "123456789012345678901", "1234567+"}) {
        EXPECT_FALSE(IsValidPhone(phone)) << phone;
    }
    EXPECT_TRUE(IsValidDisplayName("Işık"));
    EXPECT_FALSE(IsValidDisplayName(" ab "));
    EXPECT_FALSE(IsValidDisplayName("ab\ncd"));
    // The minimum counts characters, not bytes. "ş" takes two bytes in UTF-8, so "şifre" is six
    // bytes but five characters, and a six-byte limit would let it through.
    EXPECT_TRUE(IsValidPassword("şifre1"));
    EXPECT_FALSE(IsValidPassword("şifre"));
    EXPECT_EQ(CaseFoldKey("AYŞE"), CaseFoldKey("ayşe"));
}

TEST(AccountFieldRules, NamesRefuseInvisibleReorderingAndMixedScriptCharacters) {
    using namespace std::string_literals;
    struct Case {
        // Must be a std::string built with the s suffix where a name holds a NUL. From a plain
        // literal the constructor would stop at the NUL, and the case would test just "alice".
        std::string name;
        // The stricter of the two rules: it also refuses the plain space and a mix of scripts. No
        // row is accepted as a user name and refused as a display name.
        bool userName;    // accepted as a user name
        bool displayName; // accepted as a display name
    } cases[] = {
        {"alice", true, true},
        {"Işık_Çağrı", true, true},
        {"Αλέξης", true, true},   // Greek only
        {"Алиса-99", true, true}, // Cyrillic only
        {"山田太郎", true, true},
        {"やまだ太郎", true, true},           // kana with Han: one East Asian script
        {"\u0430lice", false, true},          // Cyrillic "а" among Latin letters
        {"\u03bfmega", false, true},          // Greek omicron among Latin letters
        {"Ali Veli", false, true},            // the plain space: display names only
        {"ali\u202Eveli", false, false},      // right-to-left override
        {"ali\u200Bveli", false, false},      // zero-width space
        {"\uFEFFalice", false, false},        // byte order mark
        {"ali\u2028veli", false, false},      // line separator
        {"ali\u2029veli", false, false},      // paragraph separator
        {"ali\u00A0veli", false, false},      // no-break space
        {"ali\u3000veli", false, false},      // ideographic space
        {"ali\uE000veli", false, false},      // private use
        {"ali\U000F0000x", false, false},     // supplementary private use
        {"alice\0junk"s, false, false},       // NUL
        {"ali\xffveli", false, false},        // invalid UTF-8
        {"\u3164\u3164\u3164", false, false}, // Hangul fillers: a name that shows as nothing
        {"\u2800\u2800\u2800", false, false}, // empty Braille patterns
        {"\u115F\u1160\uFFA0", false, false}, // the other fillers
        {"ali\u3164", false, false},          // looks like "ali"
        {"한국어", true, true},               // Hangul itself stays welcome
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUserName(c.name), c.userName) << c.name;
        EXPECT_EQ(IsValidDisplayName(c.name), c.displayName) << c.name;
    }
    EXPECT_EQ(CaseFoldKey("ＡＬＩＣＥ"), CaseFoldKey("alice")) << "full-width letters fold to their plain form";
    EXPECT_EQ(CaseFoldKey("ǅemal"), CaseFoldKey("DŽEMAL"));
    EXPECT_EQ(CaseFoldKey("alice\0junk"s), "") << "a NUL folds to no key at all";
    // Folding does not merge look-alike letters from different scripts, so the two names keep
    // different keys. It is the mixed-script rule for user names that refuses such a spelling.
    EXPECT_NE(CaseFoldKey("\u0430lice"), CaseFoldKey("alice"));
}

TEST(ServerSettingsParse, OptionsEnvironmentAndRefusals) {
    std::map<std::string, std::string> env = {{"QUORVANE_SERVER_LISTEN", "0.0.0.0:9000"},
                                              {"QUORVANE_SERVER_THREADS", "3"}};
    // Stands in for getenv and returns null for an unset variable. It captures the map by
    // reference, so the later changes to env in this test are seen by every call that follows
    // them.
    const auto lookup = [&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    const SettingsParse fromEnv = ParseSettings({}, lookup);
    ASSERT_TRUE(fromEnv.settings);
    EXPECT_EQ(fromEnv.settings->listenHost, "0.0.0.0");
    EXPECT_EQ(fromEnv.settings->listenPort, 9000);
    EXPECT_EQ(fromEnv.settings->threads, 3);
    EXPECT_EQ(fromEnv.settings->SqlitePath(), "var/quorvane.db");
    EXPECT_EQ(fromEnv.settings->passwordCost.memoryBytes, size_t(19) * 1024 * 1024) << "the secure default";

    // Covers both spellings, a separate value and one joined by "=". The environment still asks
    // for port 9000, so port 0 below also shows that the flag wins and that 0 is accepted as a
    // real value.
    const SettingsParse cli =
        ParseSettings({"--listen", "127.0.0.1:0", "--db=sqlite:/tmp/x.db", "--season-start", "2024-02-29"}, lookup);
    ASSERT_TRUE(cli.settings) << cli.error;
    EXPECT_EQ(cli.settings->listenPort, 0);
    EXPECT_EQ(cli.settings->SqlitePath(), "/tmp/x.db");
    // Dates become days since 1 January 1970. 1 January 2024 is day 19723, and 29 February comes
    // 59 days later, giving 19782. The leap day is deliberate: the same date in 2023 is refused
    // below.
    EXPECT_EQ(cli.settings->seasonStartDay, 19782);

    // Each list must fail on its own, whether through a malformed value, a certificate without its
    // key, an unknown name or a missing value. The line break in the sender is refused because it
    // would start a new mail header.
    const std::vector<std::vector<std::string>> refused = {
        {"--listen", "nonsense"},
        {"--threads", "0"},
        {"--secret", "short"},
        {"--season-start", "2023-02-29"},
        {"--db", "mysql://x"},
        {"--tls-cert", "a.pem"},
        {"--unknown"},
        {"--listen"},
        {"--mail-from", "a\r\nBcc: b"},
    };
    for (const auto& arguments : refused) {
        // A null lookup is allowed and means that no environment is read, so the variables set
        // above cannot influence these cases.
        const SettingsParse parse = ParseSettings(arguments, nullptr);
        EXPECT_FALSE(parse.settings) << arguments[0];
        EXPECT_FALSE(parse.error.empty()) << arguments[0];
    }
    EXPECT_TRUE(cli.warnings.empty());
    // Forty characters clear the minimum of 32, so parsing succeeds and the one warning is about
    // where the secret was given.
    const SettingsParse inlineSecret = ParseSettings({"--secret", std::string(40, 'k')}, nullptr);
    ASSERT_TRUE(inlineSecret.settings);
    EXPECT_EQ(inlineSecret.warnings.size(), 1u) << "a secret on the command line shows in the process list";
    env["QUORVANE_SERVER_SECRET"] = std::string(40, 'e');
    const SettingsParse envSecret = ParseSettings({}, lookup);
    ASSERT_TRUE(envSecret.settings);
    EXPECT_EQ(envSecret.settings->secret, std::string(40, 'e'));
    EXPECT_TRUE(envSecret.warnings.empty());
    // The environment still holds a secret here, so naming a secret file as well makes two
    // sources, which is an error and not a question of precedence. The variable has to be erased
    // before the next check can succeed.
    EXPECT_FALSE(ParseSettings({"--secret-file", "/run/secret"}, lookup).settings) << "two secrets";
    env.erase("QUORVANE_SERVER_SECRET");
    EXPECT_EQ(ParseSettings({"--secret-file", "/run/secret"}, lookup).settings->secretFile, "/run/secret");
    EXPECT_TRUE(ParseSettings({"--hash-threads", "3", "--max-connections-per-address", "9"}, lookup).settings);
    EXPECT_FALSE(ParseSettings({"--hash-queue", "0"}, lookup).settings);
    // Zero is a valid drain time, unlike the zero hash queue above.
    EXPECT_EQ(ParseSettings({"--drain-seconds", "0"}, lookup).settings->drainSeconds, 0);
    EXPECT_FALSE(ParseSettings({"--drain-seconds", "3601"}, lookup).settings);
    EXPECT_EQ(ParseSettings({"--store-connect-seconds", "5"}, lookup).settings->storeConnectSeconds, 5);
    EXPECT_FALSE(ParseSettings({"--store-connect-seconds", "-1"}, lookup).settings);
    // The list is split at commas and the space after a comma is dropped. A trailing comma leaves
    // an empty entry, and a host name is not an address, so both are refused below.
    EXPECT_EQ(ParseSettings({"--trusted-proxies", "127.0.0.1, ::1"}, lookup).settings->trustedProxies,
              (std::vector<std::string>{"127.0.0.1", "::1"}));
    EXPECT_FALSE(ParseSettings({"--trusted-proxies", "127.0.0.1,"}, lookup).settings);
    EXPECT_FALSE(ParseSettings({"--trusted-proxies", "haproxy.local"}, lookup).settings);
    // Comes last among the checks that use lookup, because from here on this bad value would make
    // each of them fail.
    env["QUORVANE_SERVER_THREADS"] = "many";
    EXPECT_FALSE(ParseSettings({}, lookup).settings);
    EXPECT_TRUE(ParseSettings({"--help"}, nullptr).help);
}

// A settings file in the test's own temporary folder, removed afterwards.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time from sharing one file.
        // Tests within a process run one after another and reuse the name.
        _path = std::filesystem::temp_directory_path() / ("quorvane-settings-" + std::to_string(::getpid()) + ".conf");
    }
    // Removing a file that is already gone is not an error, so a test may delete it itself.
    void TearDown() override { std::filesystem::remove(_path); }
    std::string Write(const std::string& text) {
        // Replaces any earlier content. The temporary stream is destroyed at the end of this
        // statement, which flushes and closes the file before the caller gets its path.
        std::ofstream(_path) << text;
        return _path.string();
    }
    std::filesystem::path _path;
};

TEST_F(SettingsFileTest, FlagsWinOverTheEnvironmentWhichWinsOverTheFile) {
    // Besides the values, this exercises the format: a comment, an empty line, spaces around the
    // line and a missing space around "=". The sender shows that spaces and angle brackets inside
    // a value survive.
    const std::string file = Write("# the packaged service\n"
                                   "\n"
                                   "listen = 0.0.0.0:7000\n"
                                   "  threads=6  \n"
                                   "data-dir = /var/lib/quorvane\n"
                                   "mail-from = Quorvane <oyun@example.org>\n"
                                   "quiet = true\n");
    std::map<std::string, std::string> env = {{"QUORVANE_SERVER_THREADS", "3"}, {"QUORVANE_SERVER_CONFIG", file}};
    const auto lookup = [&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    const SettingsParse parse = ParseSettings({"--listen", "127.0.0.1:7100"}, lookup);
    ASSERT_TRUE(parse.settings) << parse.error;
    EXPECT_EQ(parse.settings->listenPort, 7100) << "flag over file";
    EXPECT_EQ(parse.settings->listenHost, "127.0.0.1");
    EXPECT_EQ(parse.settings->threads, 3) << "environment over file";
    EXPECT_EQ(parse.settings->dataDir, "/var/lib/quorvane") << "file over default";
    EXPECT_EQ(parse.settings->mailFrom, "Quorvane <oyun@example.org>");
    // The switch is stored inverted: quiet = true turns the access log off.
    EXPECT_FALSE(parse.settings->accessLog);
    EXPECT_EQ(parse.settings->ratePerToken, 20) << "default where nothing says otherwise";

    // --config on the command line wins over QUORVANE_SERVER_CONFIG.
    env["QUORVANE_SERVER_CONFIG"] = "/nonexistent/quorvane.conf";
    // The environment now names a file that does not exist, so success here shows that it is not
    // even opened when the flag names another.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--config", file}, std::vector<std::string>{"--config=" + file}}) {
        const SettingsParse named = ParseSettings(arguments, lookup);
        ASSERT_TRUE(named.settings) << named.error;
        EXPECT_EQ(named.settings->listenPort, 7000);
    }
    EXPECT_NE(ParseSettings({}, lookup).error.find("cannot read the settings file /nonexistent/quorvane.conf"),
              std::string::npos);
    EXPECT_EQ(ParseSettings({"--config"}, nullptr).error, "--config needs a value");
}

TEST_F(SettingsFileTest, ABadLineRefusesTheStartAndSaysWhere) {
    // The error follows the file's path and carries the line number. Names in the file are written
    // without the leading dashes, so "--listen" is unknown there, although messages about a bad
    // value do show the flag form.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"listen 127.0.0.1:80", ":2: expected NAME = VALUE"},
        {"colour = blue", ":2: unknown setting colour"},
        {"threads = 0", ":2: --threads wants 1 to 256"},
        {"--listen = 127.0.0.1:80", ":2: unknown setting --listen"},
        {"quiet = yes", ":2: --quiet wants true or false"},
        {"secret = short", ":2: --secret must be at least 32 characters"},
    };
    for (const auto& c : cases) {
        ServerSettings settings;
        // The comment in front puts the bad line second, so the expected ":2:" also proves that
        // comment lines are counted.
        const std::string error = ApplySettingsFile(Write(std::string("# first\n") + c.line + "\n"), settings);
        EXPECT_EQ(error, _path.string() + c.error) << c.line;
    }
}

// A secret in a file others may read is as exposed as one on the command line.
TEST_F(SettingsFileTest, ASecretInAFileOthersMayReadWarns) {
    const std::string secret(40, 's');
    const struct {
        std::string text;
        std::filesystem::perms mode;
        // Chooses how the file is passed: as --secret-file, where the whole text is the secret, or
        // as --config, where it is one setting among others.
        bool asSecretFile;
        // Being readable by others matters only when the file holds a secret, so the
        // world-readable file with just a thread count expects 0.
        size_t warnings;
    } cases[] = {
        {"secret = " + secret + "\n", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, false,
         0},
        {"secret = " + secret + "\n", std::filesystem::perms::owner_read | std::filesystem::perms::group_read, false,
         1},
        {"secret = " + secret + "\n", std::filesystem::perms::owner_read | std::filesystem::perms::others_read, false,
         1},
        {"threads = 2\n", std::filesystem::perms::owner_read | std::filesystem::perms::others_read, false, 0},
        {secret + "\n", std::filesystem::perms::owner_read, true, 0},
        {secret + "\n", std::filesystem::perms::owner_read | std::filesystem::perms::group_read, true, 1},
    };
    for (const auto& c : cases) {
        const std::string file = Write(c.text);
        // The mode has to be set after writing, since some cases take away the owner's own write
        // permission.
        std::filesystem::permissions(file, c.mode);
        const SettingsParse parse =
            ParseSettings({c.asSecretFile ? "--secret-file" : "--config", file}, [](const char*) { return nullptr; });
        ASSERT_TRUE(parse.settings) << parse.error;
        EXPECT_EQ(parse.warnings.size(), c.warnings) << c.text << " " << int(c.mode);
        if (c.warnings > 0) {
            EXPECT_NE(parse.warnings[0].find("readable by other users"), std::string::npos) << parse.warnings[0];
        }
        // The next Write could not normally open a file left read-only, so each round starts from
        // a new one.
        std::filesystem::remove(file);
    }
}

// A value each setting accepts, so that every line of the table is tried from every source.
std::string AcceptedValue(const ServerSetting& setting) {
    // Lists the settings that need a particular format. A new setting belongs here if neither "7"
    // nor a path would be accepted for it, or the table test fails on it.
    static const std::map<std::string, std::string> values = {
        {"listen", "127.0.0.1:7300"},     {"db", "sqlite:/tmp/q.db"},     {"smtp", "smtp://127.0.0.1:25"},
        {"secret", std::string(40, 's')}, {"season-start", "2025-03-03"}, {"trusted-proxies", "127.0.0.1"},
    };
    if (setting.IsSwitch()) {
        return "true";
    }
    const auto it = values.find(setting.name);
    // A setting missing from the list is judged by its placeholder in the usage text: "N" gets a
    // number, anything else a path.
    return it != values.end() ? it->second : std::string(setting.value) == "N" ? "7" : "/srv/q";
}

// Every field a setting may change, to compare two settings whole.
auto Fields(const ServerSettings& s) {
    // Ties references without copying, so the settings must outlive the result. A new field has to
    // be added here, or differences in it go unnoticed by the table test.
    return std::tie(s.listenHost, s.listenPort, s.dataDir, s.database, s.tlsCertFile, s.tlsKeyFile, s.mailDir,
                    s.smtpUrl, s.mailFrom, s.downloadsDir, s.secret, s.secretFile, s.threads, s.seasonStartDay, s.seed,
                    s.accessLog, s.ratePerAddress, s.ratePerToken, s.maxConnections, s.maxConnectionsPerAddress,
                    s.trustedProxies, s.hashThreads, s.hashQueue, s.registrationsPerAddress, s.hashQueuePerShare,
                    s.drainSeconds, s.storeConnectSeconds, s.webRoot);
}

TEST_F(SettingsFileTest, EverySettingComesFromTheFlagTheEnvironmentAndTheFileAndIsInTheUsage) {
    const std::string usage = UsageText();
    for (const ServerSetting& setting : SettingsTable()) {
        const std::string value = AcceptedValue(setting);
        const std::string flag = std::string("--") + setting.name;
        const std::string variable = EnvironmentName(setting.name);
        // Only the variable under test is set; every other name is reported as unset.
        const auto lookup = [&](const char* name) { return name == variable ? value.c_str() : nullptr; };
        // The certificate and its key only go together.
        const std::string companion = flag == "--tls-cert"  ? "--tls-key=k.pem"
                                      : flag == "--tls-key" ? "--tls-cert=c.pem"
                                                            : "";
        // Takes the list by value, so the companion is added to a copy. It is passed as a flag
        // whichever source is being tried.
        const auto with = [&](std::vector<std::string> arguments) {
            if (!companion.empty()) {
                arguments.push_back(companion);
            }
            return arguments;
        };
        const std::vector<std::string> asFlag =
            setting.IsSwitch() ? std::vector<std::string>{flag} : std::vector<std::string>{flag, value};
        // The same value by four routes: flag with a separate value, flag joined by "=",
        // environment variable, and settings file. A switch has no separate value, so its first
        // form is the bare flag.
        const SettingsParse parses[] = {
            ParseSettings(with(asFlag), nullptr),
            ParseSettings(with({flag + "=" + value}), nullptr),
            ParseSettings(with({}), lookup),
            ParseSettings(with({"--config", Write(std::string(setting.name) + " = " + value + "\n")}), nullptr),
        };
        const ServerSettings defaults;
        ServerSettings direct;
        ASSERT_EQ(setting.apply(value, direct), "") << setting.name;
        // Repeats the companion's effect on the directly built settings. Without it the two
        // certificate settings would differ from the parsed ones in the other half of the pair.
        direct.tlsKeyFile = flag == "--tls-cert" ? "k.pem" : direct.tlsKeyFile;
        direct.tlsCertFile = flag == "--tls-key" ? "c.pem" : direct.tlsCertFile;
        // Guards the comparison below: if the chosen value equalled the default, or its field were
        // absent from Fields, the parses could match without the setting having any effect.
        ASSERT_NE(Fields(direct), Fields(defaults)) << setting.name << ": the value changes nothing Fields compares";
        for (const SettingsParse& parse : parses) {
            ASSERT_TRUE(parse.settings) << setting.name << ": " << parse.error;
            // The same value applied directly gives the same settings, so each source reached it.
            EXPECT_EQ(Fields(*parse.settings), Fields(direct)) << setting.name;
        }
        // The space after the flag stops a longer name from matching: "--max-connections " is not
        // found inside "--max-connections-per-address".
        EXPECT_NE(usage.find(flag + (setting.IsSwitch() ? " " : " " + std::string(setting.value))), std::string::npos)
            << setting.name << " is missing from the usage text";
    }
}

TEST(ServerSettingsParse, TheQuietSwitchFromEachSource) {
    const struct {
        std::vector<std::string> arguments;
        // Null means the variable is unset, which differs from "false". In the last case the flag
        // says false and the environment true, and the access log stays on because the flag wins.
        const char* environment;
        bool accessLog;
    } cases[] = {
        {{}, nullptr, true}, {{"--quiet"}, nullptr, false}, {{"--quiet=false"}, nullptr, true},
        {{}, "true", false}, {{}, "false", true},           {{"--quiet=false"}, "true", true},
    };
    for (const auto& c : cases) {
        const auto lookup = [&](const char* name) {
            return std::string(name) == "QUORVANE_SERVER_QUIET" ? c.environment : nullptr;
        };
        const SettingsParse parse = ParseSettings(c.arguments, lookup);
        ASSERT_TRUE(parse.settings) << parse.error;
        EXPECT_EQ(parse.settings->accessLog, c.accessLog) << (c.environment ? c.environment : "-");
    }
    const auto yes = [](const char* name) { return std::string(name) == "QUORVANE_SERVER_QUIET" ? "yes" : nullptr; };
    // The message starts with the variable's name, so the reader knows which source to correct,
    // and then uses the same wording as for the settings file.
    EXPECT_EQ(ParseSettings({}, yes).error, "QUORVANE_SERVER_QUIET: --quiet wants true or false");
    EXPECT_FALSE(ParseSettings({"--quiet=1"}, nullptr).settings);
}

} // namespace
} // namespace Quorvane::GameServer
