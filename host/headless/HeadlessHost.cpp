/*
 * Runs the host frame by frame on a clock the caller steps, collecting log lines instead of
 * printing them. The public constructor builds the headless application and delegates to the
 * private one, which hands it to the base class.
 */
#include "host/headless/HeadlessHost.h"

namespace Quorvane::Host {

HeadlessHost::HeadlessHost(int32_t width, int32_t height, HeadlessOptions options)
    : HeadlessHost(std::make_unique<HeadlessApplication>(std::move(options.PlatformName), std::move(options.Arguments)),
                   width, height, options.AssetsRoot) {}

HeadlessHost::HeadlessHost(std::unique_ptr<HeadlessApplication> app, int32_t width, int32_t height,
                           const std::filesystem::path& assetsRoot)
    : Host(std::move(app), assetsRoot), _headlessApp(static_cast<HeadlessApplication*>(&Host::App())), _width(width),
      _height(height) {
    App().SetScreenSize(width, height);
    Scene().MainCamera().SetScreenSize(width, height);
    // The sink captures this, so the destructor must put the previous one back.
    _previousSink = SetLogSink([this](LogLevel level, std::string_view line) {
        _logLines.push_back((level == LogLevel::Error ? "error: " : "") + std::string(line));
    });
}

HeadlessHost::~HeadlessHost() { SetLogSink(std::move(_previousSink)); }

void HeadlessHost::Step(float seconds) {
    RunFrame(seconds, _width, _height);
    _headlessApp->RefuseScreenshots();
}

void HeadlessHost::StepFor(float seconds, float step) {
    // A zero, negative or NaN step is refused, as the loop could not advance properly.
    if (!(step > 0.0f)) {
        return;
    }
    // The half-step margin absorbs rounding in the sum: 1 second in steps of 0.25 runs 4 frames,
    // since 0.75 + 0.125 is below 1 and 1.0 + 0.125 is not.
    for (float passed = 0.0f; passed + step * 0.5f < seconds; passed += step) {
        Step(step);
    }
}

} // namespace Quorvane::Host
