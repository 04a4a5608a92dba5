/*
 * Lists the signed-in player's waiting rewards, offers the daily one, and shows what a claim gave
 * on a card over the page. Claims go to the server and their completions only report failure; the
 * outcome is read back on later refreshes, when RevealWhatCameOut compares what the client holds
 * with what was already shown. SetReveal then fills the card and RefreshReveal shows it until its
 * text is cleared. Build and BuildReveal must both have run before a signed-in refresh, since that
 * may write to the widgets of each. After Reset, late failures from the previous player are
 * dropped.
 */
#include "app/RewardsPage.h"

#include "app/RevealCelebration.h"
#include "app/RowPictures.h"
#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"
#include "app/SpriteLibrary.h"
#include "audio/UiSound.h"
#include "core/Gear.h"
#include "ui/Motion.h"
#include "ui/UiSprites.h"

#include <algorithm>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;
using Server::Reward;

namespace {

using namespace UiKit::Anchor;

// The width is an upper bound: Show narrows the panel when the page has less room. The height also
// fixes where the reward list begins, so the two change together.
constexpr glm::vec2 DailySize{1300, 108};
constexpr const char* OfflineText = "Çevrimdışı: ödüller kullanılamıyor.";
constexpr const char* NoRewardsText = "Bekleyen ödül yok. Maç oyna, sandık düşebilir.";
constexpr const char* DailyTitle = "GÜNLÜK GİRİŞ";
constexpr const char* WonTitle = "KAZANDIN";
constexpr const char* BoxTitle = "SANDIKTAN ÇIKTI";
constexpr const char* GemIcon = "Icons/elmas";
constexpr const char* CupIcon = "Icons/kupa";
constexpr const char* IzotopIcon = "Icons/izotop";
constexpr const char* BurstPicture = "Effects/burst";
constexpr std::string_view NewCard = " — yeni kart";
// The body text is a single label, so a failure is coloured by tags inside the string. The opening
// tag has to be followed by EndColour, or the colour would run on.
constexpr std::string_view ErrorColour = "<color=#E05C5A>";
constexpr std::string_view EndColour = "</color>";
// Multiplied into a portrait's tint, this darkens it a little so that a fragment does not look
// like the whole character. Its alpha of 1 leaves the picture's opacity as it was.
constexpr Color FragmentShade{0.7f, 0.7f, 0.75f, 1};
constexpr float RevealOpacity = 0.82f;
constexpr float RevealFadeSeconds = 0.2f;

Color Times(const Color& a, const Color& b) { return {a.R * b.R, a.G * b.G, a.B * b.B, a.A * b.A}; }

TextLabel& PlacedLabel(const char* name, Element& parent, float size, Color colour, glm::vec2 at, glm::vec2 extent,
                       bool bold) {
    Element& element = UiKit::Label(name, parent, "", size, colour);
    UiKit::Place(element, TopLeft, TopLeft, at, extent);
    TextLabel& label = LabelOf(element);
    label.Weight = bold ? Host::FontWeight::Bold : Host::FontWeight::Regular;
    label.Wrap = false;
    return label;
}

// A row's text from `left` to the claim button, so a long name is not cut at a fixed width.
TextLabel& RowLabel(const char* name, Element& row, float size, Color colour, float top, float height, bool bold) {
    // The width of 500 given here is provisional: the anchors and offsets set below replace it
    // with one that follows the row.
    TextLabel& label = PlacedLabel(name, row, size, colour, {90, top}, {500, height}, bold);
    Element& element = *row.FindChild(name);
    element.SetAnchors({0, 1}, {1, 1});
    element.SetOffsetMin({90, top - height});
    // The right edge stops short of the row's end by the button's margin of 16, its width of 160
    // and a gap of 24, 200 in all. These repeat the claim button's placement in BuildRewardRow and
    // must follow it if that changes.
    element.SetOffsetMax({-16 - 160 - 24, top});
    return label;
}

} // namespace

