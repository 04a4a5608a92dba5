#pragma once

#include "app/ForgeFigures.h"
#include "app/ScreenServices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace Quorvane::App {

// Everything the reactor card draws in one frame: the forge's state and what follows from it.
struct ReactorFrame {
    // The item in the chamber; nothing shown of it when empty.
    bool Empty = true;
    std::string_view Name;
    const ItemPicture* Picture = nullptr;
    const Server::ForgeRecipe* Recipe = nullptr;
    bool TopLevel = true;
    int32_t CopiesNeeded = 3;
    int32_t Cost = 0;
    int32_t Owned = 0;
    int32_t Balance = 0;
    bool CopiesReady = false;
    bool IzotopReady = false;
    bool CanRun = false;
    bool ChamberFull = false;
    float Fill = 0;     // loaded isotopes over the cost, 0 to 1
    float Progress = 0; // of the run animation, 0 to 1
    bool Busy = false;
    int32_t Loaded = 0;
    int32_t LoadTarget = 0;
    std::array<float, 4> Seat{};
    std::array<float, 3> Spark{};
    float Puff = 0;
    float Spin = 0;
    float Time = 0; // unscaled seconds, for the ring's pulse
    std::string_view Message;
    Color MessageColour;
};

// The forge's middle column: three slots with their connector lines, the pool with its glow, ring
// and spinning core, the sparks, the chamber's puff and sixteen isotope cells, the reactor's texts
// and its load and run buttons. It keeps no state of its own: each frame shows what it is given.
class ReactorCard {
public:
    static constexpr int32_t IzotopCellMax = 16;
    static constexpr float SeatNormalSeconds = 0.28f;
    // A recipe burns two to four copies; the card draws a slot for each copy it needs.
    static constexpr size_t MaxCopies = 4;

    struct Actions {
        std::function<void()> Empty; // a slot pressed
        std::function<void()> Load;
        std::function<void()> Run;
    };

    // Builds the card's contents inside `card`, placed from its top centre.
    void Build(Element& card, const Actions& actions);
    void GuncelleReaktorGorunumu(const ReactorFrame& frame);

private:
    void BuildSlots(Element& card, const std::function<void()>& empty);
    void BuildPool(Element& card);
    void BuildChamber(Element& card);
    void BuildButtons(Element& card, const Actions& actions);
    void ShowSlots(const ReactorFrame& frame);
    void ShowPool(const ReactorFrame& frame);
    void ShowChamber(const ReactorFrame& frame);
    void ShowTexts(const ReactorFrame& frame);
    void ShowButtons(const ReactorFrame& frame);

    std::array<Element*, MaxCopies> _slotRoots{};
    std::array<Element*, MaxCopies> _lineRoots{};
    std::array<Host::Ui::Image*, MaxCopies> _forgeSlots{};
    std::array<Element*, MaxCopies> _forgeSlotPictures{};
    std::array<Host::Ui::Image*, MaxCopies> _forgeSlotNeon{};
    std::array<Host::Ui::Image*, MaxCopies> _forgeLines{};
    std::array<Host::Ui::Button*, MaxCopies> _forgeSlotButtons{};
    Host::Ui::Image* _forgePool = nullptr;
    Element* _forgePoolGlow = nullptr;
    Element* _forgeRing = nullptr;
    Element* _forgeCore = nullptr;
    Element* _forgePuff = nullptr;
    std::array<Element*, 3> _forgeSpark{};
    std::array<Element*, IzotopCellMax> _forgeIzotopCells{};
    Host::Ui::TextLabel* _forgeTitle = nullptr;
    Host::Ui::TextLabel* _forgeMessage = nullptr;
    Element* _forgeMessageBack = nullptr;
    Host::Ui::TextLabel* _forgeIzotopCount = nullptr;
    Host::Ui::TextLabel* _forgeCost = nullptr;
    Host::Ui::TextLabel* _forgeOdds = nullptr;
    Element* _forgeLoadButton = nullptr;
    Host::Ui::Button* _forgeLoad = nullptr;
    Host::Ui::TextLabel* _forgeLoadLabel = nullptr;
    Host::Ui::Button* _forgeRun = nullptr;
    Host::Ui::TextLabel* _forgeRunLabel = nullptr;
};

} // namespace Quorvane::App
