/*
 * Exercises the account calls of a game server from end to end and reports the outcome as the exit
 * code. Start creates the server client and the routine; the routine makes three calls in a fixed
 * order, register, sign in, sign in with a wrong password, and suspends after each until its
 * callback has filled an Answer. The sign-ins reuse the name that was just registered, so the
 * order cannot change. A failed registration or first sign-in ends the run early.
 */
#include "tools/ServerSmokeTest.h"

#include "host/app/Host.h"
#include "host/app/Log.h"
#include "tools/ToolArguments.h"
#include "tools/ToolSettings.h"
#include "wire/Json.h"

namespace Quorvane::Tools {

namespace {

// Ticks of 100 ns from 0001-01-01 to 1970-01-01.
constexpr int64_t TicksAtUnixEpoch = 621355968000000000;
// The leading digits that change slowest are dropped, so names stay short yet distinct.
constexpr size_t DroppedTickDigits = 10;

// The JSON shape of the settings. A key left out stays an empty string here, which KeepIfSet later
// takes as "keep the default".
struct SettingsRecord {
    std::string netcheckPassword;
    std::string netcheckRefusedPassword;
    std::string netcheckEmailDomain;
    static constexpr auto JsonFields() {
        return std::tuple{Wire::Json::Key("netcheckPassword", &SettingsRecord::netcheckPassword),
                          Wire::Json::Key("netcheckRefusedPassword", &SettingsRecord::netcheckRefusedPassword),
                          Wire::Json::Key("netcheckEmailDomain", &SettingsRecord::netcheckEmailDomain)};
    }
};

// What one server call answered.
struct Answer {
    bool Done = false;
    bool Ok = false;
    std::string Error;

    // The callback writes through `this`, so an Answer must stay in place until its call has
    // answered. Run keeps its Answers as locals of the routine and waits for Done before going on.
    Server::Done Callback() {
        return [this](bool ok, const std::string& error) { Done = true, Ok = ok, Error = error; };
    }
};

} // namespace

SmokeTestSettings SmokeTestSettings::Load(const std::filesystem::path& settingsFile) {
    SmokeTestSettings settings;
    const auto text = ReadSettingsText(settingsFile);
    // No text and text that gives no record take the same path: the defaults stay untouched.
    if (const auto record = text ? Wire::Json::Read<SettingsRecord>(*text) : std::nullopt) {
        KeepIfSet(settings.Password, record->netcheckPassword);
        KeepIfSet(settings.RefusedPassword, record->netcheckRefusedPassword);
        KeepIfSet(settings.EmailDomain, record->netcheckEmailDomain);
    }
    return settings;
}

ServerSmokeTest::ServerSmokeTest(Host::HttpClient& http, std::string origin, SmokeTestSettings settings)
    : _http(http), _origin(std::move(origin)), _settings(std::move(settings)) {}

std::string ServerSmokeTest::UserNameAt(std::chrono::system_clock::time_point now) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    // Nanoseconds divided by 100 are ticks. One second after 1970-01-01 the sum is
    // 621355968010000000; without its first ten digits that leaves "10000000", so the name is
    // "duman10000000".
    const std::string ticks = std::to_string(TicksAtUnixEpoch + sinceEpoch / 100);
    // The min keeps substr from throwing should the number ever have fewer digits than are
    // dropped.
    return "duman" + ticks.substr(std::min(ticks.size(), DroppedTickDigits));
}

void ServerSmokeTest::Start() {
    if (!HasArgument(GetHost().App().Arguments(), "-netcheck")) {
        return;
    }
    // Run uses _server without a check, so the client has to exist before the routine starts.
    _server = std::make_unique<Server::GameServer>(_http, _origin);
    StartRoutine(Run());
}

Host::Routine ServerSmokeTest::Run() {
    const std::string user = UserNameAt(std::chrono::system_clock::now());
    Host::Log("NETCHECK: sunucu = " + _origin);
    Host::Log("NETCHECK: kayit deneniyor -> " + user);

    Answer registered;
    _server->Register(user, user + "@" + _settings.EmailDomain, _settings.Password, registered.Callback());
    co_await Host::WaitUntil([&registered] { return registered.Done; });
    if (!registered.Ok) {
        Host::Log("NETCHECK BASARISIZ (kayit): " + registered.Error);
        Finish(false);
        co_return;
    }
    Host::Log("NETCHECK: kayit TAMAM, playerId = " + _server->PlayerId().value_or(""));

    // Signs out so that the sign-in below does not start from a session left by the registration.
    _server->SignOut();
    Answer signedIn;
    _server->SignIn(user, _settings.Password, signedIn.Callback());
    co_await Host::WaitUntil([&signedIn] { return signedIn.Done; });
    if (!signedIn.Ok) {
        Host::Log("NETCHECK BASARISIZ (giris): " + signedIn.Error);
        Finish(false);
        co_return;
    }
    // Only whether a token came back: the token itself never reaches the log.
    Host::Log(std::string("NETCHECK: giris TAMAM, jeton alindi = ") + (_server->IsSignedIn() ? "True" : "False"));

    _server->SignOut();
    Answer refused;
    _server->SignIn(user, _settings.RefusedPassword, refused.Callback());
    co_await Host::WaitUntil([&refused] { return refused.Done; });
    Host::Log(refused.Ok ? std::string("NETCHECK BASARISIZ: yanlis sifre KABUL EDILDI")
                         : "NETCHECK: yanlis sifre reddedildi (" + refused.Error + ")");
    Host::Log("NETCHECK BITTI");
    co_await Host::Wait(0.5f);
    // The last step counts the other way round: an accepted sign-in fails the run.
    Finish(!refused.Ok);
}

void ServerSmokeTest::Finish(bool passed) { GetHost().App().Quit(passed ? 0 : 1); }

} // namespace Quorvane::Tools
