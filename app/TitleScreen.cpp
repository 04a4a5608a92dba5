#include "app/TitleScreen.h"

#include "app/ConfirmPanel.h"
#include "app/Navigation.h"
#include "app/ScreenBuilders.h"
#include "app/SetupSave.h"
#include "app/SpriteLibrary.h"
#include "audio/UiSound.h"
#include "host/app/Host.h"
#include "ui/Motion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::InputField;
using Presentation::AppFlow;
using Presentation::SignInMethod;

namespace {

constexpr const char* Subtitle = "sıralı savaş taktiği";
constexpr const char* TextLogo = "QUORVANE";
constexpr const char* BrandMaker = "Tavlo Oyun  ·  ";

constexpr const char* SignInTitle = "GİRİŞ YAP";
constexpr const char* RegisterTitle = "HESAP OLUŞTUR";
constexpr const char* SignInIntro = "Kaldığın yerden devam et.";
constexpr const char* RegisterIntro = "Kadron ve kuşamın hesabına yazılır.";
constexpr const char* SignInSubmit = "GİRİŞ YAP";
constexpr const char* RegisterSubmit = "HESAP AÇ";
constexpr const char* SignInSwitchText = "Hesabın yok mu?";
constexpr const char* RegisterSwitchText = "Hesabın var mı?";
constexpr const char* SignInSwitch = "KAYIT OL";
constexpr const char* RegisterSwitch = "GİRİŞ YAP";
constexpr const char* GuestText = "Misafir olarak dene (çevrimdışı)";
constexpr const char* SignOutTitle = "ÇIKIŞ YAP";
constexpr const char* SignOutQuestion = "Oturumu kapatıp giriş ekranına dönmek istiyor musun?";
constexpr const char* ForgotText = "Şifremi unuttum";

constexpr const char* UserLabel = "KULLANICI ADI";
constexpr const char* EmailLabel = "E-POSTA";
constexpr const char* PasswordLabel = "ŞİFRE";
constexpr const char* PasswordAgainLabel = "ŞİFRE (TEKRAR)";
constexpr const char* CodeLabel = "DOĞRULAMA KODU";
constexpr const char* NewPasswordLabel = "YENİ ŞİFRE";
constexpr const char* NewPasswordAgainLabel = "YENİ ŞİFRE (TEKRAR)";
constexpr const char* PasswordHint = "şifre";
// The code goes in the password field: its hint must not ask for a password there.
constexpr const char* CodeHint = "kod";

constexpr const char* RecoveryTitle = "ŞİFREMİ UNUTTUM";
constexpr const char* AccountIntro = "Kullanıcı adını ya da e-postanı yaz; kod gönderelim.";
// Takes two ints, minutes and then seconds padded to two digits. CodeStepIntro prints it into a
// fixed 96-byte buffer, so a longer text has to fit there in UTF-8, where the Turkish letters take
// two bytes each.
constexpr const char* CodeIntroFormat = "Postana gelen 6 haneli kodu yaz.  (%d:%02d)";
constexpr const char* CodeExpiredIntro = "Kodun süresi doldu. Yeni kod iste.";
constexpr const char* NewPasswordIntro = "Yeni şifreni belirle.";
constexpr const char* SendCodeSubmit = "KOD GÖNDER";
constexpr const char* VerifySubmit = "DOĞRULA";
constexpr const char* ChangeSubmit = "ŞİFREYİ DEĞİŞTİR";
constexpr const char* RecoverySwitchText = "Vazgeçtin mi?";
constexpr const char* RecoverySwitch = "GİRİŞE DÖN";

// The panel keeps this much room to the safe area's top and bottom edges.
constexpr float PanelMargin = 24;
constexpr float InfoLineHeight = 38;
// The widest the title's composition grows: the reference screen's width.
constexpr float StageWidth = 1920;
// The branding and the panel side by side, with the reference's 140 units at each side of the
// screen; a narrower stage takes what is left from those sides, down to MinSide.
constexpr float BrandingWidth = 760, PanelWidth = 700, Side = 140, MinSide = 48;
// Below this height a stage too narrow for both side by side shows the panel alone; above it the
// branding stands over the panel (a portrait window).
constexpr float StackedHeight = 1400;
constexpr float BrandingHeight = 460, BrandRowHeight = 72, BrandRowBottom = 48;

// The input field an element of the panel carries.
Color WithAlpha(Color c, float alpha) { return {c.R, c.G, c.B, alpha}; }

// Dereferences without a check, so it may only be given an element that carries an InputField,
// such as the four fields BuildAuthPanel makes.
InputField& Typed(Element* element) { return *element->Get<InputField>(); }
// The captioned container a field is shown and hidden with.
Element& Container(Element* field) { return *field->Parent(); }

// Switches masking; the shown text is rebuilt so that a code typed in clear is masked at once.
void SetMasked(InputField& field, bool masked) {
    // Each refresh calls this, so the comparison matters: without it the shown text would be
    // marked for rebuilding even when the masking has not changed.
    const auto content = masked ? Host::Ui::ContentType::Password : Host::Ui::ContentType::Standard;
    if (field.Content != content) {
        field.Content = content;
        field.Shown = false;
    }
}

} // namespace

