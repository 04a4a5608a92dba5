#pragma once

#include "app/ShellPart.h"
#include "presentation/AppFlow.h"

#include <string>

namespace Quorvane::Audio {
class UiSound;
}

namespace Quorvane::App {

class Navigation;

// When music, ambience and voice lines start and stop: the title music on the title screen only,
// the ambience of the battle, the forge or the menus, and a character's voice line that ends as
// soon as the screen changes.
class Soundtrack : public ShellPart {
public:
    Soundtrack(const Presentation::AppFlow& flow, Audio::UiSound& sound, const Navigation& navigation);

    // Frame step: the music, then the voice line.
    void Step() override {
        MusicStep();
        VoiceStep();
    }
    void MusicStep();
    void VoiceStep();

    // Starts a character's voice line; it stops as soon as the screen changes.
    void Konustur(const std::string& characterName);

private:
    const Presentation::AppFlow& _flow;
    Audio::UiSound& _sound;
    const Navigation& _navigation;
    // The screen on which the last voice line started.
    Presentation::AppScreen _konusmaEkrani = Presentation::AppScreen::Title;
};

} // namespace Quorvane::App
