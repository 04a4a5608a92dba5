#pragma once

#include <memory>

#include "host/audio/AudioDevice.h"

namespace Quorvane::Host {

struct SdlOutput;

// The game's audio device: SDL's audio output, fed by a Mixer from SDL's audio callback. Channels
// and clips are the mixer's; every call takes SDL's audio device lock, so the callback never sees
// a voice half changed. The output is 48 kHz stereo floats, or the rate SDL grants instead.
// When no output device can be opened (no sound card, a bad device name, an audio system that
// does not start) the device is silent: channels keep their settings and answer every call, but
// nothing sounds and nothing is ever "playing".
class SdlAudioDevice final : public IAudioDevice {
public:
    // Opens SDL's default output device, or the one with SDL's name `deviceName`.
    explicit SdlAudioDevice(const char* deviceName = nullptr);
    ~SdlAudioDevice() override;

    std::unique_ptr<IAudioChannel> CreateChannel(std::string_view name) override;
    std::shared_ptr<const AudioClip> CreateClip(std::string name, std::span<const float> samples, int sampleRate,
                                                int channels = 1) override;
    bool HasOutput() const override { return _output != nullptr; }
    // The rate the mixer runs at; 0 without output.
    int OutputRate() const;
    // Blocks until SDL's audio thread has mixed one more buffer (at once without output): the way
    // to wait for what only the audio thread moves on, such as a clip playing to its end.
    void WaitForNextMix() const;

private:
    // Shared with every channel, so the SDL device and its mixer outlive the channels whatever
    // order the game releases them in.
    std::shared_ptr<SdlOutput> _output;
};

} // namespace Quorvane::Host
