// quorvane in the browser: the page (web/index.html) has mounted the preference folder from
// IndexedDB and loaded the fonts and assets into memory before this runs. The game talks to the
// game server that served the page.
#include "app/AppView.h"
#include "host/app/SdlHost.h"
#include "host/audio/SdlAudioDevice.h"
#include "host/prefs/PreferenceStore.h"
#include "tools/PageProbe.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace Quorvane;

// Where the page mounts IndexedDB (web/loader.js).
constexpr const char* PreferenceFolder = "/prefs";

// The origin that served the page, where its game server answers ("http://127.0.0.1:8080").
// (A function of the page's own, as the page's security policy allows no eval.)
EM_JS(char*, PageOrigin, (), { return allocateUTF8(location.origin); });

} // namespace

int main() {
    // Everything here lives as long as the page: the browser calls the frame loop after main has
    // returned, and nothing is ever torn down.
    static Host::SdlAudioDevice audio;
    static Host::PreferenceStore store(PreferenceFolder);
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    Host::SdlHostOptions window;
    window.Title = "Quorvane";
    window.Width = int32_t(cssWidth);
    window.Height = int32_t(cssHeight);
    window.AssetsRoot = "/assets";
    std::string error;
    static std::unique_ptr<Host::SdlHost> host = Host::SdlHost::Create(window, error);
    if (!host) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return 1;
    }
    char* pageOrigin = PageOrigin();
    const std::string origin = pageOrigin;
    std::free(pageOrigin);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, origin, false});
    host->Add<Tools::PageProbe>(view, *host);
    return host->Run();
}
