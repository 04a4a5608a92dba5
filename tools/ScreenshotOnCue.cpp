/*
 * Takes a single timed picture as a routine: Start reads the command line and hands path and delay
 * to Run, which waits, captures and turns the presence of the file into a log line and an exit
 * code.
 */
#include "tools/ScreenshotOnCue.h"

#include "host/app/Host.h"
#include "host/app/Log.h"
#include "tools/Screenshot.h"
#include "tools/ToolArguments.h"

#include <system_error>

namespace Quorvane::Tools {

void ScreenshotOnCue::Start() {
    const auto& arguments = GetHost().App().Arguments();
    const auto path = ArgumentValue(arguments, "-shot");
    if (!path) {
        return;
    }
    const auto after = ArgumentValue(arguments, "-shotAfter");
    // A missing delay and one that does not parse end the same way: "-shotAfter abc" waits 3
    // seconds.
    StartRoutine(Run(*path, after ? ParseSeconds(*after).value_or(DefaultDelay) : DefaultDelay));
}

Host::Routine ScreenshotOnCue::Run(std::filesystem::path path, float delay) {
    co_await Host::Wait(delay);
    Host::Application& app = GetHost().App();
    co_await CaptureAndAwaitFile(app, path, MaxWaitFrames);
    // The wait also ends when its frames run out, so the file has to be looked for once more.
    std::error_code error;
    const bool written = std::filesystem::exists(path, error);
    co_await Host::Wait(0.5f);
    if (written) {
        Host::Log("EKRAN GORUNTUSU: " + path.string());
    } else {
        Host::LogError("EKRAN GORUNTUSU YAZILAMADI: " + path.string());
    }
    app.Quit(written ? 0 : 1);
}

} // namespace Quorvane::Tools
