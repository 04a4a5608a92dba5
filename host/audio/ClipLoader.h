#pragma once

#include <memory>
#include <string_view>

#include "host/assets/AssetStore.h"
#include "host/audio/AudioDevice.h"

namespace Quorvane::Host {

// The packaged clip at `relativePath` ("Audio/QVR_UI_ERROR_01"), tried as ".wav" and then ".ogg",
// named after the last part of the path. None when no such file exists or it cannot be decoded:
// a damaged file is treated like a missing one, so the game falls back to its own sound.
std::shared_ptr<const AudioClip> LoadClip(IAudioDevice& device, AssetStore& assets, std::string_view relativePath);

} // namespace Quorvane::Host
