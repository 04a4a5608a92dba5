#pragma once

#include <string>
#include <string_view>

namespace Quorvane::App {

// Which overlays of the roster are open: the menu with its page, and the settings panel. The
// screens behind them follow the application flow; these only lie over the roster.
class Navigation {
public:
    bool MenuOpen() const { return _menuOpen; }
    // The menu's page key; it stays when the menu closes, so the menu opens again where it was.
    const std::string& MenuPage() const { return _menuPage; }
    void ToggleMenu() { _menuOpen = !_menuOpen; }
    void CloseMenu() { _menuOpen = false; }
    void SetMenuPage(std::string_view page) { _menuPage = page; }
    // Opens the menu on the page with this key ("kartlar", "reaktor", ...).
    void ShowMenuPage(std::string_view page) {
        _menuPage = page;
        _menuOpen = true;
    }

    bool SettingsOpen() const { return _settingsOpen; }
    void OpenSettings() { _settingsOpen = true; }
    void CloseSettings() { _settingsOpen = false; }

private:
    bool _menuOpen = false;
    std::string _menuPage = "kartlar";
    bool _settingsOpen = false;
};

} // namespace Quorvane::App
