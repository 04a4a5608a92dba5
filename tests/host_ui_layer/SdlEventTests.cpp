// How SDL's key and pointer events become the runtime's input (no window needed).
#include <gtest/gtest.h>

#include "host/app/SdlEvents.h"

namespace Quorvane::Host {
namespace {

// A release carries the modifiers held at that moment. If Ctrl goes up before V, the release of V
// arrives without it and must still map to Paste, or the key would seem held. An empty Expected
// means the event gives no runtime key.
TEST(SdlEvents, PasteComesFromCtrlVOrShiftInsertAndItsReleaseAlwaysEndsIt) {
    struct Case {
        SDL_Keycode Code;
        Uint16 Modifiers;
        bool Down;
        std::optional<Key> Expected;
    };
    const Case cases[] = {
        {SDLK_v, KMOD_LCTRL, true, Key::Paste},       {SDLK_v, KMOD_RCTRL, true, Key::Paste},
        {SDLK_v, KMOD_NONE, true, std::nullopt}, // typed as text
        {SDLK_v, KMOD_NONE, false, Key::Paste},  // Ctrl went up first
        {SDLK_INSERT, KMOD_LSHIFT, true, Key::Paste}, {SDLK_INSERT, KMOD_NONE, true, std::nullopt},
        {SDLK_INSERT, KMOD_NONE, false, Key::Paste},  {SDLK_PASTE, KMOD_NONE, true, Key::Paste},
        {SDLK_TAB, KMOD_LSHIFT, true, Key::Tab},      {SDLK_KP_ENTER, KMOD_NONE, true, Key::Enter},
        {SDLK_AC_BACK, KMOD_NONE, true, Key::Escape}, {SDLK_a, KMOD_LCTRL, true, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromSdl(c.Code, c.Modifiers, c.Down), c.Expected)
            << "key " << c.Code << " modifiers " << c.Modifiers << (c.Down ? " down" : " up");
    }
    // Left and right keys count alike, and Num Lock, Caps Lock and Alt leave no trace.
    EXPECT_EQ(ModifiersFromSdl(KMOD_RSHIFT | KMOD_LCTRL | KMOD_NUM), (Modifiers{true, true}));
    EXPECT_EQ(ModifiersFromSdl(KMOD_CAPS | KMOD_ALT), Modifiers{});
}

TEST(SdlEvents, WindowPointsBecomePixelsFromTheLowerLeftAtTheirMiddle) {
    // A HiDPI window: 960 x 540 points, 1920 x 1080 pixels.
    const glm::ivec2 window{960, 540}, drawable{1920, 1080};
    // Half a point is added before scaling by 2: x is 0.5 * 2 = 1, and y is flipped to 1080 - 1 =
    // 1079.
    EXPECT_EQ(PixelsFromWindowPoint(0, 0, window, drawable), glm::vec2(1, 1079));
    EXPECT_EQ(PixelsFromWindowPoint(959, 539, window, drawable), glm::vec2(1919, 1));
    EXPECT_EQ(PixelsFromWindowPoint(0, 0, drawable, drawable), glm::vec2(0.5f, 1079.5f));
    // Finger positions are fractions of the window, so they scale directly with no half point:
    // 0.25 * 1920 = 480, and y 0 is the top edge, 1080.
    EXPECT_EQ(PixelsFromFinger(0.25f, 0.0f, drawable), glm::vec2(480, 1080));
    EXPECT_EQ(PixelsFromFinger(1.0f, 1.0f, drawable), glm::vec2(1920, 0));
}

} // namespace
} // namespace Quorvane::Host
