#pragma once

#include "app/ScreenServices.h"
#include "gameclient/Records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::App {

// The menu's profile page ("profil"): the identity card (name, league and rating, player code,
// season statistics) beside a scrolling column of account cards, where the player changes the
// display name, e-mail, phone and password, or signs out. Each card answers in its own message
// line; while its request is under way its button stays disabled.
class AccountPage {
public:
    static constexpr const char* OfflineText = "Çevrimdışısın — hesap bilgileri değiştirilemez.";

    // `signOut`: the one sign-out, which the shell hands over.
    AccountPage(ScreenServices& services, std::function<void()> signOut);

    Element& Build(Element& parent);
    Element& Root() { return *_profilePanel; }
    // Every frame while the page shows, with the server's profile (none offline) and the number of
    // characters the player may use.
    void RefreshProfile(const std::optional<Server::Profile>& profile, int32_t acikKart);
    // Forgets everything of the player before: typed texts, messages, requests under way (their
    // answers are dropped) and what was asked for once. On sign-out and on every new sign-in.
    void Reset();

    // A formatted win rate, "%12", or "—" before the first match: wins × 100 / matches rounded to
    // the nearest whole number, halves to the even neighbour.
    static std::string WinRate(int64_t wins, int64_t losses);

private:
    // One account card: its message line and its button, disabled while the request runs.
    struct AccountCard {
        Element* MessageLine = nullptr;
        Host::Ui::TextLabel* Message = nullptr;
        Host::Ui::Button* Save = nullptr;
        bool InFlight = false;
    };
    using Request = std::function<void(Server::Done)>;

    void BuildIdentity(Element& panel);
    void BuildStatRow(Element& column, int32_t index, const char* label);
    void BuildAccountCards(Element& panel);
    void BuildPasswordCard(Element& content);
    Element& HesapKarti(Element& parent, const char* baslik);
    // The card's action button; it acts only with an access token, else the card reads the offline
    // sentence. Enter in one of the card's fields presses it.
    AccountCard& HesapDugmesi(Element& card, const char* yazi, std::function<void(AccountCard&)> tikla);
    void Gonder(AccountCard& card, const Request& istek, const char* basariMetni,
                std::function<void()> basarida = nullptr);
    void HesapCevabi(AccountCard& card, bool ok, const std::string& hata, const char* basariMetni);
    void ShowMessage(AccountCard& card, std::string_view text, const Color& colour);
    void FillFieldsOnce(const Server::Profile& profile);
    void RequestCodeOnce(const Server::Profile& profile);
    void RefreshSignedIn(const Server::Profile& profile);
    void RefreshOffline();
    std::string_view OfflineName() const;
    void KeepCardInView();

    ScreenServices& _services;
    std::function<void()> _signOut;
    // Counts sign-outs and sign-ins: an answer to a request of an earlier session is dropped.
    uint32_t _oturum = 0;
    bool _profileFieldsFilled = false;
    bool _playerCodeRequested = false;
    // Made at build time, in card order; the list never grows afterwards.
    std::vector<AccountCard> _cards;

    Element* _profilePanel = nullptr;
    Element* _accountViewport = nullptr;
    const Element* _answeredCard = nullptr;     // the card whose answer last appeared
    int _answeredFrames = 0;                    // refreshes left that keep it in view
    const Element* _focusedCardShown = nullptr; // the card of the focused field, once scrolled to
    Element* _accountContent = nullptr;
    Element* _mark = nullptr;
    Host::Ui::TextLabel* _profileName = nullptr;
    Host::Ui::TextLabel* _profileLeague = nullptr;
    Host::Ui::TextLabel* _profileCode = nullptr;
    std::array<Host::Ui::TextLabel*, 5> _profileStatValues{};
    Host::Ui::TextLabel* _profileUserName = nullptr;
    Host::Ui::InputField* _profileNameField = nullptr;
    Host::Ui::InputField* _profileEmailField = nullptr;
    Host::Ui::InputField* _profileEmailPass = nullptr;
    Host::Ui::TextLabel* _profileEmailState = nullptr;
    Host::Ui::InputField* _profilePhoneField = nullptr;
    Host::Ui::InputField* _profileCurrentPass = nullptr;
    Host::Ui::InputField* _profileNewPass = nullptr;
};

} // namespace Quorvane::App