RewardsPage::RewardsPage(ScreenServices& services) : _services(services) {}

// --- Building -----------------------------------------------------------------------------------

void RewardsPage::Build(Element& panel) {
    Element& area = UiKit::Rect("RewardScroll", panel);
    area.SetAnchors({0, 0}, {1, 1});
    area.SetOffsetMin({24, 144});
    // The daily panel starts 246 below the top and is 108 high, so it ends at 354; the list begins
    // at 366, which leaves a gap of 12.
    area.SetOffsetMax({-24, -366});
    _rewardScrollRoot = &area;
    _rewardList = &UiKit::Scroll("RewardList", area, 12);
    _rewardWidgets.reserve(RewardRowCount);
    // The rows are made once and reused for whatever grants are waiting. Grants beyond
    // RewardRowCount have no row, though the body text still counts them.
    for (size_t i = 0; i < RewardRowCount; ++i) {
        BuildRewardRow(*_rewardList, i);
    }
    BuildDaily(panel);
    // Show touches both the list and the daily panel, so it has to come after both are built.
    Show(false);
}

void RewardsPage::BuildRewardRow(Element& list, size_t index) {
    RewardWidget widget;
    Element& row = UiKit::Panel("RewardRow_" + std::to_string(index), list, UiTheme::Surface);
    UiKit::FixedHeight(row, 104);
    widget.Root = &row;
    Element& icon = UiKit::Picture("Icon", row);
    UiKit::Place(icon, LeftMiddle, LeftMiddle, {20, 0}, {52, 52}, LeftMiddle);
    widget.Icon = icon.Get<Image>();
    widget.Icon->HitTestable = false;
    widget.Title = &RowLabel("Title", row, 30, UiTheme::Gold, -16, 34, true);
    widget.Sub = &RowLabel("Sub", row, 20, UiTheme::InkSoft, -54, 36, false);
    // The button keeps the row's index and not a grant, because a refresh may put another grant in
    // the same row. ClaimRow looks up the grant at the moment of the press.
    Element& claim = UiKit::Button(
        "Claim", row, "AL", [this, index] { ClaimRow(index); }, UiTheme::AccentDim, 24);
    UiKit::Place(claim, RightMiddle, RightMiddle, {-16, 0}, {160, 72}, RightMiddle);
    widget.ClaimLabel = &CaptionOf(claim);
    row.SetActive(false);
    _rewardWidgets.push_back(std::move(widget));
}

void RewardsPage::BuildDaily(Element& panel) {
    Element& daily = UiKit::Panel("Daily", panel, UiTheme::SurfaceRaised);
    UiKit::Place(daily, TopLeft, TopLeft, {24, -246}, DailySize);
    _dailyPanel = &daily;
    _dailyFill = daily.Get<Image>();
    Element& icon = UiKit::Icon("Icon", daily, _services.Sprites.IconSprite(CupIcon), UiTheme::Gold, 48);
    UiKit::Place(icon, LeftMiddle, LeftMiddle, {20, 0}, {48, 48}, LeftMiddle);
    _dailyTitle = &PlacedLabel("Title", daily, 30, UiTheme::Ink, {84, -16}, {700, 34}, true);
    _dailySub = &PlacedLabel("Sub", daily, 20, UiTheme::InkSoft, {84, -56}, {900, 36}, false);
    Element& claim = UiKit::Button(
        "Claim", daily, "AL", [this] { ClaimDaily(); }, UiTheme::AccentDim, 24);
    UiKit::Place(claim, RightMiddle, RightMiddle, {-16, 0}, {180, 72}, RightMiddle);
    _dailyButton = claim.Get<Host::Ui::Button>();
    _dailyLabel = &CaptionOf(claim);
}

