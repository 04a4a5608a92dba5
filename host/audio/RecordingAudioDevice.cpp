/*
 * Keeps an in-memory log of audio calls instead of making sound. The device owns one record per
 * channel in a deque, and each channel it hands out holds a reference to its record and writes
 * straight into it. Settings overwrite the record's current state, while plays are appended to its
 * history. The device must therefore outlive its channels, but a record stays readable after its
 * channel is gone.
 */
#include "host/audio/RecordingAudioDevice.h"

#include <algorithm>

namespace Quorvane::Host {

namespace {

class RecordingChannel final : public IAudioChannel {
public:
    explicit RecordingChannel(RecordingAudioDevice::ChannelRecord& record) : _record(record) {}

    void SetVolume(float volume) override { _record.Volume = std::max(volume, 0.0f); }
    float Volume() const override { return _record.Volume; }
    void SetLoop(bool loop) override { _record.Loop = loop; }
    bool Loop() const override { return _record.Loop; }
    void SetPitch(float pitch) override { _record.Pitch = std::max(pitch, 0.0f); }
    float Pitch() const override { return _record.Pitch; }

    // Changing the clip ends main playback without adding to Stops, so that count holds explicit
    // Stop calls alone.
    void SetClip(std::shared_ptr<const AudioClip> clip) override {
        _record.Playing = false;
        _record.Clip = std::move(clip);
    }
    const std::shared_ptr<const AudioClip>& Clip() const override { return _record.Clip; }
    void Play() override {
        if (!_record.Clip) {
            return;
        }
        _record.Playing = true;
        // Settings are copied in at this moment, so a later SetVolume or SetPitch leaves earlier
        // entries unchanged.
        _record.Plays.push_back({_record.Clip, false, _record.Volume, _record.Pitch, _record.Loop});
    }
    void Stop() override {
        _record.Playing = false;
        ++_record.Stops;
    }
    bool IsPlaying() const override { return _record.Playing; }

    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) override {
        if (!clip) {
            return;
        }
        // A channel volume of 0.5 and a scale of 0.5 record 0.25. Playing stays as it was, since
        // it follows the main clip alone.
        _record.Plays.push_back(
            {std::move(clip), true, _record.Volume * std::max(volumeScale, 0.0f), _record.Pitch, false});
    }

private:
    RecordingAudioDevice::ChannelRecord& _record;
};

} // namespace

std::unique_ptr<IAudioChannel> RecordingAudioDevice::CreateChannel(std::string_view name) {
    auto& record = _channels.emplace_back();
    record.Name = std::string(name);
    return std::make_unique<RecordingChannel>(record);
}

std::shared_ptr<const AudioClip> RecordingAudioDevice::CreateClip(std::string name, std::span<const float> samples,
                                                                  int sampleRate, int channels) {
    if (!IsPlayableBuffer(samples, sampleRate, channels)) {
        return nullptr;
    }
    // Rejected buffers return before this, so they are not counted.
    ++_clipsCreated;
    return std::make_shared<Clip>(std::move(name), samples, sampleRate, channels);
}

const RecordingAudioDevice::ChannelRecord* RecordingAudioDevice::Channel(std::string_view name) const {
    const auto it = std::find_if(_channels.begin(), _channels.end(),
                                 [name](const ChannelRecord& record) { return record.Name == name; });
    return it != _channels.end() ? &*it : nullptr;
}

} // namespace Quorvane::Host
