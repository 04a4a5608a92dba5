/*
 * Mixes clips through a fixed pool of voices: control calls set voices up, and Mix adds each
 * active one into a stereo buffer. Start fills a voice, and MixVoice moves its position on and
 * clears Active when the clip or its fade runs out. ReleaseEnded then drops the clips of finished
 * voices at the start of the next play or stop call. Stopping only starts a countdown that
 * MixVoice works off, so a stopped voice keeps its place until enough frames are mixed.
 */
#include "host/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::Host {

namespace {

// Clamping comes before scaling so the result fits 16 bits: 1.5 becomes 32767, and 0.5 rounds to
// 16384.
std::vector<int16_t> ToPcm16(std::span<const float> samples) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float s) { return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
    return pcm;
}

// Negative and NaN settings become 0, so that nothing odd ever reaches the audio thread.
float NonNegative(float value) { return value > 0.0f ? value : 0.0f; }

// A 5 ms fade: short enough to sound like a stop, long enough not to click.
constexpr int FadesPerSecond = 200;

} // namespace

// The base class counts frames, not samples: 8 stereo samples are 4 frames.
PcmClip::PcmClip(std::string name, std::span<const float> samples, int sampleRate, int channels)
    : AudioClip(std::move(name), sampleRate, channels, samples.size() / static_cast<std::size_t>(channels)),
      _samples(ToPcm16(samples)) {}

// At 48000 Hz a fade lasts 240 frames. The minimum of 1 keeps MixVoice from dividing by zero at
// very low rates.
Mixer::Mixer(int outputRate, std::size_t voiceCap)
    : _outputRate(outputRate), _fadeFrames(std::max(outputRate / FadesPerSecond, 1)),
      _voices(std::max<std::size_t>(voiceCap, 1)) {}

void Mixer::PlayMain(ChannelId channel, std::shared_ptr<const PcmClip> clip, const VoiceSettings& settings) {
    ReleaseEnded();
    if (!clip) {
        return;
    }
    // The old main clip fades before a voice is chosen, so in a full pool it can itself give way
    // to the new one.
    if (Voice* sounding = SoundingMain(channel)) {
        FadeOut(*sounding);
    }
    if (Voice* voice = VoiceForNewSound()) {
        Start(*voice, channel, std::move(clip), settings, true);
    }
}

void Mixer::PlayOneShot(ChannelId channel, std::shared_ptr<const PcmClip> clip, const VoiceSettings& settings) {
    ReleaseEnded();
    if (!clip) {
        return;
    }
    if (Voice* voice = VoiceForNewSound()) {
        Start(*voice, channel, std::move(clip), settings, false);
    }
}

void Mixer::SetVolume(ChannelId channel, float volume) {
    // Inactive voices are written too, which has no effect because Start sets the value afresh.
    for (Voice& voice : _voices) {
        if (voice.Channel == channel) {
            voice.Volume = NonNegative(volume);
        }
    }
}

void Mixer::SetPitch(ChannelId channel, float pitch) {
    for (Voice& voice : _voices) {
        if (voice.Channel == channel) {
            voice.Pitch = NonNegative(pitch);
        }
    }
}

void Mixer::SetLoop(ChannelId channel, bool loop) {
    // A loop change reaches only a main clip that is not fading; later ones take theirs from the
    // settings.
    if (Voice* main = SoundingMain(channel)) {
        main->Loop = loop;
    }
}

void Mixer::StopMain(ChannelId channel) {
    ReleaseEnded();
    if (Voice* main = SoundingMain(channel)) {
        FadeOut(*main);
    }
}

void Mixer::Stop(ChannelId channel) {
    ReleaseEnded();
    for (Voice& voice : _voices) {
        if (voice.Active && voice.Channel == channel) {
            FadeOut(voice);
        }
    }
}

bool Mixer::IsMainPlaying(ChannelId channel) const {
    return std::any_of(_voices.begin(), _voices.end(), [channel](const Voice& voice) {
        return voice.Active && voice.Main && !voice.Fading() && voice.Channel == channel;
    });
}

std::size_t Mixer::ActiveVoices() const {
    return static_cast<std::size_t>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& voice) { return voice.Active; }));
}