// Makes the card that SetReveal fills and RefreshReveal switches on and off. It stretches over the
// panel it is given and starts hidden, so nothing shows until something has been claimed.
void RewardsPage::BuildReveal(Element& panel) {
    Element& root = UiKit::Panel("Reveal", panel, {0, 0, 0, RevealOpacity});
    UiKit::Stretch(root);
    Element& card = UiKit::Card("Card", root, UiTheme::SurfaceRaised, UiTheme::Gold, UiTheme::RadiusModal);
    UiKit::Center(card, 880, 520);
    _revealBorder = card.FindChild("Border")->Get<Image>();
    // The celebration's rays and glow lie behind the picture, centred on it.
    const glm::vec2 pictureCentre{0, -120};
    // The rays and the glow are added before the icon, which keeps them behind it, and the three
    // share one centre so that they scale about the same point.
    Element& burst = UiKit::Picture("Burst", card);
    UiKit::Place(burst, TopCentre, TopCentre, pictureCentre, {420, 420}, Middle);
    burst.Get<Image>()->Picture = _services.Sprites.LoadSprite(BurstPicture);
    // The rays are optional: if their sprite cannot be loaded the image is disabled, and the
    // celebration goes on with the picture and the glow.
    burst.Get<Image>()->Enabled = burst.Get<Image>()->Picture != nullptr;
    burst.Get<Image>()->HitTestable = false;
    Element& glow = UiKit::Picture("Glow", card);
    UiKit::Place(glow, TopCentre, TopCentre, pictureCentre, {360, 360}, Middle);
    glow.Get<Image>()->Picture = Ui::UiSprites::Glow();
    glow.Get<Image>()->HitTestable = false;
    Element& icon = UiKit::Picture("Icon", card);
    UiKit::Place(icon, TopCentre, TopCentre, pictureCentre, {176, 176}, Middle);
    _revealIcon = icon.Get<Image>();
    _revealIcon->HitTestable = false;
    // The behaviour belongs to the icon, so it scales the icon itself and reaches the other two
    // elements through Bind.
    _revealCelebration = &icon.AddBehaviour<RevealCelebration>();
    _revealCelebration->Bind(glow, burst);

    Element& title = UiKit::Label("Title", card, "", 30, UiTheme::InkSoft, TextAlign::MiddleCenter);
    UiKit::Place(title, TopCentre, TopCentre, {0, -224}, {800, 36}, TopCentre);
    _revealTitle = &LabelOf(title);
    _revealTitle->Weight = Host::FontWeight::Bold;
    _revealTitle->Wrap = false;
    Element& text = UiKit::Label("Text", card, "", 68, UiTheme::Gold, TextAlign::MiddleCenter);
    UiKit::Place(text, TopCentre, TopCentre, {0, -272}, {800, 120}, TopCentre);
    _revealText = &LabelOf(text);
    _revealText->Weight = Host::FontWeight::Bold;
    // Short amounts such as +50 elmas can use the full size of 68, while long item or character
    // names shrink to fit the box, down to 24.
    _revealText->AutoSize = true;
    _revealText->MinSize = 24;
    _revealText->MaxSize = 68;

    Element& ok = UiKit::Button(
        "Ok", card, "TAMAM", [this] { CloseReveal(); }, UiTheme::AccentDim, 30);
    UiKit::Place(ok, BottomCentre, BottomCentre, {0, 32}, {320, 96}, BottomCentre);
    Ui::Reveal::Ekle(root, 0, 0, RevealFadeSeconds);
    root.SetActive(false);
    _revealPanel = &root;
}

// --- Actions ------------------------------------------------------------------------------------

void RewardsPage::ClaimDaily() {
    _services.Notices.RewardMessage.reset();
    _services.Server.ClaimDaily(FailureToMessage());
}

