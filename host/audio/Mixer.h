#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"

namespace Quorvane::Host {

// A clip the mixer plays: its samples kept as 16-bit integers, interleaved when stereo. That is
// half the memory of floats and as fine as the output the player hears.
class PcmClip final : public AudioClip {
public:
    // `samples` is a buffer IsPlayableBuffer accepts; values beyond [-1, 1] are clamped.
    PcmClip(std::string name, std::span<const float> samples, int sampleRate, int channels);

    // Channel `channel` (0 or 1; a mono clip has only 0) of frame `frame`, in [-1, 1].
    float Sample(std::size_t frame, int channel) const {
        const std::size_t at = frame * static_cast<std::size_t>(Channels()) + static_cast<std::size_t>(channel);
        return static_cast<float>(_samples[at]) * (1.0f / 32767.0f);
    }

private:
    std::vector<int16_t> _samples;
};

// What a sound takes from its channel when it starts.
struct VoiceSettings {
    float Volume = 1.0f; // the channel's volume
    float Scale = 1.0f;  // the one-shot's own factor (1 for a main clip)
    float Pitch = 1.0f;
    bool Loop = false;
};

// Sums the sounding clips ("voices") into interleaved stereo floats at the output's rate. Each
// voice belongs to a channel: at most one main clip per channel, and any number of overlapping
// one-shots. A voice is read by linear interpolation at (clip rate / output rate) × pitch clip
// frames per output frame; a looping voice interpolates across its end into its first frame, so
// the seam is as smooth as the clip. A stopped voice fades out over 5 ms rather than breaking off
// mid-wave, which would click. The voices are a fixed pool made at construction: when it is full,
// a new sound takes the voice of a sound fading out, else the one-shot that started longest ago
// (usually nearly over, and a fresh cue answers what the player just did) is cut off; a main clip
// is never cut off by a one-shot, and when every voice holds a main clip the new sound is dropped.
//
// The mixer takes no lock: the control calls come from the main thread and Mix from the audio
// thread, and the owner keeps them apart (SDL's audio device lock). Mix neither allocates nor frees:
// a voice that ends keeps its clip until the main thread's next play or stop call lets it go, so a
// clip's memory is never released on the audio thread.
class Mixer {
public:
    static constexpr int OutputChannels = 2;
    // More than the busiest moment of the game needs (a music loop, an ambience, a voice line and a
    // burst of cues), few enough that every voice costs next to nothing.
    static constexpr std::size_t DefaultVoiceCap = 16;
    using ChannelId = std::uint32_t;

    explicit Mixer(int outputRate, std::size_t voiceCap = DefaultVoiceCap);

    int OutputRate() const { return _outputRate; }
    // How many output frames a stopped voice takes to fade out.
    int FadeFrames() const { return _fadeFrames; }

    // A channel id never given out before.
    ChannelId NewChannel() { return ++_lastChannel; }

    // Starts the channel's main clip from its beginning; the one sounding fades out.
    void PlayMain(ChannelId channel, std::shared_ptr<const PcmClip> clip, const VoiceSettings& settings);
    void PlayOneShot(ChannelId channel, std::shared_ptr<const PcmClip> clip, const VoiceSettings& settings);
    // Volume and pitch reach every voice of the channel, sounding ones included; the loop flag is
    // the main clip's.
    void SetVolume(ChannelId channel, float volume);
    void SetPitch(ChannelId channel, float pitch);
    void SetLoop(ChannelId channel, bool loop);
    // Stopping fades out: a stopped main clip no longer counts as playing, but sounds a moment on.
    void StopMain(ChannelId channel);
    // The main clip and every one-shot of the channel.
    void Stop(ChannelId channel);
    bool IsMainPlaying(ChannelId channel) const;
    // Voices sounding, fading ones included.
    std::size_t ActiveVoices() const;

    // Fills `output` (interleaved stereo) with the sum of the voices, clamped to [-1, 1], and
    // moves them on; voices that run out stop.
    void Mix(std::span<float> output);

private:
    struct Voice {
        std::shared_ptr<const PcmClip> Clip;
        ChannelId Channel = 0;
        bool Active = false;
        bool Main = false;
        bool Loop = false;
        float Volume = 1.0f;
        float Scale = 1.0f;
        float Pitch = 1.0f;
        double Position = 0.0;   // in clip frames
        double BaseStep = 1.0;   // clip frames per output frame at pitch 1
        std::uint64_t Order = 0; // when it started, to find the oldest one-shot
        int FadeLeft = 0;        // frames of its fade-out still to sound; 0 until stopped

        bool Fading() const { return FadeLeft > 0; }
    };

    Voice* SoundingMain(ChannelId channel);
    Voice* VoiceForNewSound();
    void Start(Voice& voice, ChannelId channel, std::shared_ptr<const PcmClip> clip, const VoiceSettings& settings,
               bool main);
    void FadeOut(Voice& voice) const;
    void ReleaseEnded();
    void MixVoice(Voice& voice, std::span<float> output) const;

    int _outputRate;
    int _fadeFrames;
    std::vector<Voice> _voices;
    std::uint64_t _starts = 0;
    ChannelId _lastChannel = 0;
};

} // namespace Quorvane::Host