// Only keeps the references. The element pointers are set in Build, which has to run before any
// refresh, submission or sign-out.
TitleScreen::TitleScreen(ScreenServices& services, SetupSave& setupSave) : _services(services), _setupSave(setupSave) {}

// --- Building -----------------------------------------------------------------------------------

void TitleScreen::Build(Element& parent) {
    _titleScreen = &UiKit::Rect("TitleScreen", parent);
    UiKit::Stretch(*_titleScreen);
    auto keyArt = _services.Sprites.LoadSprite("Backgrounds/login");
    UiKit::Atmosphere(*_titleScreen, UiTheme::Accent,
                      keyArt ? keyArt : _services.Sprites.LoadSprite("Backgrounds/splash"));
    // The branding and the panel keep the reference composition on wider screens instead of
    // drifting apart to the far edges.
    _titleStage = &UiKit::Rect("Stage", *_titleScreen);
    UiKit::Place(*_titleStage, {0.5f, 0}, {0.5f, 1}, {0, 0}, {StageWidth, 0}, glm::vec2(0.5f, 0.5f));
    BuildBranding(*_titleStage);
    BuildAuthPanel(*_titleStage);
    BuildBrandRow(*_titleStage);
}

void TitleScreen::BuildBranding(Element& stage) {
    Element& area = UiKit::Rect("BrandingArea", stage);
    _brandingArea = &area;
    UiKit::Place(area, {0, 0.5f}, {0, 0.5f}, {Side, 40}, {BrandingWidth, BrandingHeight}, glm::vec2(0, 0.5f));
    UiKit::Column(area, 16, {}, TextAlign::MiddleLeft);
    Ui::Reveal::Ekle(area, -22, 0, 0.28f);

    auto logo = _services.Sprites.LoadSprite("Brand/game-logo");
    Element& picture = UiKit::Picture("Logo", area, logo ? logo->Source : nullptr);
    picture.Get<Host::Ui::Image>()->PreserveAspect = true;
    UiKit::FixedSize(picture, 700, 300);
    picture.SetActive(logo != nullptr);

    Element& title = SizedLabel("Title", area, TextLogo, UiTheme::SizeTitle, UiTheme::Ink, TextAlign::MiddleLeft, 76);
    LabelOf(title).Weight = Host::FontWeight::Bold;
    LabelOf(title).CharacterSpacing = 10;
    title.SetActive(logo == nullptr);

    // Centred under a logo picture; under the left-aligned text logo it lines up with the text.
    Element& subtitle = SizedLabel("Subtitle", area, Subtitle, UiTheme::SizeHeading, UiTheme::InkSoft,
                                   logo ? TextAlign::MiddleCenter : TextAlign::MiddleLeft, 48);
    LabelOf(subtitle).CharacterSpacing = 8;
}