void RewardsPage::ClaimRow(size_t index) {
    if (index >= _rewardWidgets.size()) {
        return;
    }
    // The id is looked up again in the server's current list, since that list may have changed
    // after the row was filled.
    const std::string& grantId = _rewardWidgets[index].GrantId;
    const std::vector<Reward>& rewards = _services.Server.Rewards();
    const auto reward =
        std::find_if(rewards.begin(), rewards.end(), [&grantId](const Reward& r) { return r.grantId == grantId; });
    if (grantId.empty() || reward == rewards.end()) {
        return; // the row was emptied by an answer that came after the last frame
    }
    // A box gets no icon here because its content is not known until the server answers; other
    // kinds already name their picture.
    Claim(*reward, reward->kind == "Box" ? std::nullopt : std::optional(IconPath(*reward)));
}

void RewardsPage::Claim(const Reward& reward, std::optional<std::string> icon) {
    _services.Notices.RewardMessage.reset();
    // Dropping the text also hides a reveal that is still open, at the next RefreshReveal, so the
    // earlier result is not taken for this claim's.
    _sonOdul.reset();
    _sonOdulIkon = std::move(icon);
    _services.Server.ClaimReward(reward.grantId, FailureToMessage());
}

// The list is asked for afresh, so the first waiting grant is the server's whether or not the
// page has fetched it yet. Signed out, the refusal is the page's message.
void RewardsPage::ClaimFirstReward() {
    // The session number is copied when the request is made. If Reset has run by the time the
    // answer comes, the numbers differ and nothing is claimed on behalf of the next player.
    _services.Server.FetchRewards(
        [this, failed = FailureToMessage(), oturum = _oturum](bool ok, const std::string& error) {
            failed(ok, error);
            if (ok && oturum == _oturum && !_services.Server.Rewards().empty()) {
                Claim(_services.Server.Rewards().front(), std::nullopt);
            }
        });
}

void RewardsPage::CloseReveal() {
    _sonOdul.reset();
    _sonOdulIkon.reset();
    // RequestRewards sends one fetch and then waits for this flag to be cleared, so clearing it
    // here is what brings the list up to date after a claim.
    _rewardsRequested = false; // what the claim changed is fetched again with the profile
    ProfiliTazele(_services.Server);
}

void RewardsPage::Reset() {
    // Each pending completion holds the number it was made with, so raising it makes their
    // failures stale at once.
    ++_oturum;
    _rewardsRequested = false;
    _services.Notices.RewardMessage.reset();
    _sonOdul.reset();
    _sonOdulIkon.reset();
    _sonOdulBaslik = WonTitle;
    _odulSesiCalindi = false;
    // What the client still holds from before is not this player's news.
    const std::optional<Reward>& claimed = _services.Server.LastClaimed();
    // A grant the client already holds is marked as shown, and so is a granted daily below.
    // Without this the next refresh would celebrate the previous player's rewards.
    _gosterilenOdul = claimed ? std::optional(claimed->grantId) : std::nullopt;
    _gunlukGosterildi = _services.Server.Daily() && _services.Server.Daily()->granted;
}

// --- Refresh ------------------------------------------------------------------------------------

void RewardsPage::Show(bool shown) {
    _rewardScrollRoot->SetActive(shown);
    _dailyPanel->SetActive(shown);
    // No wider than the page: in a portrait window its button stays on the screen.
    const float room = _dailyPanel->Parent()->Rect().Size().x - 2 * 24;
    // The page's width less a margin of 24 on either side: a page 1000 wide gives a panel of 952,
    // and one of 1920 keeps the full 1300.
    _dailyPanel->SetSizeAlong(0, std::min(DailySize.x, room));
}

void RewardsPage::RequestRewards() {
    // This runs on every refresh, so the flag is what limits it to one request. It is set before
    // the answer and stays set after a failure, so an error does not cause a new request each
    // frame.
    if (_rewardsRequested || !_services.Server.IsSignedIn()) {
        return;
    }
    _rewardsRequested = true;
    _services.Server.FetchRewards(FailureToMessage());
}

// The completion of a reward request: a failure becomes the page's message, unless the player it
// was made for has left since.
Server::Done RewardsPage::FailureToMessage() {
    return [this, oturum = _oturum](bool ok, const std::string& error) {
        if (!ok && oturum == _oturum) {
            _services.Notices.RewardMessage = error;
        }
    };
}

