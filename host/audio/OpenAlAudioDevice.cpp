/*
 * Plays clips through OpenAL, giving each clip a buffer and each channel a fixed set of sources,
 * one for the main clip and the others for one-shots. The device hands one shared OpenAlContext to
 * its channels and clips, so OpenAL stays open while any of them lives. If opening fails the
 * context is null, source and buffer ids stay 0, and channels still remember their clip, volume,
 * pitch and loop flag without making a sound.
 */
#include "host/audio/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace Quorvane::Host {

// Owns the OpenAL device and context. Either may be null when opening stopped halfway.
struct OpenAlContext {
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;

    ~OpenAlContext() {
        // A context has to stop being current before it is destroyed, and a device cannot close
        // while it still has a context.
        alcMakeContextCurrent(nullptr);
        if (Context != nullptr) {
            alcDestroyContext(Context);
        }
        if (Device != nullptr) {
            alcCloseDevice(Device);
        }
    }
};

namespace {

// Enough voices for a burst of different cues (taps, a hit and a unit going down in one frame);
// beyond that the oldest one-shot is cut off.
constexpr std::size_t OneShotSources = 8;

// Opens the named device, or the default one for a null name. On an early return the shared
// pointer's destructor closes whatever was already opened.
std::shared_ptr<OpenAlContext> OpenContext(const char* deviceName) {
    auto context = std::make_shared<OpenAlContext>();
    context->Device = alcOpenDevice(deviceName);
    if (context->Device == nullptr) {
        return nullptr;
    }
    // No effect sends: the game plays its clips dry, and every voice the mixer sets aside would
    // otherwise carry the state of two sends (most of a megabyte in all).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    context->Context = alcCreateContext(context->Device, attributes);
    if (context->Context == nullptr || alcMakeContextCurrent(context->Context) == ALC_FALSE) {
        return nullptr;
    }
    return context;
}

// Clamps before scaling so the value fits 16 bits; the cast drops the fraction, so 0.5 becomes
// 16383.
std::vector<int16_t> ToPcm16(std::span<const float> samples) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float s) { return static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f); });
    return pcm;
}

// A clip whose samples live in an OpenAL buffer. Buffer 0 marks one that has a name and a length
// but makes no sound.
class OpenAlClip final : public AudioClip {
public:
    OpenAlClip(std::string name, int sampleRate, int channels, std::size_t frames,
               std::shared_ptr<OpenAlContext> context, ALuint buffer)
        : AudioClip(std::move(name), sampleRate, channels, frames), _context(std::move(context)), _buffer(buffer) {}
    // The context member is released after this body, so OpenAL is still open when the buffer is
    // deleted.
    ~OpenAlClip() override {
        if (_buffer != 0) {
            alDeleteBuffers(1, &_buffer);
        }
    }
    ALuint Buffer() const { return _buffer; }

private:
    std::shared_ptr<OpenAlContext> _context;
    ALuint _buffer;
};

// Gives 0 for a null clip or one made by another backend; attaching buffer 0 leaves a source
// empty.
ALuint BufferOf(const std::shared_ptr<const AudioClip>& clip) {
    const auto* openAl = dynamic_cast<const OpenAlClip*>(clip.get());
    return openAl != nullptr ? openAl->Buffer() : 0;
}

// One OpenAL source and the clip attached to it. Without a context the source id stays 0 and
// every call only updates the remembered state.
struct Voice {
    ALuint Source = 0;
    std::shared_ptr<const AudioClip> Clip;
    // Kept after the start so that a later volume change can be scaled again; the main voice
    // leaves it at 1.
    float VolumeScale = 1.0f;
    // The channel's start count when this one-shot began, used to find the oldest.
    uint64_t StartedAt = 0;

