#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/audio/AudioClip.h"

namespace Quorvane::Host {

// One non-positional sound source: a main clip that plays (optionally looping) and any number of
// overlapping one-shots. Volume and pitch belong to the channel: changing them also changes every
// one-shot still sounding on it. A new channel is silent until Play or PlayOneShot.
class IAudioChannel {
public:
    virtual ~IAudioChannel() = default;

    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool Loop() const = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float Pitch() const = 0;

    // Replacing the main clip stops it; nullptr clears it.
    virtual void SetClip(std::shared_ptr<const AudioClip> clip) = 0;
    virtual const std::shared_ptr<const AudioClip>& Clip() const = 0;
    // Plays the main clip from its beginning; nothing without a clip.
    virtual void Play() = 0;
    // Stops the main clip and every one-shot.
    virtual void Stop() = 0;
    // True while the main clip sounds (one-shots do not count).
    virtual bool IsPlaying() const = 0;

    // Plays a clip once at the channel's volume times `volumeScale`, over whatever already sounds.
    virtual void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) = 0;
};

// Makes channels and clips. Two backends implement it: our mixer on SDL's audio output for the game,
// and a recording one for tests. Every operation is safe without a sound card: the game then runs silently.
class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;

    // `name` says what the channel is for ("music", "voice"); backends use it for diagnostics.
    virtual std::unique_ptr<IAudioChannel> CreateChannel(std::string_view name) = 0;
    // A clip from float samples in [-1, 1], interleaved when `channels` is 2. Answers nullptr for
    // an empty buffer or a sample rate or channel count the device cannot play.
    virtual std::shared_ptr<const AudioClip> CreateClip(std::string name, std::span<const float> samples,
                                                        int sampleRate, int channels = 1) = 0;
    // False when sound goes nowhere (no device could be opened).
    virtual bool HasOutput() const = 0;
};

// What CreateClip accepts; shared by the backends so they refuse the same buffers.
inline bool IsPlayableBuffer(std::span<const float> samples, int sampleRate, int channels) {
    constexpr int MaxSampleRate = 384000;
    return (channels == 1 || channels == 2) && sampleRate > 0 && sampleRate <= MaxSampleRate && !samples.empty() &&
           samples.size() % static_cast<std::size_t>(channels) == 0;
}

} // namespace Quorvane::Host
