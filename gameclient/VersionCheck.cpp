/*
 * Fetches the version manifest and compares its versions with the installed one. Begin lets one
 * request through, and Apply fills in the results only from a usable answer; until then the object
 * reports no update.
 */
#include "gameclient/VersionCheck.h"

#include "gameclient/Decimal.h"

#include <algorithm>
#include <vector>

namespace Quorvane::Server {

namespace {

// Splits at every "." and keeps empty pieces, so "1..2" has three.
std::vector<std::string_view> Pieces(std::string_view version) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        pieces.push_back(version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) {
            return pieces;
        }
        // May equal the length after a trailing dot; the next round then adds one empty piece and
        // ends.
        start = dot + 1;
    }
}

int32_t PieceNumber(const std::vector<std::string_view>& pieces, size_t index) {
    return index < pieces.size() ? ParseDecimal(pieces[index]).value_or(0) : 0;
}

} // namespace

VersionCheck::VersionCheck(Host::HttpClient& http, std::string origin, std::string installedVersion, bool supported)
    : _requests(http), _origin(std::move(origin)), _installedVersion(std::move(installedVersion)),
      _supported(supported) {}

bool VersionCheck::Supported() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

void VersionCheck::Begin() {
    if (_checked || !_supported) {
        return;
    }
    // Set before the request goes out, so a failed check is not tried again by a later Begin.
    _checked = true;
    Oku();
}

void VersionCheck::Oku() {
    Host::HttpRequest request;
    request.url = ManifestUrl();
    request.timeoutSeconds = TimeoutSeconds;
    _requests.Send(std::move(request), [this](const Host::HttpResponse& response) { Apply(response); });
}

void VersionCheck::Apply(const Host::HttpResponse& response) {
    if (!response.connected || response.status >= 400) {
        return;
    }
    const auto manifest = Wire::Json::Read<Manifest>(response.body);
    if (!manifest || manifest->surum.empty()) {
        return;
    }
    _latestVersion = manifest->surum;
    _note = manifest->not_;
    _updateAvailable = Karsilastir(_installedVersion, manifest->surum) < 0;
    // An empty minimum must be ruled out first, though it would compare as 0. With 1.4.2 installed
    // and 1.10.0 as the minimum, the second pieces decide, 4 < 10, and the update is required.
    _updateRequired = !manifest->enAz.empty() && Karsilastir(_installedVersion, manifest->enAz) < 0;
}

int VersionCheck::Karsilastir(std::string_view a, std::string_view b) {
    const auto left = Pieces(a);
    const auto right = Pieces(b);
    // Runs to the longer of the two, with missing pieces read as 0, so 1.2 against 1.2.1 is
    // decided by 0 < 1.
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int32_t x = PieceNumber(left, i);
        const int32_t y = PieceNumber(right, i);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

} // namespace Quorvane::Server
