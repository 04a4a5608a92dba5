// Feeds arbitrary bytes to every reader of outside input on the server client's side: the JSON
// answer records, the error payload, version texts, ISO 8601 times and origin settings. Anything
// that reads must write back to a text that reads again to the same record.

#include "gameclient/GameServer.h"
#include "gameclient/ServerOrigin.h"
#include "gameclient/VersionCheck.h"
#include "host/time/Time.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace Quorvane;
using namespace Quorvane::Server;

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

template <class T>
void RoundTrip(std::string_view text) {
    const auto record = Wire::Json::Read<T>(text);
    if (!record) {
        return;
    }
    const std::string written = Wire::Json::Write(*record);
    const auto again = Wire::Json::Read<T>(written);
    Require(again.has_value() && Wire::Json::Write(*again) == written);
}

void VersionTexts(std::string_view text) {
    const size_t split = text.find('\n');
    const std::string_view a = text.substr(0, split);
    const std::string_view b = split == std::string_view::npos ? std::string_view{} : text.substr(split + 1);
    const int forward = VersionCheck::Karsilastir(a, b);
    Require(forward >= -1 && forward <= 1);
    Require(VersionCheck::Karsilastir(b, a) == -forward);
    Require(VersionCheck::Karsilastir(a, a) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    RoundTrip<AuthPayload>(text);
    RoundTrip<Profile>(text);
    RoundTrip<VerifyResponse>(text);
    RoundTrip<SoloSetup>(text);
    RoundTrip<SoloResult>(text);
    RoundTrip<ActivePayload>(text);
    RoundTrip<MatchSetup>(text);
    RoundTrip<MatchState>(text);
    RoundTrip<std::vector<Reward>>(text);
    RoundTrip<Reward>(text);
    RoundTrip<DailyResult>(text);
    RoundTrip<CatalogPayload>(text);
    RoundTrip<ForgeRecipes>(text);
    RoundTrip<ForgeResult>(text);
    RoundTrip<FriendList>(text);
    RoundTrip<ChallengeList>(text);
    RoundTrip<MatchIdPayload>(text);
    RoundTrip<HistoryPayload>(text);
    RoundTrip<MatchReplay>(text);
    RoundTrip<Manifest>(text);

    Require(!GameServer::ReadError(text, 500).empty());
    VersionTexts(text);
    (void)Host::Time::ParseIso8601(text);
    if (const auto origin = NormaliseOrigin(text)) {
        Require(NormaliseOrigin(*origin) == origin);
    }
    return 0;
}
