#pragma once

#include "host/app/Application.h"
#include "host/app/Routine.h"

#include <filesystem>

namespace Quorvane::Tools {

// Asks for a screenshot of this frame and waits, frame by frame and at most `maxFrames`, until its
// file exists. The host writes the file once the frame is drawn; whether it did is for the caller
// to check.
Host::RoutineWait CaptureAndAwaitFile(Host::Application& app, const std::filesystem::path& path, int maxFrames);

} // namespace Quorvane::Tools
