#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::App {

// The panel that closes every match with its outcome and what it changed: gems, isotope, rating
// and a dropped box. Its button, like the battle's way out, leaves the match.
class ResultPanel : public ShellPart {
public:
    explicit ResultPanel(ScreenServices& services);

    void Build(Element& parent) override;

    void SonucEkraniniAc(bool kazandi, int32_t elmasFarki, const std::optional<std::string>& detay,
                         int32_t sinyalFarki = 0, bool sandik = false, int32_t izotop = 0);
    void SonucEkraniniGizle();
    bool IsOpen() const { return _resultPanel != nullptr && _resultPanel->Active(); }
    // Leaves a finished match and returns to the roster: first the steps the match flows and
    // pages have asked for, then the panel goes, the flow steps back and the profile is fetched.
    void SavastanCik();
    // Adds a step to every leaving, in the order added (the match against a player forgets its id).
    void OnLeaveBattle(std::function<void()> step);
    // Closing the panel, and Back while it shows, leave the match.
    void Close() override { SavastanCik(); }
    bool Back() override;

private:
    void SonucuKapat();
    // Leaves the match for the rewards page, from the line of a dropped box.
    void OpenRewards();

    ScreenServices& _services;
    std::vector<std::function<void()>> _leaveSteps;
    Element* _resultPanel = nullptr;
    Element* _resultCard = nullptr;
    Host::Ui::TextLabel* _resultTitle = nullptr;
    Host::Ui::TextLabel* _resultCredits = nullptr;
    Host::Ui::TextLabel* _resultIzotop = nullptr;
    Host::Ui::TextLabel* _resultRating = nullptr;
    Element* _resultBox = nullptr;
    Host::Ui::TextLabel* _resultDetail = nullptr;
};

} // namespace Quorvane::App