void TitleScreen::BuildAuthPanel(Element& stage) {
    // The panel scrolls in its column where even shrunk to the smallest readable size it is taller
    // than the screen (the registration form on a phone held sideways).
    Element& column = UiKit::Rect("AuthColumn", stage);
    _authColumn = &column;
    UiKit::Place(column, {1, 0}, {1, 1}, {-Side, 0}, {PanelWidth, -2 * PanelMargin}, glm::vec2(1, 0.5f));
    _authPanelReveal = &Ui::Reveal::Ekle(column, 28, 0.06f, 0.28f);
    _authContent = &UiKit::Scroll("AuthScroll", column, 0);
    _authContent->Remove<Host::Ui::ContentSizeFitter>(); // sized to the panel as drawn, in FitAuthPanel
    _authPanel = &UiKit::Card("AuthPanel", *_authContent, UiTheme::Surface, WithAlpha(UiTheme::Accent, 0.55f),
                              UiTheme::RadiusModal);
    _authPanel->SetPivot({0.5f, 1}); // it shrinks toward its top edge, where the list starts
    UiKit::Column(*_authPanel, 18, {36, 36, 36, 36}, TextAlign::UpperCenter);
    _authPanel->Add<Host::Ui::ContentSizeFitter>();
    Element& panel = *_authPanel;

    _authTitle = &LabelOf(
        SizedLabel("PanelTitle", panel, SignInTitle, UiTheme::SizeHeading, UiTheme::Ink, TextAlign::MiddleCenter, 48));
    _authTitle->Weight = Host::FontWeight::SemiBold;
    _authIntro = &LabelOf(SizedLabel("PanelIntro", panel, SignInIntro, UiTheme::SizeSmall, UiTheme::InkFaint,
                                     TextAlign::MiddleCenter, 30));

    _userField = &UiKit::Field("UserName", panel, UserLabel, "kullanıcı adı");
    _emailField = &UiKit::Field("Email", panel, EmailLabel, "e-posta");
    _passwordField = &UiKit::Field("Password", panel, PasswordLabel, PasswordHint, true);
    _passwordAgainField = &UiKit::Field("PasswordAgain", panel, PasswordAgainLabel, "şifre (tekrar)", true);

    _errorLine =
        &SizedLabel("Error", panel, "", UiTheme::SizeSmall, UiTheme::Bad, TextAlign::MiddleLeft, InfoLineHeight);
    _errorLabel = &LabelOf(*_errorLine);
    _errorReveal = &Ui::Reveal::Ekle(*_errorLine, 0, 0, 0.18f);

    Element& submit = UiKit::PrimaryButton("Submit", panel, SignInSubmit, [this] {
        if (_recovery.Active()) {
            ResetGonder();
        } else {
            Gonder();
        }
    });
    _submitButton = submit.Get<Host::Ui::Button>();
    _submitLabel = &LabelOf(*submit.FindChild("Label"));
    _services.Ui.Canvas().SetDefaultButton(*_titleScreen, submit);

    _authGuest = &UiKit::GhostButton("Guest", panel, GuestText, [this] {
        _services.Notices.ServerError.reset();
        SessionChanged();
        _services.Flow.SignIn(SignInMethod::Guest);
    });

    _forgotRow = &UiKit::Rect("ForgotRow", panel);
    UiKit::FixedHeight(*_forgotRow, 52);
    UiKit::Row(*_forgotRow, 16, {}, TextAlign::MiddleCenter);
    Element& forgot = UiKit::GhostButton("Forgot", *_forgotRow, ForgotText, [this] {
        _recovery.Begin();
        ShowRecovery();
    });
    UiKit::FixedSize(forgot, 320, 52);

    Element& switchRow = UiKit::Rect("SwitchRow", panel);
    UiKit::FixedHeight(switchRow, 56);
    UiKit::Row(switchRow, 10, {}, TextAlign::MiddleCenter);
    Element& switchText = UiKit::Label("SwitchText", switchRow, SignInSwitchText, UiTheme::SizeSmall, UiTheme::InkFaint,
                                       TextAlign::MiddleRight);
    UiKit::FixedSize(switchText, 240, 40);
    _authSwitchText = &LabelOf(switchText);
    _authSwitchText->Wrap = false;
    Element& switchButton = UiKit::GhostButton("Switch", switchRow, SignInSwitch, [this] {
        if (_recovery.Active()) {
            _recovery.Cancel();
            ShowRecovery();
        } else {
            SetMode(!_registering);
        }
    });
    UiKit::FixedSize(switchButton, 200, 56);
    _authSwitchLabel = &LabelOf(*switchButton.FindChild("Label"));
}

