#pragma once

#include <memory>

#include "host/audio/AudioDevice.h"

namespace Quorvane::Host {

struct OpenAlContext;

// The game's audio device on OpenAL Soft: each channel is one source for its main clip plus a
// small pool of sources for overlapping one-shots; each clip is one 16-bit buffer. When no output
// device can be opened (no sound card, a bad device name) the device is silent: channels keep
// their settings and answer every call, but nothing sounds and nothing is ever "playing".
class OpenAlAudioDevice final : public IAudioDevice {
public:
    // Opens the default output device, or the named one.
    explicit OpenAlAudioDevice(const char* deviceName = nullptr);
    ~OpenAlAudioDevice() override;

    std::unique_ptr<IAudioChannel> CreateChannel(std::string_view name) override;
    std::shared_ptr<const AudioClip> CreateClip(std::string name, std::span<const float> samples, int sampleRate,
                                                int channels = 1) override;
    bool HasOutput() const override { return _context != nullptr; }

private:
    // Shared with every clip and channel, so the OpenAL context outlives the buffers and sources
    // made in it whatever order the game releases them in.
    std::shared_ptr<OpenAlContext> _context;
};

} // namespace Quorvane::Host
