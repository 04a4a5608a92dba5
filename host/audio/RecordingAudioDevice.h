#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioDevice.h"

namespace Quorvane::Host {

// The headless audio backend: nothing sounds, and every channel writes down what it was asked to
// do so that tests can read it. A main clip counts as playing from Play until Stop (there is no
// mixer to let it run out).
class RecordingAudioDevice final : public IAudioDevice {
public:
    // One play request as the channel received it.
    struct PlayRecord {
        std::shared_ptr<const AudioClip> Clip;
        bool OneShot = false;
        float Volume = 0.0f; // the effective volume: channel volume times the one-shot's scale
        float Pitch = 0.0f;
        bool Loop = false;
    };

    // The state and history of one channel; it outlives the channel.
    struct ChannelRecord {
        std::string Name;
        float Volume = 1.0f;
        float Pitch = 1.0f;
        bool Loop = false;
        bool Playing = false;
        std::shared_ptr<const AudioClip> Clip;
        std::vector<PlayRecord> Plays;
        int Stops = 0;
    };

    // A clip that keeps its samples, so tests can look at exactly what would have sounded.
    class Clip final : public AudioClip {
    public:
        Clip(std::string name, std::span<const float> samples, int sampleRate, int channels)
            : AudioClip(std::move(name), sampleRate, channels, samples.size() / static_cast<std::size_t>(channels)),
              _samples(samples.begin(), samples.end()) {}
        const std::vector<float>& Samples() const { return _samples; }

    private:
        std::vector<float> _samples;
    };

    std::unique_ptr<IAudioChannel> CreateChannel(std::string_view name) override;
    std::shared_ptr<const AudioClip> CreateClip(std::string name, std::span<const float> samples, int sampleRate,
                                                int channels = 1) override;
    bool HasOutput() const override { return false; }

    // The channel created under `name` (the first one when several share it), or nullptr.
    const ChannelRecord* Channel(std::string_view name) const;
    const std::deque<ChannelRecord>& Channels() const { return _channels; }
    int ClipsCreated() const { return _clipsCreated; }

private:
    std::deque<ChannelRecord> _channels; // a deque keeps each record's address stable
    int _clipsCreated = 0;
};

} // namespace Quorvane::Host