void TitleScreen::BuildBrandRow(Element& stage) {
    Element& row = UiKit::Rect("Brand", stage);
    _brandRow = &row;
    UiKit::Place(row, {0.5f, 0}, {0.5f, 0}, {0, BrandRowBottom}, {640, BrandRowHeight}, glm::vec2(0.5f, 0));
    UiKit::Row(row, 16, {}, TextAlign::MiddleCenter).ControlHeight = false; // the mark and text keep their heights
    auto markSprite = _services.Sprites.LoadSprite("Brand/tavlo-mark");
    Element& mark = UiKit::Picture("Mark", row, markSprite ? markSprite->Source : nullptr, Color{1, 1, 1, 0.75f});
    mark.Get<Host::Ui::Image>()->PreserveAspect = true;
    UiKit::FixedSize(mark, 84, 62);
    mark.SetActive(markSprite != nullptr);
    // Without the studio's mark the line stands alone and is centred under the panel.
    Element& text =
        UiKit::Label("BrandText", row, BrandMaker + std::string("v") + _services.Host.App().VersionText(),
                     UiTheme::SizeBody, UiTheme::InkSoft, markSprite ? TextAlign::MiddleLeft : TextAlign::MiddleCenter);
    LabelOf(text).Wrap = false;
    UiKit::FixedSize(text, 400, 40);
}

// --- Refresh ------------------------------------------------------------------------------------

void TitleScreen::Refresh() {
    _titleStage->SetSizeAlong(0, std::min(SafeAreaSize().x, StageWidth));
    ArrangeStage();
    if (_recovery.Active()) {
        RefreshRecovery();
    } else {
        RefreshSignIn();
    }
    _submitButton->Interactable = !_services.Server.Busy();
}

void TitleScreen::RefreshRecovery() {
    Container(_emailField).SetActive(false);
    _authGuest->SetActive(false);
    _forgotRow->SetActive(true); // pressing it again starts over at the account step
    const ResetStep step = _recovery.CurrentStep();
    Container(_userField).SetActive(step == ResetStep::Account);
    Container(_passwordField).SetActive(step == ResetStep::Code || step == ResetStep::Password);
    Container(_passwordAgainField).SetActive(step == ResetStep::Password);

    _authTitle->Text = RecoveryTitle;
    switch (step) {
    case ResetStep::Account:
        _authIntro->Text = AccountIntro;
        _submitLabel->Text = SendCodeSubmit;
        break;
    case ResetStep::Code:
        _authIntro->Text = CodeStepIntro();
        _submitLabel->Text = VerifySubmit;
        break;
    default:
        _authIntro->Text = NewPasswordIntro;
        _submitLabel->Text = ChangeSubmit;
        break;
    }
    const bool codeStep = step == ResetStep::Code;
    UiKit::SetFieldLabel(_passwordField, codeStep ? CodeLabel : NewPasswordLabel);
    Typed(_passwordField).Placeholder->Text = codeStep ? CodeHint : PasswordHint;
    Typed(_passwordField).DigitsOnly = codeStep;
    SetMasked(Typed(_passwordField), !codeStep);
    UiKit::SetFieldLabel(_passwordAgainField, NewPasswordAgainLabel);
    _authSwitchText->Text = RecoverySwitchText;
    _authSwitchLabel->Text = RecoverySwitch;
    ShowInfoLine(_services.Notices.ServerError);
}

