// Layout and drawing of a 600-element screen with 200 labels: unchanged since the last frame, and
// with every label's text changed; and one run of the behaviours of that screen with one behaviour
// per row. Heap allocations are counted through a replaced operator new.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "host/ui/Canvas.h"

namespace {

using namespace Quorvane::Host;
using namespace Quorvane::Host::Ui;

// Ten columns of twenty rows; each row is a card with a label and an icon: 600 elements under
// the columns, 200 of them labels.
struct Screen {
    TextEngine text;
    Canvas canvas{text};
    DrawList list;
    std::vector<TextLabel*> labels;

    Screen() {
        canvas.SetScreenSize(1920, 1080);
        Element& page = canvas.Root().AddChild("Page");
        page.SetAnchors({0, 0}, {1, 1});
        page.SetSizeDelta({0, 0});
        StackLayout& columns = page.Add<StackLayout>();
        columns.Axis = StackAxis::Horizontal;
        columns.Spacing = 8;
        columns.ControlWidth = columns.ExpandWidth = columns.ControlHeight = columns.ExpandHeight = true;
        for (int c = 0; c < 10; ++c) {
            Element& column = page.AddChild("Column");
            StackLayout& stack = column.Add<StackLayout>();
            stack.Spacing = 4;
            stack.ControlWidth = stack.ExpandWidth = true;
            for (int r = 0; r < 20; ++r) {
                Element& row = column.AddChild("Row");
                row.SetSizeDelta({0, 48});
                row.Add<Ui::Image>().Tint = {0.082f, 0.098f, 0.122f, 1};
                Element& caption = row.AddChild("Label");
                caption.SetAnchors({0, 0}, {1, 1});
                caption.SetOffsetMin({12, 0});
                caption.SetOffsetMax({-40, 0});
                TextLabel& label = caption.Add<TextLabel>();
                label.Size = 20;
                label.Align = TextAlign::MiddleLeft;
                label.Wrap = false;
                label.Text = Caption(c * 20 + r, 0);
                labels.push_back(&label);
                Element& icon = row.AddChild("Icon");
                icon.SetAnchors({1, 0.5f}, {1, 0.5f});
                icon.SetPivot({1, 0.5f});
                icon.SetSizeDelta({28, 28});
                icon.Add<Ui::Image>().Tint = {0.271f, 0.596f, 0.933f, 1};
            }
        }
    }

    static std::string Caption(int row, int64_t frame) {
        return "Birim " + std::to_string(row) + "  " + std::to_string(40 + (frame * 7 + row) % 60) + "/100 can";
    }

    void Frame() {
        canvas.Layout();
        list.Clear();
        canvas.Draw(list);
    }
};

void BM_UnchangedScreen(benchmark::State& state) {
    Screen screen;
    screen.Frame();
    screen.Frame();
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        screen.Frame();
        benchmark::DoNotOptimize(screen.list.Vertices().data());
    }
    state.counters["allocations_per_frame"] = AllocationsPerIteration(before, int64_t(state.iterations()));
    state.counters["quads"] = double(screen.list.Vertices().size() / 4);
}
BENCHMARK(BM_UnchangedScreen)->Unit(benchmark::kMicrosecond);

void BM_EveryLabelChanged(benchmark::State& state) {
    Screen screen;
    // The texts of two frames, made beforehand so that only the interface's own work is timed.
    std::vector<std::string> texts[2];
    for (int frame = 0; frame < 2; ++frame) {
        for (size_t i = 0; i < screen.labels.size(); ++i) {
            texts[frame].push_back(Screen::Caption(int(i), frame + 1));
        }
    }
    screen.Frame();
    int64_t frame = 0;
    for (auto _ : state) {
        const auto& next = texts[frame++ % 2];
        for (size_t i = 0; i < screen.labels.size(); ++i) {
            screen.labels[i]->Text = next[i];
        }
        screen.Frame();
        benchmark::DoNotOptimize(screen.list.Vertices().data());
    }
}
BENCHMARK(BM_EveryLabelChanged)->Unit(benchmark::kMicrosecond);

// Blinks its row's image, the smallest per-frame work a behaviour does.
class Blink final : public Behaviour {
public:
    using Behaviour::Behaviour;

private:
    void Tick(const BehaviourFrame& frame) override {
        Target().Get<Ui::Image>()->Tint.A = frame.Clock.FrameCount() % 2 == 0 ? 1.0f : 0.9f;
    }
};

void BM_BehaviourRun(benchmark::State& state) {
    Screen screen;
    Element& page = screen.canvas.Root().Child(0);
    for (size_t c = 0; c < page.ChildCount(); ++c) {
        for (size_t r = 0; r < page.Child(c).ChildCount(); ++r) {
            page.Child(c).Child(r).AddBehaviour<Blink>();
        }
    }
    FrameClock clock;
    const ScreenInfo info{1920, 1080, {0, 0, 1920, 1080}};
    screen.canvas.RunBehaviours(clock, info);
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        clock.Advance(1.0f / 60.0f);
        screen.canvas.RunBehaviours(clock, info);
    }
    state.counters["allocations_per_run"] = AllocationsPerIteration(before, int64_t(state.iterations()));
}
BENCHMARK(BM_BehaviourRun)->Unit(benchmark::kMicrosecond);

} // namespace
