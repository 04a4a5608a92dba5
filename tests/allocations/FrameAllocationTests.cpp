// A frame in which nothing changes must not touch the heap: on a phone every allocation in the
// frame loop is time taken from the frame and memory churned for nothing. Counted, not timed, so
// the result holds on any machine.
#include "app/AppView.h"
#include "app/ShellParts.h"
#include "bench/support/AllocationCounter.h"
#include "host/audio/RecordingAudioDevice.h"
#include "host/headless/HeadlessHost.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/battle_scene/PendingBattle.h"
#include "tests/support/UiTaps.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using namespace Quorvane;

constexpr float Frame = 1.0f / 60.0f;
constexpr int SteadyFrames = 120;

// Heap allocations made by `frames` frames of the host.
int64_t AllocationsOver(Host::HeadlessHost& host, int frames) {
    const int64_t before = AllocationCount();
    for (int i = 0; i < frames; ++i) {
        host.Step(Frame);
    }
    return AllocationCount() - before;
}

// The shell as the game starts it, for a guest (no server is reached).
class ShellFrames : public ::testing::Test {
protected:
    ShellFrames()
        : prefs(std::filesystem::temp_directory_path() / ("quorvane-alloc-prefs-" + std::to_string(getpid()))),
          store(prefs), host(1920, 1080) {
        view = &App::AddAppView(host, App::AppServices{audio, store, "http://127.0.0.1:9", false});
        host.StepFor(App::SplashScreen::SplashSeconds + 0.5f, Frame);
    }
    ~ShellFrames() override {
        std::error_code ignored;
        std::filesystem::remove_all(prefs, ignored);
    }

    std::filesystem::path prefs;
    Host::RecordingAudioDevice audio;
    Host::PreferenceStore store;
    Host::HeadlessHost host;
    App::AppView* view = nullptr;
};

TEST_F(ShellFrames, TheTitleScreenAtRestAllocatesNothing) {
    ASSERT_EQ(view->Flow().Screen(), Presentation::AppScreen::Title);
    host.StepFor(1.0f, Frame); // the reveals have ended and every label is laid out
    EXPECT_EQ(AllocationsOver(host, SteadyFrames), 0);
}

TEST_F(ShellFrames, TheRosterAtRestAllocatesNothing) {
    Host::Testing::TapElement(host, view->Interface(), "Guest", Frame);
    host.StepFor(1.0f, Frame);
    ASSERT_EQ(view->Flow().Screen(), Presentation::AppScreen::Roster);
    for (const char* name : {"NeonRay", "VoltEdge", "ByteHex"}) {
        Host::Testing::TapElement(host, view->Interface(), std::string("Card_") + name + "/Take", Frame);
    }
    host.StepFor(1.0f, Frame);
    EXPECT_EQ(AllocationsOver(host, SteadyFrames), 0);
}

TEST(BattleFrames, ASteadyBattleFrameAllocatesNothing) {
    BattleScene::Testing::PendingBattle battle;
    EXPECT_EQ(AllocationsOver(battle.host, SteadyFrames), 0);
}

} // namespace
