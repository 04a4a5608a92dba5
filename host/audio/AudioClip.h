#pragma once

#include <cstddef>
#include <string>

namespace Quorvane::Host {

// A sound ready to play: made by an audio device from float samples (synthesised or decoded from
// a packaged file). The samples themselves live wherever the backend keeps them (16-bit samples the
// mixer reads, or floats for the recording backend); the clip only knows what it holds. Clips are shared
// between channels with std::shared_ptr, and a channel keeps every clip it is sounding alive.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::size_t frames)
        : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels), _frames(frames) {}
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    virtual ~AudioClip() = default;

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    // 1 for mono, 2 for interleaved stereo.
    int Channels() const { return _channels; }
    // Samples per channel.
    std::size_t Frames() const { return _frames; }
    float Seconds() const { return static_cast<float>(_frames) / static_cast<float>(_sampleRate); }

private:
    std::string _name;
    int _sampleRate;
    int _channels;
    std::size_t _frames;
};

} // namespace Quorvane::Host