    void Create(bool haveContext) {
        if (!haveContext) {
            return;
        }
        // Clears any earlier error, so the check below sees only the result of alGenSources.
        alGetError();
        alGenSources(1, &Source);
        if (alGetError() != AL_NO_ERROR) {
            // OpenAL may run out of sources; this voice then stays silent and its other calls skip
            // OpenAL.
            Source = 0;
            return;
        }
        // Non-positional: the source sits on the listener and never fades with distance.
        alSourcei(Source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(Source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(Source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    // Voice has no destructor that does this, so its owner must call it. Zeroing the id makes a
    // second call do nothing.
    void Destroy() {
        if (Source != 0) {
            alDeleteSources(1, &Source);
            Source = 0;
        }
    }
    void Attach(std::shared_ptr<const AudioClip> clip) {
        if (Source != 0) {
            // OpenAL refuses to change the buffer of a source that is playing or paused.
            alSourceStop(Source);
            alSourcei(Source, AL_BUFFER, static_cast<ALint>(BufferOf(clip)));
        }
        // The old clip goes last: this may be its final reference, and its buffer can be deleted
        // only once the source has let go of it.
        Clip = std::move(clip);
    }
    void Start(float gain, float pitch, bool loop) {
        if (Source == 0 || !Clip) {
            return;
        }
        // Set before playing, so the sound begins at the right level and pitch.
        alSourcef(Source, AL_GAIN, gain);
        alSourcef(Source, AL_PITCH, pitch);
        alSourcei(Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(Source);
    }
    void Stop() const {
        if (Source != 0) {
            alSourceStop(Source);
        }
    }
    bool IsPlaying() const {
        if (Source == 0) {
            return false;
        }
        // If the query fails, the voice reads as stopped.
        ALint state = AL_STOPPED;
        alGetSourcei(Source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
};

// One main voice and a pool of one-shot voices under a shared volume and pitch. The values are
// remembered here, so a sound started later picks them up as well.
class OpenAlChannel final : public IAudioChannel {
public:
    explicit OpenAlChannel(std::shared_ptr<OpenAlContext> context) : _context(std::move(context)) {
        _main.Create(_context != nullptr);
        for (auto& voice : _oneShots) {
            voice.Create(_context != nullptr);
        }
    }
    ~OpenAlChannel() override {
        // Sources go first: a buffer cannot be deleted while a source still holds it.
        _main.Destroy();
        for (auto& voice : _oneShots) {
            voice.Destroy();
        }
    }

    void SetVolume(float volume) override {
        _volume = std::max(volume, 0.0f);
        // Each voice keeps its own factor: at channel volume 0.5, a one-shot scaled by 0.8 gets
        // gain 0.4.
        SetOnAll(AL_GAIN, [this](const Voice& voice) { return _volume * voice.VolumeScale; });
    }
    float Volume() const override { return _volume; }
    void SetLoop(bool loop) override {
        // Remembered for the next Play and applied at once to a main clip already sounding.
        // One-shots always start without looping.
        _loop = loop;
        if (_main.Source != 0) {
            alSourcei(_main.Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        }
    }
    bool Loop() const override { return _loop; }
    void SetPitch(float pitch) override {
        _pitch = std::max(pitch, 0.0f);
        SetOnAll(AL_PITCH, [this](const Voice&) { return _pitch; });
    }
    float Pitch() const override { return _pitch; }

    // Attaching also stops the source, so the new clip stays silent until Play.
    void SetClip(std::shared_ptr<const AudioClip> clip) override { _main.Attach(std::move(clip)); }
    const std::shared_ptr<const AudioClip>& Clip() const override { return _main.Clip; }
    // alSourcePlay restarts a source that is already playing, as Play promises.
    void Play() override { _main.Start(_volume, _pitch, _loop); }
    void Stop() override {
        _main.Stop();
        for (const auto& voice : _oneShots) {
            voice.Stop();
        }
    }
    bool IsPlaying() const override { return _main.IsPlaying(); }

    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) override {
        if (!clip) {
            return;
        }
        Voice& voice = FreeOneShot();
        // When the pool is full this cuts off the sound the voice was still playing.
        voice.Attach(std::move(clip));
        voice.VolumeScale = std::max(volumeScale, 0.0f);
        // The count only grows, so the lowest value belongs to the oldest one-shot.
        voice.StartedAt = ++_starts;
        voice.Start(_volume * voice.VolumeScale, _pitch, false);
    }

private:
    // A silent voice of the pool, else the one that started longest ago.
    Voice& FreeOneShot() {
        // Without a context no voice ever reports playing, so the first one is reused each time.
        for (auto& voice : _oneShots) {
            if (!voice.IsPlaying()) {
                return voice;
            }
        }
        return *std::min_element(_oneShots.begin(), _oneShots.end(),
                                 [](const Voice& a, const Voice& b) { return a.StartedAt < b.StartedAt; });
    }

    // Sets one source parameter on every voice that has a source. The value comes from a callback
    // because gain differs per voice while pitch does not.
    template <typename ValueOf>
    void SetOnAll(ALenum parameter, ValueOf valueOf) {
        if (_main.Source != 0) {
            alSourcef(_main.Source, parameter, valueOf(_main));
        }
        for (const auto& voice : _oneShots) {
            if (voice.Source != 0) {
                alSourcef(voice.Source, parameter, valueOf(voice));
            }
        }
    }

    // Keeps OpenAL open until the destructor has deleted the sources.
    std::shared_ptr<OpenAlContext> _context;
    Voice _main;
    std::array<Voice, OneShotSources> _oneShots;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    uint64_t _starts = 0;
};

} // namespace

// A failed opening leaves a null context and does not throw, so channels and clips can still be
// made.
OpenAlAudioDevice::OpenAlAudioDevice(const char* deviceName) : _context(OpenContext(deviceName)) {}

OpenAlAudioDevice::~OpenAlAudioDevice() = default;

std::unique_ptr<IAudioChannel> OpenAlAudioDevice::CreateChannel(std::string_view) {
    return std::make_unique<OpenAlChannel>(_context);
}

std::shared_ptr<const AudioClip> OpenAlAudioDevice::CreateClip(std::string name, std::span<const float> samples,
                                                               int sampleRate, int channels) {
    if (!IsPlayableBuffer(samples, sampleRate, channels)) {
        return nullptr;
    }
    // Frames count samples per channel: 96 stereo samples are 48 frames.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    // Stays 0 unless both the buffer's creation and its upload succeed.
    ALuint buffer = 0;
    if (_context != nullptr) {
        const std::vector<int16_t> pcm = ToPcm16(samples);
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            buffer = 0;
        } else {
            // OpenAL copies the samples during this call, so the temporary vector may go
            // afterwards.
            alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), sampleRate);
            if (alGetError() != AL_NO_ERROR) {
                // A buffer whose upload failed is given back, and the clip carries on without one.
                alDeleteBuffers(1, &buffer);
                buffer = 0;
            }
        }
    }
    // The clip is returned even with buffer 0, so callers still get its name and duration when
    // there is no sound.
    return std::make_shared<OpenAlClip>(std::move(name), sampleRate, channels, frames, _context, buffer);
}

} // namespace Quorvane::Host