// Shows the sign-in form, or the registration form with the email and repeated password added. It
// also undoes the label, hint, digit limit and masking that RefreshRecovery may have left on the
// password field.
void TitleScreen::RefreshSignIn() {
    _forgotRow->SetActive(true);
    _authGuest->SetActive(true);
    Container(_userField).SetActive(true);
    Container(_emailField).SetActive(_registering);
    Container(_passwordField).SetActive(true);
    Container(_passwordAgainField).SetActive(_registering);
    UiKit::SetFieldLabel(_passwordField, PasswordLabel);
    UiKit::SetFieldLabel(_passwordAgainField, PasswordAgainLabel);
    Typed(_passwordField).Placeholder->Text = PasswordHint;
    Typed(_passwordField).DigitsOnly = false;
    SetMasked(Typed(_passwordField), true);

    _authTitle->Text = _registering ? RegisterTitle : SignInTitle;
    _authIntro->Text = _registering ? RegisterIntro : SignInIntro;
    _submitLabel->Text = _registering ? RegisterSubmit : SignInSubmit;
    _authSwitchText->Text = _registering ? RegisterSwitchText : SignInSwitchText;
    _authSwitchLabel->Text = _registering ? RegisterSwitch : SignInSwitch;

    // A server message takes precedence; the flow's own last error is shown only when there is
    // none.
    const std::optional<std::string>& error =
        _services.Notices.ServerError ? _services.Notices.ServerError : _services.Flow.LastError();
    ShowInfoLine(error);
    // A refresh repeats while the same error stands, so the sound and the animation run only when
    // the message differs from the last one announced. A cleared error is remembered as well,
    // which lets the same text be announced again if it returns later.
    if (error != _sonHata) {
        _sonHata = error;
        if (error && !error->empty()) {
            _errorReveal->Oynat();
            _services.Sound.Error();
        }
    }
}

// The information line: an error in red, else the recovery's neutral note.
// An empty line takes no room, so no gap opens between the fields and the button.
void TitleScreen::ShowInfoLine(const std::optional<std::string>& error) {
    _errorLabel->Text = error ? *error : _recovery.Info().value_or("");
    _errorLabel->Tint = error ? UiTheme::Bad : UiTheme::InkSoft;
    _errorLine->SetActive(!_errorLabel->Text.empty());
}

// After the layout: a message longer than one line gets the height it wraps to (seen from the
// next frame on), and the registration form, taller than the safe area, shrinks to fit about the
// panel's top edge instead of running off the screen, but never below the scale at which its
// smallest texts are still readable: what is still too tall then scrolls. A panel that fits
// stands in the middle of its column.
void TitleScreen::FitAuthPanel() {
    Host::Ui::TextLabel& info = *_errorLabel;
    const float wrapped = info.Block.Height(info.Size, info.CharacterSpacing, true, _errorLine->Rect().Size().x);
    UiKit::FixedHeight(*_errorLine, std::max(InfoLineHeight, std::ceil(wrapped)));
    const Host::Ui::Canvas& canvas = _services.Ui.Canvas();
    const float readable = Host::Ui::Canvas::MinimumDpPerUnit * canvas.Density() / canvas.ScaleFactor();
    const float available = _authColumn->Rect().Size().y;
    const float height = _authPanel->Rect().Size().y;
    const float scale = height > available && height > 0 ? std::max(available / height, readable) : 1.0f;
    _authPanel->SetScale(glm::vec2(scale));
    const float shown = height * scale;
    _authContent->Get<Host::Ui::StackLayout>()->Pad.Top = std::max(0.0f, std::floor((available - shown) / 2));
    _authContent->SetSizeAlong(1, std::max(available, shown));
}

