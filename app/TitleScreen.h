#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"
#include "presentation/PasswordRecovery.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::Ui {
class Reveal;
}

namespace Quorvane::App {

class SetupSave;

// The title screen: the game's branding and the panel where a player signs in, creates an
// account, plays as a guest or recovers a password with a code sent by e-mail. Also sign-out,
// which returns here.
class TitleScreen : public ShellPart {
public:
    static constexpr float ResetCodeSeconds = Presentation::PasswordRecovery::CodeSeconds;

    using ResetStep = Presentation::PasswordRecovery::Step;

    TitleScreen(ScreenServices& services, SetupSave& setupSave);

    void Build(Element& parent) override;
    Element& Root() { return *_titleScreen; }
    // Every frame while the screen shows.
    void Refresh() override;
    // After the layout, while the screen shows: fits the panel to this frame's texts.
    void FitAuthPanel();
    // Frame step: the code step's countdown.
    void Step() override;

    // Sign-out: the one way from a session back to the title (the account page, the roster's
    // Back). It ends the client's session and resets what outlives a sign-in.
    void Cikis();
    // The roster's Back: asks in the confirm panel, then signs out.
    void AskToSignOut();
    // Back on the roster asks as above: the sign-out is the title's.
    bool Back() override;
    // Adds a step to every sign-out and every new sign-in, in the order added: what a page keeps of
    // one player (typed texts, messages, requests under way) must not show to the next.
    void OnSessionChanged(std::function<void()> step);

    // The panel in account-creation mode (true) or sign-in mode.
    void SetMode(bool registering);
    // The screen tour's sign-in: like the panel's, but a refused or unreachable sign-in is kept
    // as the shown error and the player enters offline under the same name, so the tour goes on.
    void SignInForTour(const std::string& user, const std::string& password);

    ResetStep CurrentResetStep() const { return _recovery.CurrentStep(); }
    float ResetSeconds() const { return _recovery.SecondsLeft(); }

private:
    void BuildBranding(Element& stage);
    void BuildAuthPanel(Element& stage);
    void BuildBrandRow(Element& stage);
    void RefreshRecovery();
    void RefreshSignIn();
    void ShowInfoLine(const std::optional<std::string>& error);
    void Gonder();
    void ResetGonder();
    void ShowRecovery();
    void ProfiliCekVeGir(const std::string& user, const std::string& password);
    void ResetFailed(const std::string& error);
    std::string CodeStepIntro() const;
    void ArrangeStage();
    glm::vec2 SafeAreaSize() const;
    void SessionChanged();

    ScreenServices& _services;
    SetupSave& _setupSave;
    std::vector<std::function<void()>> _sessionSteps;
    bool _registering = false;
    // The error text last announced (sound and reveal).
    std::optional<std::string> _sonHata;
    Presentation::PasswordRecovery _recovery;
    Element* _titleScreen = nullptr;
    // The elements carrying the input fields.
    Element* _userField = nullptr;
    Element* _emailField = nullptr;
    Element* _passwordField = nullptr;
    Element* _passwordAgainField = nullptr;
    Host::Ui::TextLabel* _authTitle = nullptr;
    Host::Ui::TextLabel* _authIntro = nullptr;
    Host::Ui::TextLabel* _errorLabel = nullptr;
    Host::Ui::TextLabel* _submitLabel = nullptr;
    Host::Ui::TextLabel* _authSwitchText = nullptr;
    Host::Ui::TextLabel* _authSwitchLabel = nullptr;
    Host::Ui::Button* _submitButton = nullptr;
    Element* _titleStage = nullptr;
    Element* _authPanel = nullptr;
    Element* _authContent = nullptr;
    Element* _authColumn = nullptr;
    Element* _brandingArea = nullptr;
    Element* _brandRow = nullptr; // the scrolling column's content, holding the panel
    Element* _errorLine = nullptr;
    Element* _authGuest = nullptr;
    Element* _forgotRow = nullptr;
    Ui::Reveal* _authPanelReveal = nullptr;
    Ui::Reveal* _errorReveal = nullptr;
};

} // namespace Quorvane::App
