/*
 * Chains the asset store, the sound decoder and the device's CreateClip, answering null as soon as
 * one of them gives nothing.
 */
#include "host/audio/ClipLoader.h"

#include "host/audio/SoundFile.h"

namespace Quorvane::Host {

std::shared_ptr<const AudioClip> LoadClip(IAudioDevice& device, AssetStore& assets, std::string_view relativePath) {
    const auto bytes = assets.Read(relativePath, {".wav", ".ogg"});
    if (!bytes) {
        return nullptr;
    }
    const auto audio = DecodeSoundFile(*bytes);
    if (!audio) {
        return nullptr;
    }
    // "Audio/Hit" is named "Hit"; a path without a slash is its own name.
    const std::size_t slash = relativePath.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? relativePath : relativePath.substr(slash + 1);
    return device.CreateClip(std::string(name), audio->Samples, audio->SampleRate, audio->Channels);
}

} // namespace Quorvane::Host
