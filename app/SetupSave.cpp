#include "app/SetupSave.h"

#include "app/PvpMatch.h"
#include "host/app/Host.h"

namespace Quorvane::App {

SetupSave::SetupSave(ScreenServices& services, PvpMatch& pvp) : _services(services), _pvp(pvp) {}

void SetupSave::KurulumuIsaretle() {
    _kurulumBekleyen = 0;
    _kurulumKirli = true;
}

void SetupSave::Cancel() {
    _kurulumKirli = false;
    _kurulumBekleyen = 0;
}

void SetupSave::RestoreFromProfile() {
    Cancel(); // what the server holds replaces any change not saved yet
    if (const auto& profile = _services.Server.Player()) {
        _services.Flow.RestoreTeam(profile->selectedTeam);
        _services.Flow.Loadout().Restore(profile->loadoutLines);
    }
}

void SetupSave::KurulumuIlerlet() {
    if (!_kurulumKirli || !_services.Server.IsSignedIn() || !_services.Server.Player()) {
        return;
    }
    _kurulumBekleyen += _services.Host.Clock().DeltaTime();
    if (_kurulumBekleyen < KurulumGecikmesi) {
        return;
    }
    Cancel(); // every change so far goes with this save
    // A saved setup may belong to a match started elsewhere: look for a running one again.
    _pvp.LookForRunningMatchAgain();
    _services.Server.SaveSetup(_services.Flow.Team(), _services.Flow.Loadout().ToLines(),
                               [this](bool ok, const std::string& error) {
                                   // An answer after a sign-out belongs to nobody on screen.
                                   if (!ok && _services.Server.IsSignedIn()) {
                                       ShowRosterError(_services, error);
                                   }
                               });
}

} // namespace Quorvane::App
