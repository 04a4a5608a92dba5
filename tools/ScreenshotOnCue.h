#pragma once

#include "host/app/Component.h"

#include <filesystem>

namespace Quorvane::Tools {

// "-shot PATH" saves one screenshot after "-shotAfter SECONDS" (default 3) and quits; without
// "-shot" it does nothing. The exit code is 1 when the picture could not be written.
class ScreenshotOnCue : public Host::Component {
public:
    static constexpr float DefaultDelay = 3.0f;
    static constexpr int MaxWaitFrames = 180;

    void Start() override;

private:
    Host::Routine Run(std::filesystem::path path, float delay);
};

} // namespace Quorvane::Tools