// Brings the whole page in line with the client's state, and is meant to be called repeatedly.
// Signed out, it leaves the offline text and hides the rest before any request is made.
void RewardsPage::RefreshRewards(TextLabel& body) {
    if (!_services.Server.IsSignedIn()) {
        SetText(body, OfflineText);
        Show(false);
        return;
    }
    Show(true);
    RequestRewards();
    RefreshDaily();
    RevealWhatCameOut();

    const std::vector<Reward>& rewards = _services.Server.Rewards();
    FixedText<640> text;
    if (rewards.empty()) {
        text << NoRewardsText;
    } else {
        text << int32_t(rewards.size()) << " ödül seni bekliyor.";
    }
    if (const std::optional<std::string>& message = _services.Notices.RewardMessage) {
        text << "\n" << ErrorColour << *message << EndColour;
    }
    SetText(body, text.View());

    for (size_t i = 0; i < _rewardWidgets.size(); ++i) {
        RewardWidget& widget = _rewardWidgets[i];
        const bool shown = i < rewards.size();
        widget.Root->SetActive(shown);
        if (shown) {
            OdulSatiriniDoldur(widget, rewards[i]);
        } else {
            // An empty id makes ClaimRow ignore the row, and makes OdulSatiriniDoldur fill it
            // afresh when a grant takes the row again, even the same one.
            widget.GrantId.clear();
        }
    }
}

void RewardsPage::RefreshDaily() {
    const std::optional<Server::Profile>& profile = _services.Server.Player();
    // Without a profile the streak counts as 0 and the daily as unclaimed, so the panel offers day
    // 1.
    const int32_t streak = profile ? profile->dailyStreak : 0;
    FixedText<160> title;
    FixedText<160> sub;
    const bool claimed = profile && profile->dailyClaimed;
    // The texts follow the server's rule: each day in a row pays more, up to the seventh, whose
    // amount every later day of the streak pays too; a broken streak starts again at day 1.
    const int32_t top = Wire::DailyCredits(Wire::DailyTopDay);
    // The streak already includes today once the daily is claimed. With a streak of 3, a claimed
    // panel says day 3 is taken and quotes day 4 for tomorrow; an unclaimed one offers day 4
    // today.
    if (claimed) {
        title << DailyTitle << "  ·  " << streak << ". gün alındı";
        sub << "Yarın " << Wire::DailyCredits(streak + 1) << " elmas. Bir gün atlarsan seri " << Wire::DailyCredits(1)
            << " elmastan yeniden başlar.";
    } else {
        const int32_t day = streak + 1;
        title << DailyTitle << "  ·  " << day << ". gün";
        sub << "Bugün " << Wire::DailyCredits(day) << " elmas.";
        if (day < Wire::DailyTopDay) {
            sub << " Seri sürerse her gün artar; " << Wire::DailyTopDay << ". günden sonra her gün " << top << ".";
        } else {
            sub << " En yüksek günlük ödül: seri sürdükçe her gün " << top << ".";
        }
    }
    SetText(*_dailyTitle, title.View());
    SetText(*_dailySub, sub.View());
    SetText(*_dailyLabel, claimed ? "ALINDI" : "AL");
    _dailyButton->Interactable = !claimed;
    _dailyLabel->Tint = claimed ? UiTheme::InkFaint : UiTheme::Ink;
    _dailyFill->Tint = claimed ? UiTheme::Surface : UiTheme::SurfaceRaised;
}

