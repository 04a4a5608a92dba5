#pragma once

#include "host/net/HttpClient.h"
#include "wire/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace Quorvane::Server {

// The version manifest published next to the game server.
struct Manifest {
    std::string surum; // the latest version, e.g. "1.4.2"
    std::string enAz;  // the oldest version still supported; empty: every version is
    std::string not_;  // a note for the prompt ("not" on the wire; the word is reserved in C++)
    static constexpr auto JsonFields() {
        return std::tuple{Wire::Json::Key("surum", &Manifest::surum), Wire::Json::Key("enAz", &Manifest::enAz),
                          Wire::Json::Key("not", &Manifest::not_)};
    }
};

// Reads the manifest once per run and tells whether a newer build exists and whether this one is
// still supported. Updates are side-loaded packages, so the check only runs where they can be
// installed (Android); every failure ends it silently with no update offered.
class VersionCheck {
public:
    static constexpr float TimeoutSeconds = 8.0f;

    // `supported` is the platform's answer unless a test wants the check to run on the desktop.
    VersionCheck(Host::HttpClient& http, std::string origin, std::string installedVersion,
                 bool supported = Supported());

    static bool Supported();

    // Starts the check the first time it is called on a supported platform; otherwise nothing.
    void Begin();

    // -1 when `a` is older than `b`, 1 when newer, 0 when equal. Dotted numbers; a missing or
    // non-numeric piece counts as 0, so "1.2" equals "1.2.0" and "1.2-beta" equals "1.0".
    static int Karsilastir(std::string_view a, std::string_view b);

    std::string ManifestUrl() const { return _origin + "/indir/surum.json"; }
    // The update package; the app's "open URL" service hands it to the system.
    std::string DownloadUrl() const { return _origin + "/indir/quorvane.apk"; }

    const std::optional<std::string>& LatestVersion() const { return _latestVersion; }
    bool UpdateAvailable() const { return _updateAvailable; }
    bool UpdateRequired() const { return _updateRequired; }
    const std::optional<std::string>& Note() const { return _note; }

private:
    void Oku();
    void Apply(const Host::HttpResponse& response);

    Host::HttpRequestGroup _requests;
    std::string _origin;
    std::string _installedVersion;
    bool _supported;
    bool _checked = false;
    std::optional<std::string> _latestVersion;
    bool _updateAvailable = false;
    bool _updateRequired = false;
    std::optional<std::string> _note;
};

} // namespace Quorvane::Server