// Side by side while a landscape stage has room for both with some margin (the reference look on
// every desktop and tablet); else the panel in the middle, under the branding where the stage is tall
// enough (a portrait window) and alone where it is not (a phone held sideways).
void TitleScreen::ArrangeStage() {
    const glm::vec2 area = SafeAreaSize();
    const float width = std::min(area.x, StageWidth);
    const float side = std::min(Side, (width - BrandingWidth - PanelWidth) / 2);
    // A portrait window stacks them even where both would fit across, so that they use its height.
    const bool sideBySide = side >= MinSide && area.y <= area.x;
    const bool stacked = !sideBySide && area.y >= StackedHeight;
    _brandingArea->SetActive(sideBySide || stacked);
    _brandRow->SetActive(sideBySide || stacked);
    if (sideBySide) {
        UiKit::Place(*_brandingArea, {0, 0.5f}, {0, 0.5f}, {side, 40}, {BrandingWidth, BrandingHeight},
                     glm::vec2(0, 0.5f));
        UiKit::Place(*_authColumn, {1, 0}, {1, 1}, {-side, 0}, {PanelWidth, -2 * PanelMargin}, glm::vec2(1, 0.5f));
        // Beside a panel that reaches the bottom the studio's line stays under the branding.
        const bool under = side < Side;
        UiKit::Place(*_brandRow, {under ? 0.0f : 0.5f, 0}, {under ? 0.0f : 0.5f, 0}, {under ? side : 0, BrandRowBottom},
                     {640, BrandRowHeight}, glm::vec2(under ? 0.0f : 0.5f, 0));
        return;
    }
    const float top = stacked ? BrandingHeight + 2 * PanelMargin : 0;
    const float bottom = stacked ? BrandRowBottom + BrandRowHeight : 0;
    UiKit::Place(*_brandingArea, {0.5f, 1}, {0.5f, 1}, {0, -PanelMargin},
                 {std::min(BrandingWidth, width), BrandingHeight}, glm::vec2(0.5f, 1));
    UiKit::Place(*_authColumn, {0.5f, 0}, {0.5f, 1}, {0, (bottom - top) / 2},
                 {std::min(PanelWidth, width - 2 * PanelMargin), -2 * PanelMargin - top - bottom},
                 glm::vec2(0.5f, 0.5f));
    UiKit::Place(*_brandRow, {0.5f, 0}, {0.5f, 0}, {0, BrandRowBottom}, {640, BrandRowHeight}, glm::vec2(0.5f, 0));
}

// The screen is stretched over the safe area, its parent.
glm::vec2 TitleScreen::SafeAreaSize() const { return _titleScreen->Parent()->Rect().Size(); }

std::string TitleScreen::CodeStepIntro() const {
    const int seconds = int(std::ceil(_recovery.SecondsLeft()));
    if (seconds <= 0) {
        return CodeExpiredIntro;
    }
    char text[96];
    std::snprintf(text, sizeof text, CodeIntroFormat, seconds / 60, seconds % 60);
    return text;
}

// --- Sign-in and registration -------------------------------------------------------------------

void TitleScreen::Gonder() {
    // A submission drops the last refusal and its announcement, so the same refusal sounds again
    // even when its answer comes back before the next refresh.
    _services.Notices.ServerError.reset();
    _sonHata.reset();
    const std::string user = Typed(_userField).Text;
    const std::string password = Typed(_passwordField).Text;
    // Takes copies of the name and password, because the fields can be edited or cleared before
    // the answer comes. Signing in and registering share it, so a new account goes straight on
    // into the game.
    const auto done = [this, user, password](bool ok, const std::string& error) {
        if (ok) {
            ProfiliCekVeGir(user, password);
        } else {
            _services.Notices.ServerError = error;
        }
    };
    if (!_registering) {
        _services.Server.SignIn(user, password, done);
    } else if (password != Typed(_passwordAgainField).Text) {
        _services.Notices.ServerError = std::string(AppFlow::PasswordsDifferText); // nothing is sent
    } else {
        _services.Server.Register(user, Typed(_emailField).Text, password, done);
    }
}

// Signs in with given credentials instead of the typed ones. A refusal does not stop it: the error
// is kept in the notices and the flow is still signed in with the same name and password.
void TitleScreen::SignInForTour(const std::string& user, const std::string& password) {
    _services.Notices.ServerError.reset();
    _services.Server.SignIn(user, password, [this, user, password](bool ok, const std::string& error) {
        if (ok) {
            ProfiliCekVeGir(user, password);
            return;
        }
        _services.Notices.ServerError = error;
        _services.Flow.SignIn(user, password);
    });
}

void TitleScreen::ProfiliCekVeGir(const std::string& user, const std::string& password) {
    _services.Sound.Confirm();
    _services.Server.FetchProfile([this, user, password](bool ok, const std::string& error) {
        if (!ok) {
            // Shown, but the player still goes on with the team as it was.
            _services.Notices.ServerError = error;
        }
        _setupSave.RestoreFromProfile();
        SessionChanged();
        _services.Flow.SignIn(user, password);
    });
}