// The daily's gems and a claim's content come up once each, when the client reports them.
void RewardsPage::RevealWhatCameOut() {
    const std::optional<Server::DailyResult>& daily = _services.Server.Daily();
    if (daily && daily->granted && !_gunlukGosterildi) {
        // Marked before the card is filled, as this method runs on every refresh and the result
        // stays with the client; otherwise a closed card would come straight back.
        _gunlukGosterildi = true;
        SetReveal("+" + std::to_string(daily->credits) + " elmas", DailyTitle,
                  {GemIcon, UiTheme::Gem, RevealTier::Small});
    }
    const std::optional<Reward>& claimed = _services.Server.LastClaimed();
    // The remembered id is an optional, and an empty one equals no id, so the first claim of a
    // session is revealed too.
    if (!claimed || claimed->grantId == _gosterilenOdul) {
        return;
    }
    _gosterilenOdul = claimed->grantId;
    std::string text;
    // The server's own description of the content wins over the kind. The branches below build a
    // text from the grant when there is none, with gems as the fallback.
    if (!claimed->opened.empty()) {
        text = claimed->opened;
    } else if (claimed->kind == "Character") {
        text = claimed->characterName + std::string(NewCard);
    } else if (claimed->kind == "Item") {
        text = Core::GearCatalog::DisplayName(claimed->itemId);
    } else {
        text = "+" + std::to_string(claimed->amount) + " elmas";
    }
    SetReveal(std::move(text), claimed->kind == "Box" ? BoxTitle : WonTitle, LookOf(*claimed));
}

// The server names what a claim gave (`granted`); an older server's answer names only the grant,
// which for a box says nothing of its content.
RewardsPage::RevealLook RewardsPage::LookOf(const Reward& claimed) {
    const std::string kind = claimed.granted ? claimed.granted->kind : claimed.kind;
    // The key names the picture file and, for items, the catalogue entry. Without `granted` it
    // comes from the grant's own character name, or from its item id when that name is empty.
    const std::string key = claimed.granted                  ? claimed.granted->key
                            : !claimed.characterName.empty() ? claimed.characterName
                                                             : claimed.itemId;
    if (kind == "Character") {
        return {"Portraits/" + key, UiTheme::Gold, RevealTier::Grand};
    }
    if (kind == "Fragment") {
        return {"Portraits/" + key, UiTheme::Accent, RevealTier::Rare};
    }
    if (kind == "Item") {
        const Core::GearDefinition* gear = Core::GearCatalog::ById(key);
        // An item the catalogue does not know still gets a reveal: its picture is looked up by id,
        // with a neutral colour and the smallest celebration.
        if (gear == nullptr) {
            return {"Items/" + key, UiTheme::Ink, RevealTier::Small};
        }
        return {"Items/" + key, UiTheme::RarityColour(gear->Rarity, Core::GearCatalog::LevelOf(key)),
                RevealTier(std::clamp(int32_t(gear->Rarity), 0, 2))};
    }
    if (kind == "Izotop") {
        return {IzotopIcon, UiTheme::Gold, RevealTier::Small};
    }
    return {GemIcon, UiTheme::Gem, RevealTier::Small};
}

std::string RewardsPage::IconPath(const Reward& reward) {
    // The character name is tried first, so a fragment, which carries one, shows that character's
    // portrait. A grant with neither name nor item id falls back to the gem.
    if (!reward.characterName.empty()) {
        return "Portraits/" + reward.characterName;
    }
    return reward.itemId.empty() ? GemIcon : "Items/" + reward.itemId;
}

void RewardsPage::SetReveal(std::string text, std::string title, const RevealLook& look) {
    _sonOdul = std::move(text);
    _sonOdulBaslik = std::move(title);
    _sonOdulIkon = look.Picture;
    // The texts are set from the members after the moves above, since the parameters no longer
    // hold them.
    SetText(*_revealText, *_sonOdul);
    SetText(*_revealTitle, _sonOdulBaslik);
    ShowPicture(*_revealIcon, PictureAt(_services.Sprites, look.Picture, look.Colour));
    // The smallest tier keeps its text gold whatever the picture's colour: gems show a
    // gem-coloured picture above a gold amount.
    _revealText->Tint = look.Tier == RevealTier::Small ? UiTheme::Gold : look.Colour;
    _revealBorder->Tint = look.Colour; // an item's card is framed in its rarity
    // The panel may still be hidden at this point. The celebration starts over when the icon is
    // shown, so it is seen from its beginning, now with this tier and colour.
    _revealCelebration->Play(look.Tier, look.Colour);
}

