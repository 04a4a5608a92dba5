/*
 * Chooses the sound frame by frame from the flow's screen, the mute state and the open menu page.
 * Konustur notes the screen a voice line starts on, and VoiceStep stops the voice while the
 * current screen differs from it.
 */
#include "app/Soundtrack.h"

#include "app/Navigation.h"
#include "audio/UiSound.h"

namespace Quorvane::App {

using Presentation::AppScreen;

Soundtrack::Soundtrack(const Presentation::AppFlow& flow, Audio::UiSound& sound, const Navigation& navigation)
    : _flow(flow), _sound(sound), _navigation(navigation) {}

void Soundtrack::MusicStep() {
    const AppScreen screen = _flow.Screen();
    if (screen != AppScreen::Title) {
        if (_sound.MuzikCaliyor()) {
            _sound.MuzigiDurdur();
        }
    } else if (!_sound.Muted()) {
        _sound.MuzigiBaslat();
    }
    // Muting stops the ambience and returns, so none of the choices below can restart it.
    if (_sound.Muted()) {
        _sound.OrtamiDurdur();
        return;
    }
    if (screen == AppScreen::Battle) {
        _sound.OrtamSavas();
    } else if (_navigation.MenuOpen() && _navigation.MenuPage() == "reaktor") {
        _sound.OrtamForge();
    } else {
        _sound.OrtamMenu();
    }
}

void Soundtrack::VoiceStep() {
    if (_flow.Screen() != _konusmaEkrani) {
        _sound.KonusmayiDurdur();
    }
}

void Soundtrack::Konustur(const std::string& characterName) {
    _konusmaEkrani = _flow.Screen();
    _sound.Konusma(characterName);
}

} // namespace Quorvane::App
