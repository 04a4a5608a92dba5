/*
 * Steps a host that has no window and checks the order of a frame, component lifetime, application
 * services, the prepared render queue and the log. Time moves only through the step calls, so
 * results do not depend on the machine's speed. Components write to a trace owned by the test, and
 * the order of its entries is what the lifecycle tests compare. Input and scene changes made
 * between steps show up in the next one.
 */
#include "host/headless/HeadlessHost.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace Quorvane::Host;

namespace {

// Records what the host asks of it, and what it saw of the frame.
class Probe : public Component {
public:
    // The trace is held by reference and written to even by the destructor, so it must outlive the
    // host; the tests declare it first.
    explicit Probe(std::vector<std::string>& trace) : _trace(trace) {}
    ~Probe() override { _trace.push_back("destroyed"); }
    void Start() override {
        _trace.push_back("start");
        StartRoutine(Blink());
    }
    void Update() override {
        _trace.push_back("update");
        // The tap is present just in the frame that receives it, so the next update records none.
        if (const auto tap = GetHost().Input().TapThisFrame()) {
            _trace.push_back("tap " + std::to_string(int(tap->x)) + "," + std::to_string(int(tap->y)));
        }
    }
    void LateUpdate() override { _trace.push_back("late"); }

private:
    // Never returns by itself; it ends when the host drops it along with its component.
    Routine Blink() {
        for (;;) {
            co_await Wait(0.5f);
            _trace.push_back("blink");
        }
    }
    std::vector<std::string>& _trace;
};

} // namespace

TEST(HeadlessHost, RunsStartUpdateRoutinesAndLateUpdateInOrder) {
    std::vector<std::string> trace;
    HeadlessHost host(1920, 1080);
    host.Add<Probe>(trace);
    host.Step(0.25f);
    host.Input().Tap(960, 540);
    host.Step(0.25f);
    host.Step(0.25f); // the routine began waiting at 0.25 s: its half second is over at 0.75 s
    // Start runs once, ahead of the first update. Routines resume between Update and LateUpdate,
    // which puts "blink" before the last "late".
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "update", "late", "update", "tap 960,540", "late", "update",
                                               "blink", "late"}));
    // Quarters are exact in binary, so the sum can be compared without a tolerance.
    EXPECT_EQ(host.Clock().Time(), 0.75f);
}

TEST(HeadlessHost, ARemovedComponentGoesAtTheEndOfTheFrameAndItsRoutinesStop) {
    std::vector<std::string> trace;
    HeadlessHost host;
    auto& probe = host.Add<Probe>(trace);
    host.Step(0.1f);
    EXPECT_EQ(host.Routines().Count(), 1u);
    host.Remove(probe);
    // Removal is put off: the component still counts until the next step ends, so code running in
    // that frame does not lose it midway.
    EXPECT_EQ(host.ComponentCount(), 1u);
    host.Step(0.1f);
    EXPECT_EQ(host.ComponentCount(), 0u);
    EXPECT_EQ(trace.back(), "destroyed");
    // Two seconds would hold several half-second blinks. None may appear, since the routine writes
    // through a component that no longer exists.
    host.StepFor(2.0f);
    EXPECT_EQ(host.Routines().Count(), 0u);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "blink"), 0);
}

TEST(HeadlessHost, ApplicationInformationAndActions) {
    HeadlessOptions options;
    options.PlatformName = "Android";
    options.Arguments = {"-shot", "out.png"};
    HeadlessHost host(1280, 720, options);
    Application& app = host.App();
    EXPECT_EQ(app.VersionText(), Application::BuildVersion());
    EXPECT_FALSE(app.VersionText().empty());
    EXPECT_EQ(app.PlatformName(), "Android");
    EXPECT_EQ(app.Arguments(), (std::vector<std::string>{"-shot", "out.png"}));

    host.Step();
    EXPECT_EQ(app.SafeArea(), (ScreenRect{0, 0, 1280, 720}));
    app.SetSafeAreaOverride(ScreenRect{44, -10, 2000, 700});
    // The override reaches from 44 to 2044 across and from -10 to 690 up. Cut to 1280 x 720, that
    // leaves 1280 - 44 = 1236 wide and 690 high, starting at 0.
    EXPECT_EQ(app.SafeArea(), (ScreenRect{44, 0, 1236, 690})); // clipped to the screen
    host.Resize(720, 1280);
    host.Step();
    EXPECT_EQ(app.ScreenWidth(), 720);
    EXPECT_EQ(host.Scene().MainCamera().Aspect(), 720.0f / 1280.0f);

    app.CaptureScreenshot("shot.png");
    host.Step();
    // With no picture to save, the request is recorded as refused once the step has run.
    EXPECT_EQ(host.App().RefusedScreenshots().size(), 1u);
    // Quitting records the request and its exit code; the process carries on.
    app.Quit(3);
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(app.ExitCode(), 3);
}

