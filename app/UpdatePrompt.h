#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"
#include "gameclient/VersionCheck.h"

namespace Quorvane::App {

// The update prompt: offered on the title screen when a newer build is published; a required
// update cannot be skipped, a skipped one stays away for the rest of the run.
class UpdatePrompt : public ShellPart {
public:
    // `checkForUpdates`: whether this platform looks for updates at all.
    UpdatePrompt(ScreenServices& services, const Server::VersionCheck& versionCheck, bool checkForUpdates);

    void Build(Element& root) override;
    // Frame step: shows, fills or hides the prompt.
    void Step() override;

private:
    ScreenServices& _services;
    const Server::VersionCheck& _versionCheck;
    bool _checkForUpdates;
    Element* _updatePanel = nullptr;
    Host::Ui::TextLabel* _updateText = nullptr;
    Element* _updateSkip = nullptr;
    bool _updateDismissed = false;
};

} // namespace Quorvane::App