// The card is visible exactly while _sonOdul holds a text, so closing it means clearing that
// member and not touching the panel.
void RewardsPage::RefreshReveal() {
    const bool shown = _sonOdul.has_value();
    _revealPanel->SetActive(shown);
    if (!shown) {
        // Hiding the card arms the sound for the next opening; while the card stays up, repeated
        // refreshes play it once.
        _odulSesiCalindi = false;
        return;
    }
    if (!_odulSesiCalindi) {
        _odulSesiCalindi = true;
        _services.Sound.Reward();
    }
}

void RewardsPage::OdulSatiriniDoldur(RewardWidget& widget, const Reward& reward) {
    const bool fragment = reward.kind == "Fragment";
    // A fragment's title shows how many the player holds, which can change while the grant stays
    // the same, so the count is compared as well. Other kinds use a constant -1 and are refilled
    // on a new id alone.
    const int32_t fragments = fragment ? _services.Server.FragmentsOf(reward.characterName) : -1;
    if (widget.GrantId == reward.grantId && widget.Fragments == fragments) {
        return; // unchanged: the row shows this grant already
    }
    widget.GrantId = reward.grantId;
    widget.Fragments = fragments;
    SetText(*widget.Sub, reward.sourceLabel);
    SetText(*widget.ClaimLabel, reward.kind == "Box" ? "AÇ" : "AL");

    RowPicture picture;
    std::string title;
    Color colour = UiTheme::Accent;
    if (reward.kind == "Character") {
        picture = PictureAt(_services.Sprites, IconPath(reward), UiTheme::Gem);
        title = reward.characterName + std::string(NewCard);
    } else if (fragment) {
        picture = PictureAt(_services.Sprites, IconPath(reward), UiTheme::Gem);
        picture.Tint = Times(picture.Tint, FragmentShade);
        // The bracket shows progress towards the character: a grant of 5 with 12 held and 20
        // needed ends in ×5 (12/20). The 12 is what the player holds now, without adding the 5.
        title = reward.characterName + " parçası ×" + std::to_string(reward.amount) + "  (" +
                std::to_string(fragments) + "/" + std::to_string(_services.Server.FragmentsNeeded()) + ")";
    } else if (reward.kind == "Item") {
        picture = PictureAt(_services.Sprites, "Items/" + reward.itemId, UiTheme::Gem);
        // Name, tier and colour come from the catalogue; an id it does not hold is shown as it
        // stands, in plain ink.
        if (const Core::GearDefinition* gear = Core::GearCatalog::ById(reward.itemId)) {
            title = Core::GearCatalog::DisplayName(reward.itemId) + " — " + Core::GearCatalog::TierName(reward.itemId);
            colour = UiTheme::RarityColour(gear->Rarity, Core::GearCatalog::LevelOf(reward.itemId));
        } else {
            title = reward.itemId;
            colour = UiTheme::Ink;
        }
    } else if (reward.kind == "Box") {
        picture = PictureAt(_services.Sprites, CupIcon, UiTheme::Gold);
        title = "Sandık — içinde ne var, açınca belli";
        colour = UiTheme::Gold;
    } else {
        picture = PictureAt(_services.Sprites, GemIcon, UiTheme::Gem);
        title = std::to_string(reward.amount) + " elmas";
        colour = UiTheme::Gold;
    }
    ShowPicture(*widget.Icon, picture);
    SetText(*widget.Title, title);
    // The colour starts as the accent, which characters and fragments keep; the other branches
    // replace it. It is set on each refill because the row may have shown another kind before.
    widget.Title->Tint = colour;
}

} // namespace Quorvane::App