void Mixer::Mix(std::span<float> output) {
    // Voices add to the buffer, so it has to start from silence.
    std::fill(output.begin(), output.end(), 0.0f);
    for (Voice& voice : _voices) {
        if (voice.Active) {
            MixVoice(voice, output);
        }
    }
    // Clamping waits for the full sum: 0.8 + 0.7 - 0.6 gives 0.9, where clamping after each voice
    // would give 0.4.
    for (float& sample : output) {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
}

Mixer::Voice* Mixer::SoundingMain(ChannelId channel) {
    const auto it = std::find_if(_voices.begin(), _voices.end(), [channel](const Voice& voice) {
        return voice.Active && voice.Main && !voice.Fading() && voice.Channel == channel;
    });
    return it != _voices.end() ? &*it : nullptr;
}

// A free voice; else the fading one nearest its end; else the oldest one-shot; else none.
Mixer::Voice* Mixer::VoiceForNewSound() {
    const auto free = std::find_if(_voices.begin(), _voices.end(), [](const Voice& voice) { return !voice.Active; });
    if (free != _voices.end()) {
        return &*free;
    }
    Voice* fading = nullptr;
    Voice* oldest = nullptr;
    // Every voice is active here, so a main clip can be taken only once it is fading.
    for (Voice& voice : _voices) {
        if (voice.Fading() && (fading == nullptr || voice.FadeLeft < fading->FadeLeft)) {
            fading = &voice;
        } else if (!voice.Fading() && !voice.Main && (oldest == nullptr || voice.Order < oldest->Order)) {
            oldest = &voice;
        }
    }
    return fading != nullptr ? fading : oldest;
}

void Mixer::Start(Voice& voice, ChannelId channel, std::shared_ptr<const PcmClip> clip, const VoiceSettings& settings,
                  bool main) {
    // The clip's rate is read before the pointer is moved away. A 24000 Hz clip on a 48000 Hz
    // output steps half a frame at a time.
    voice.BaseStep = static_cast<double>(clip->SampleRate()) / static_cast<double>(_outputRate);
    voice.Clip = std::move(clip);
    voice.Channel = channel;
    voice.Active = true;
    voice.Main = main;
    voice.Loop = settings.Loop;
    voice.Volume = NonNegative(settings.Volume);
    voice.Scale = NonNegative(settings.Scale);
    voice.Pitch = NonNegative(settings.Pitch);
    voice.Position = 0.0;
    voice.Order = ++_starts;
    // A voice taken over in mid-fade still has a countdown, which would silence the new sound.
    voice.FadeLeft = 0;
}

void Mixer::FadeOut(Voice& voice) const {
    // A second stop must not restart the fade, or the gain would jump back up.
    if (!voice.Fading()) {
        voice.FadeLeft = _fadeFrames;
    }
}

void Mixer::ReleaseEnded() {
    for (Voice& voice : _voices) {
        if (!voice.Active) {
            voice.Clip.reset();
        }
    }
}

void Mixer::MixVoice(Voice& voice, std::span<float> output) const {
    const PcmClip& clip = *voice.Clip;
    const std::size_t frames = clip.Frames();
    const double length = static_cast<double>(frames);
    // At pitch 0 the step is 0, so the voice holds its position and stays active.
    const double step = voice.BaseStep * static_cast<double>(voice.Pitch);
    // A mono clip feeds its single channel to both sides.
    const int right = clip.Channels() == 2 ? 1 : 0;
    for (std::size_t i = 0; i + 1 < output.size(); i += OutputChannels) {
        // Checking before the read keeps the index below the frame count.
        if (voice.Position >= length) {
            if (!voice.Loop) {
                voice.Active = false;
                return;
            }
            // The remainder keeps the overshoot: 100.5 in a 100-frame loop continues at 0.5. It
            // also copes with a step longer than the clip.
            voice.Position = std::fmod(voice.Position, length);
        }
        float gain = voice.Volume * voice.Scale;
        if (voice.Fading()) {
            // The countdown drops first, so a 240-frame fade runs from 239/240 to 1/240 and ends
            // on its 240th frame.
            if (--voice.FadeLeft == 0) {
                voice.Active = false;
                return;
            }
            gain *= static_cast<float>(voice.FadeLeft) / static_cast<float>(_fadeFrames);
        }
        const auto index = static_cast<std::size_t>(voice.Position);
        // Position 10.25 mixes 0.75 of frame 10 with 0.25 of frame 11.
        const auto fraction = static_cast<float>(voice.Position - static_cast<double>(index));
        // Past the last frame a loop goes on with its first one and a one-shot fades into silence.
        const bool last = index + 1 == frames;
        const std::size_t next = last ? 0 : index + 1;
        const float nextWeight = last && !voice.Loop ? 0.0f : fraction;
        output[i] += gain * ((1.0f - fraction) * clip.Sample(index, 0) + nextWeight * clip.Sample(next, 0));
        output[i + 1] += gain * ((1.0f - fraction) * clip.Sample(index, right) + nextWeight * clip.Sample(next, right));
        voice.Position += step;
    }
}

} // namespace Quorvane::Host
