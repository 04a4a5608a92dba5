/*
 * Couples a screenshot request with a wait that is polled until the path exists or the frame
 * budget is spent.
 */
#include "tools/Screenshot.h"

#include <system_error>

namespace Quorvane::Tools {

Host::RoutineWait CaptureAndAwaitFile(Host::Application& app, const std::filesystem::path& path, int maxFrames) {
    app.CaptureScreenshot(path);
    // The path and the counter live inside the lambda, because the wait goes on after this call
    // has returned.
    return Host::WaitUntil([path, maxFrames, frames = 0]() mutable {
        std::error_code error;
        return std::filesystem::exists(path, error) || ++frames >= maxFrames;
    });
}

} // namespace Quorvane::Tools
