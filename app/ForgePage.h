#pragma once

#include "app/FetchRetry.h"
#include "app/ForgeFigures.h"
#include "app/ReactorCard.h"
#include "app/ScreenServices.h"
#include "gameclient/SynthesisRun.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::App {

// The menu's forge ("reaktor"): copies of one item and some isotopes go into the reactor, and the
// server decides whether they come out one level higher. Three columns: the preview of what the
// next level gives, the reactor card, and the player's gear to choose from.
//
// The reactor runs through: empty, filled (the copies seat one after another), loading (one
// isotope at a time), charged, running (at least ForgeAnimSeconds, longer while the server takes
// its time) and the outcome. A success fills it again with the item one level up; a soft or hard
// failure empties the chamber; an error keeps it charged, so the player can run again, and that
// run sends the same token: the server applies one synthesis per token and answers a repeat with
// the stored result. While running, every input is refused.
class ForgePage {
public:
    static constexpr int32_t IzotopCellMax = ReactorCard::IzotopCellMax;
    static constexpr float ForgeAnimSeconds = Server::SynthesisRun::MinSeconds;
    static constexpr float SparkSeconds = 0.42f;
    static constexpr float IzotopSeatSeconds = 0.09f;
    static constexpr float PuffSeconds = 0.32f;
    static constexpr size_t RowCount = 40;
    static constexpr int32_t DefaultCopies = 3;

    explicit ForgePage(ScreenServices& services);

    Element& Build(Element& parent);
    Element& Root() { return *_forgePanel; }
    // Every frame while the page shows.
    void RefreshForge();
    // Every frame, from the shell, whether the page shows or not.
    void SentezIlerlet();
    void ReaktorIlerlet();

    // Puts `key` into the reactor, as a row's button does.
    void ReaktoruDoldur(const std::string& key);
    // An item handed over from its detail: in the reactor with an empty chamber. Refused while a
    // synthesis runs, which must finish on the item it started with.
    void TakeIntoReactor(const std::string& key);
    void ReaktoruBosalt();
    void IzotopYukle();
    void Sentezle();
    // Asks for the recipe table while none is held; called by every refresh of the forge and of an
    // item's detail. A failure is kept and shown, and asked again (FetchRetry) while the page or
    // the detail stays open and at once at the next opening (`RetryRecipes`), never every
    // frame.
    void RequestRecipes();
    void RetryRecipes() { _recipeRetry.AgainIfFailed(); }
    const std::optional<std::string>& RecipeError() const { return _recipeError; }
    // On sign-out and sign-in: an empty reactor, and a synthesis still under way forgotten.
    void Reset();

    const std::optional<std::string>& ForgeKey() const { return _forgeKey; }
    bool ForgeBusy() const { return _synthesis.Busy(); }
    int32_t IzotopLoaded() const { return _forgeIzotopLoaded; }
    const std::string& Message() const { return _message; }

private:
    void FitColumns();
    struct ForgeRow {
        Element* Root = nullptr;
        Host::Ui::Image* Row = nullptr;
        Host::Ui::Image* Thumb = nullptr;
        Host::Ui::TextLabel* Title = nullptr;
        Host::Ui::TextLabel* Sub = nullptr;
        Host::Ui::Button* Pick = nullptr;
        Host::Ui::TextLabel* PickLabel = nullptr;
        std::string Key;
    };
    // The preview column's elements.
    struct Preview {
        Host::Ui::Image* InThumb = nullptr;
        Host::Ui::Image* OutThumb = nullptr;
        Host::Ui::TextLabel* InName = nullptr;
        Host::Ui::TextLabel* OutName = nullptr;
        Host::Ui::TextLabel* OutStats = nullptr;
        Host::Ui::TextLabel* Hint = nullptr;
    };

    void KurOnizleme(Element& card);
    void BuildPicker(Element& page);
    ForgeRow ForgeSatiri(Element& list, size_t index);
    void RefreshRows();
    void RefreshRow(ForgeRow& row, const ForgeCandidate* candidate);
    ReactorFrame ReactorState() const;
    void OnizlemeyiCiz(const Server::ForgeRecipe* recipe, int32_t copiesNeeded);
    std::string StatFarki(const Core::GearDefinition& item, int32_t before, int32_t after) const;
    void ShowOutcome(const Server::SynthesisRun::Outcome& outcome);
    void SetMessage(std::string text, Color colour);

    ScreenServices& _services;
    CandidateList _candidates;
    ReactorCard _reactor;

    std::optional<std::string> _forgeKey;
    // Of the item in the reactor, worked out when it goes in.
    std::string _forgeName;
    std::string _forgeNextName;
    std::string _forgeStatLine;
    ItemPicture _forgePicture;
    Server::SynthesisRun _synthesis;
    std::array<float, ReactorCard::MaxCopies> _forgeSeat{};
    std::array<float, 3> _forgeSparkLife{};
    float _forgePuffLife = 0;
    float _forgeSpin = 0;
    int32_t _forgeIzotopLoaded = 0;
    int32_t _forgeLoadTarget = 0;
    float _forgeLoadTick = 0;
    FetchRetry _recipeRetry;
    std::optional<std::string> _recipeError;
    // Whether the page showed in the last frame and in this one: a page that did not is opening.
    bool _shownBefore = false;
    bool _shownNow = false;
    std::string _message;
    Color _messageColour = UiTheme::Gold;

    Element* _forgePanel = nullptr;
    Element* _previewColumn = nullptr;
    Element* _reactorColumn = nullptr;
    Element* _reactorStage = nullptr;
    Element* _pickerColumn = nullptr;
    Host::Ui::TextLabel* _forgeBalance = nullptr;
    Element* _forgePickerRoot = nullptr;
    Preview _forgePreview;
    std::vector<ForgeRow> _forgeRows;
};

} // namespace Quorvane::App