// Drops the last server message, which belonged to the other form, and replays the panel's
// entrance. The fields and texts themselves change at the next RefreshTitle.
void TitleScreen::SetMode(bool registering) {
    _services.Notices.ServerError.reset();
    _registering = registering;
    _authPanelReveal->Oynat();
}

void TitleScreen::Cikis() {
    // Best effort: the server revokes the token when it can be reached; offline the local
    // sign-out stands all the same.
    _services.Server.Logout(nullptr);
    SessionChanged();
    _services.Notices.RosterNotice.reset();
    _services.Notices.RewardMessage.reset();
    _setupSave.Cancel();
    _services.Navigation.CloseMenu();
    Typed(_passwordField).Text.clear();
    Typed(_passwordAgainField).Text.clear();
    _services.Flow.RestoreTeam({});
    _services.Flow.Loadout().ClearAll();
    _services.Flow.Back();
}

bool TitleScreen::Back() {
    if (_services.Flow.Screen() != Presentation::AppScreen::Roster) {
        return false;
    }
    AskToSignOut();
    return true;
}

void TitleScreen::AskToSignOut() {
    _services.Confirm.OnayIste(
        SignOutTitle, SignOutQuestion, [this] { Cikis(); }, SignOutTitle);
}

void TitleScreen::OnSessionChanged(std::function<void()> step) { _sessionSteps.push_back(std::move(step)); }

void TitleScreen::SessionChanged() {
    for (const auto& step : _sessionSteps) {
        step();
    }
}

// --- Password recovery --------------------------------------------------------------------------

void TitleScreen::Step() { _recovery.Advance(_services.Host.Clock().DeltaTime()); }

// A step of the recovery drops the last refusal and shows at once.
void TitleScreen::ShowRecovery() {
    _services.Notices.ServerError.reset();
    Refresh();
}

// Plays the sound itself, because RefreshRecovery shows errors without announcing them as
// RefreshSignIn does.
void TitleScreen::ResetFailed(const std::string& error) {
    _services.Notices.ServerError = error;
    _services.Sound.Error();
}

void TitleScreen::ResetGonder() {
    // A new attempt drops the last refusal, so a stale "Kodu yaz." never sits under a request,
    // and a repeated refusal is announced again.
    _services.Notices.ServerError.reset();
    _sonHata.reset();
    using Kind = Presentation::PasswordRecovery::Submission::Kind;
    // The account step types into the user field; the code and the new password share one.
    Element* typed = _recovery.CurrentStep() == ResetStep::Account ? _userField : _passwordField;
    const auto submission = _recovery.Submit(Typed(typed).Text, Typed(_passwordAgainField).Text);
    switch (submission.What) {
    case Kind::Refused: _services.Notices.ServerError = submission.Text; break;
    case Kind::SendCode:
        _services.Server.RequestPasswordCode(submission.Text, [this](bool ok, const std::string& error) {
            if (!ok) {
                return ResetFailed(error);
            }
            _services.Sound.Confirm();
            Typed(_passwordField).Text.clear();
            _recovery.CodeSent();
            ShowRecovery();
        });
        break;
    case Kind::VerifyCode:
        _services.Server.VerifyPasswordCode(_recovery.Account(), submission.Text,
                                            [this](std::optional<std::string> token, const std::string& error) {
                                                if (!token) {
                                                    return ResetFailed(error);
                                                }
                                                _services.Sound.Confirm();
                                                Typed(_passwordField).Text.clear();
                                                Typed(_passwordAgainField).Text.clear();
                                                _recovery.CodeVerified(std::move(*token));
                                                ShowRecovery();
                                            });
        break;
    case Kind::ChangePassword:
        _services.Server.ResetPassword(_recovery.Token(), submission.Text, [this](bool ok, const std::string& error) {
            if (!ok) {
                return ResetFailed(error);
            }
            _services.Sound.Confirm();
            Typed(_passwordField).Text.clear();
            Typed(_passwordAgainField).Text.clear();
            Typed(_userField).Text = _recovery.Account();
            _recovery.PasswordChanged();
            ShowRecovery();
        });
        break;
    }
}

} // namespace Quorvane::App
