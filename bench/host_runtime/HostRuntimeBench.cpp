// The CPU cost of one frame of 100 boxes and 500 sprites: on the headless host (scene walk,
// render queue, 2D draw list) and with the GLES renderer submitting it offscreen. Heap
// allocations per warm frame are counted by replacing the global operator new.
#include <chrono>
#include <cstdlib>
#include <memory>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "host/gfx/GlRenderer.h"
#include "host/gfx/SpriteGeometry.h"
#include "host/headless/HeadlessHost.h"

namespace {

using namespace Quorvane::Host;

constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;

// 100 lit, textured boxes on a 10 x 10 board under the pitched camera, and 500 sprites drawn
// over it every frame from two textures.
class BenchScreen : public Component {
public:
    void Start() override {
        Scene& scene = GetHost().Scene();
        scene.MainCamera().SetPitch(64.0f);
        scene.MainCamera().SetOrthographicSize(6.0f);
        scene.MainCamera().SetPosition({4.5f, 12.0f, 4.5f - 5.85f});
        scene.SetLight({0.3f, 1.0f, -0.6f}, 0.5f);
        Image pixels(32, 32);
        for (auto& byte : pixels.Pixels) {
            byte = 200;
        }
        auto texture = Texture::Create(pixels);
        const auto cube = MakeCubeMesh();
        for (int i = 0; i < 100; ++i) {
            Material material;
            material.MainTexture = texture;
            material.Tint = {0.3f + 0.007f * float(i), 0.6f, 0.9f, 1.0f};
            material.Lit = true;
            Node& box = scene.Root().AddChild("Box");
            box.SetLocalPosition({float(i % 10), 0.25f, float(i / 10)});
            box.SetLocalScale({0.9f, 0.5f, 0.9f});
            box.AddMeshRenderer(cube, material);
        }
        _panel = Sprite::Whole(Texture::Create(Image(48, 48)), {12, 12, 12, 12});
        _icon = Sprite::Whole(Texture::Create(Image(64, 64)));
    }

    void LateUpdate() override {
        DrawList& list = GetHost().Draw2D();
        const ClipRect clip;
        for (int i = 0; i < 500; ++i) {
            const ScreenRect rect{float(i % 25) * 76.0f, float(i / 25) * 54.0f, 70.0f, 48.0f};
            const bool panel = i % 2 == 0;
            AddSprite(list, panel ? *_panel : *_icon, rect, {1, 1, 1, 0.9f}, clip,
                      panel ? SpriteDrawMode::Sliced : SpriteDrawMode::Simple, 1.0f);
        }
    }

private:
    std::shared_ptr<Sprite> _panel, _icon;
};

void Warm(HeadlessHost& host) {
    for (int i = 0; i < 3; ++i) {
        host.Step();
    }
}

void BM_HeadlessFrame(benchmark::State& state) {
    HeadlessHost host(Width, Height);
    host.Add<BenchScreen>();
    Warm(host);
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        host.Step();
    }
    state.counters["allocs_per_frame"] = AllocationsPerIteration(before, int64_t(state.iterations()));
    state.counters["quads"] = double(host.Draw2D().Vertices().size() / 4);
    state.counters["boxes"] = double(host.LastRenderQueue().Opaque.size());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

// The same frame, then submitted to GLES on an offscreen window. The time covers preparing the
// frame and issuing its GL calls; the driver's rasterising is waited for (glFinish) outside it.
// On Mesa's software driver the GL calls also run the vertex stage on this thread, so this
// figure holds emulated GPU work that a real GPU takes off the CPU.
void BM_OffscreenGlFrame(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video system");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        state.SkipWithError("no GLES 3 context");
        SDL_Quit();
        return;
    }
    {
        GlRenderer renderer;
        HeadlessHost host(Width, Height);
        host.Add<BenchScreen>();
        for (int i = 0; i < 3; ++i) {
            host.Step();
            renderer.DrawFrame(host.LastRenderQueue(), host.Draw2D(), Width, Height);
            glFinish();
        }
        const int64_t before = AllocationCount();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            host.Step();
            renderer.DrawFrame(host.LastRenderQueue(), host.Draw2D(), Width, Height);
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            glFinish();
        }
        state.counters["allocs_per_frame"] = AllocationsPerIteration(before, int64_t(state.iterations()));
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_OffscreenGlFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
