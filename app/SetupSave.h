#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"

namespace Quorvane::App {

class PvpMatch;

// The delayed save of the team and the gear: every change marks the setup, and it is saved once
// KurulumGecikmesi has passed without a further change, so a burst of changes is saved once.
class SetupSave : public ShellPart {
public:
    // A team or gear change is saved once this long has passed without a further change.
    static constexpr float KurulumGecikmesi = 1.2f;

    SetupSave(ScreenServices& services, PvpMatch& pvp);

    // Called after every team or gear change.
    void KurulumuIsaretle();
    // Frame step: saves a marked setup once the changes have stopped (only while signed in with a
    // profile: without one nothing is owned, and the server would refuse the gear).
    void KurulumuIlerlet();
    void Step() override { KurulumuIlerlet(); }
    // Drops a change not saved yet: sign-in replaces it with what the server holds, sign-out
    // forgets it.
    void Cancel();
    // Puts the team and the gear of the profile the client holds on the device, dropping a change
    // not saved yet; nothing without a profile.
    void RestoreFromProfile();
    bool KurulumKirli() const { return _kurulumKirli; }

private:
    ScreenServices& _services;
    PvpMatch& _pvp;
    bool _kurulumKirli = false;
    float _kurulumBekleyen = 0;
};

} // namespace Quorvane::App