TEST(Application, OnlyWebAddressesAreOpened) {
    HeadlessHost host;
    struct Case {
        const char* Url;
        bool Opens;
    };
    // The scheme may be in either case, but something must follow the slashes, and a space or line
    // break anywhere refuses the address.
    const Case cases[] = {
        {"https://127.0.0.1:8080/indir/quorvane.apk", true},
        {"HTTP://example.invalid/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://a b", false},
        {"https://a\n--flag", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host.App().OpenUrl(c.Url), c.Opens) << c.Url;
    }
    // Refused addresses leave no entry, so the list holds the two accepted ones.
    EXPECT_EQ(host.App().OpenedUrls().size(), 2u);
}

TEST(HeadlessHost, TheFramesSceneIsPreparedOpaqueFirstAndBlendedFarToNear) {
    HeadlessHost host(800, 600);
    Scene& scene = host.Scene();
    scene.MainCamera().SetPitch(64.0f);
    scene.MainCamera().SetPosition({0, 12, -6});
    const auto cube = MakeCubeMesh();
    Material solid;
    Material glass;
    // An alpha below one is what moves this material's meshes from the opaque list to the blended
    // one.
    glass.Tint.A = 0.5f;
    Node& board = scene.Root().AddChild("Board");
    board.AddChild("Solid").AddMeshRenderer(cube, solid);
    Node& near = board.AddChild("Near");
    near.SetLocalPosition({0, 0, -2});
    near.AddMeshRenderer(cube, glass);
    Node& far = board.AddChild("Far");
    far.SetLocalPosition({0, 0, 4});
    far.AddMeshRenderer(cube, glass);
    Node& hidden = board.AddChild("Hidden");
    // Being inactive also hides the nodes below it, so the solid cube inside is not counted in the
    // queue.
    hidden.SetActive(false);
    hidden.AddChild("Inside").AddMeshRenderer(cube, solid);
    LineRenderer& line = board.AddChild("Beam").AddLineRenderer();
    line.End = {3, 0, 0};

    host.Step();
    const RenderQueue& queue = host.LastRenderQueue();
    EXPECT_EQ(queue.Opaque.size(), 1u);
    ASSERT_EQ(queue.Blended.size(), 2u);
    // Column 3 of the matrix is the translation. The camera looks along growing z from -6, so the
    // cube at 4 is farther than the one at -2 and must come first for blending to layer correctly.
    EXPECT_EQ(queue.Blended[0].World[3].z, 4.0f);
    EXPECT_EQ(queue.Blended[1].World[3].z, -2.0f);
    // Two triangles make the beam's single strip; lines are kept apart from both mesh lists.
    EXPECT_EQ(queue.LineTriangles.size(), 6u);
    EXPECT_FALSE(hidden.ActiveInHierarchy());
    EXPECT_EQ(board.FindChild("Far"), &far);
    EXPECT_TRUE(board.RemoveChild(far));
    EXPECT_FALSE(board.RemoveChild(far));
    host.Step();
    EXPECT_EQ(host.LastRenderQueue().Blended.size(), 1u);
}

TEST(HeadlessHost, LogLinesAreCollected) {
    HeadlessHost host;
    // These free functions take no host, yet their lines reach the existing one; errors gain a
    // prefix that sets them apart.
    Log("EKRAN: a.png");
    LogError("Kadroda olmayan karakter: X");
    EXPECT_EQ(host.LogLines(), (std::vector<std::string>{"EKRAN: a.png", "error: Kadroda olmayan karakter: X"}));
}
