#include "host/audio/SdlAudioDevice.h"

#include "host/audio/Mixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Quorvane::Host {

// SDL's audio subsystem, one opened device and the mixer its callback runs. The device is closed
// (its audio thread joined) before the mixer goes.
struct SdlOutput {
    SDL_AudioDeviceID Device = 0;
    std::optional<Mixer> Engine;
    // Buffers mixed so far; the callback wakes whoever waits on it (see WaitForNextMix).
    std::atomic<uint32_t> Mixed{0};

    SdlOutput() = default;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;
    // When the host's SDL_Quit has closed the device already, closing it again does nothing.
    ~SdlOutput() {
        if (Device != 0) {
            SDL_CloseAudioDevice(Device);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {

constexpr int PreferredRate = 48000;
// About 21 ms at 48 kHz: a tap's sound follows the tap within a frame or two, and the audio thread
// wakes rarely enough not to matter on a phone.
constexpr Uint16 BufferFrames = 1024;

// SDL calls this on its audio thread with the device lock held.
void FillStream(void* output, Uint8* stream, int bytes) {
    auto* samples = reinterpret_cast<float*>(stream);
    auto& sdl = *static_cast<SdlOutput*>(output);
    sdl.Engine->Mix({samples, static_cast<std::size_t>(bytes) / sizeof(float)});
    sdl.Mixed.fetch_add(1, std::memory_order_release);
    sdl.Mixed.notify_all();
}

// A sound card shows as ALSA's playback nodes, /dev/snd/pcmC…p.
bool HasSoundCard() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') {
            return true;
        }
    }
    return false;
}

// ALSA without a sound card writes its failure to open "default" to standard error from inside
// the library ("ALSA lib …", four lines and more), and no hook of it is reachable without its
// development files; SDL's sndio driver reaches ALSA the same way. So when nobody chose a driver
// (SDL_AUDIODRIVER) and the machine has no card, SDL searches every driver it has but those two;
// a sound server (PulseAudio, PipeWire) still plays, and with none the game starts as quietly as
// it plays.
void LeaveOutAlsaWithoutCard() {
    if (SDL_GetHint(SDL_HINT_AUDIODRIVER) != nullptr || HasSoundCard()) {
        return;
    }
    std::string drivers;
    bool left = false;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string_view name = SDL_GetAudioDriver(i);
        const bool card = name == "alsa" || name == "sndio";
        left = left || card;
        // The dummy and disk drivers are only ever chosen by name; listing them would pick them.
        if (!card && name != "dummy" && name != "disk") {
            drivers += (drivers.empty() ? "" : ",") + std::string(name);
        }
    }
    if (left && !drivers.empty()) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
}

std::shared_ptr<SdlOutput> OpenOutput(const char* deviceName) {
    LeaveOutAlsaWithoutCard();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    auto output = std::make_shared<SdlOutput>();
    SDL_AudioSpec wanted{};
    wanted.freq = PreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Mixer::OutputChannels;
    wanted.samples = BufferFrames;
    wanted.callback = FillStream;
    wanted.userdata = output.get();
    SDL_AudioSpec granted{};
    // The mixer resamples every clip anyway, so it takes whatever rate the device runs at; SDL
    // converts the format and the channel count where the device differs.
    output->Device = SDL_OpenAudioDevice(deviceName, 0, &wanted, &granted, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output->Device == 0 || granted.freq <= 0) {
        return nullptr;
    }
    // The device starts paused, so the callback cannot run before the mixer exists.
    output->Engine.emplace(granted.freq);
    SDL_PauseAudioDevice(output->Device, 0);
    return output;
}

// Runs `action` on the mixer with the audio thread held off; nothing without output.
template <typename Action>
void WithMixer(const std::shared_ptr<SdlOutput>& output, Action action) {
    if (!output) {
        return;
    }
    SDL_LockAudioDevice(output->Device);
    action(*output->Engine);
    SDL_UnlockAudioDevice(output->Device);
}

class SdlChannel final : public IAudioChannel {
public:
    explicit SdlChannel(std::shared_ptr<SdlOutput> output) : _output(std::move(output)) {
        WithMixer(_output, [this](Mixer& mixer) { _id = mixer.NewChannel(); });
    }
    ~SdlChannel() override {
        WithMixer(_output, [this](Mixer& mixer) { mixer.Stop(_id); });
    }

    void SetVolume(float volume) override {
        _volume = std::max(volume, 0.0f);
        WithMixer(_output, [this](Mixer& mixer) { mixer.SetVolume(_id, _volume); });
    }
    float Volume() const override { return _volume; }
    void SetLoop(bool loop) override {
        _loop = loop;
        WithMixer(_output, [this](Mixer& mixer) { mixer.SetLoop(_id, _loop); });
    }
    bool Loop() const override { return _loop; }
    void SetPitch(float pitch) override {
        _pitch = std::max(pitch, 0.0f);
        WithMixer(_output, [this](Mixer& mixer) { mixer.SetPitch(_id, _pitch); });
    }
    float Pitch() const override { return _pitch; }

    void SetClip(std::shared_ptr<const AudioClip> clip) override {
        WithMixer(_output, [this](Mixer& mixer) { mixer.StopMain(_id); });
        _clip = std::move(clip);
    }
    const std::shared_ptr<const AudioClip>& Clip() const override { return _clip; }
    void Play() override {
        auto pcm = std::dynamic_pointer_cast<const PcmClip>(_clip);
        if (!pcm) {
            return;
        }
        WithMixer(_output, [&](Mixer& mixer) { mixer.PlayMain(_id, std::move(pcm), Settings(1.0f, _loop)); });
    }
    void Stop() override {
        WithMixer(_output, [this](Mixer& mixer) { mixer.Stop(_id); });
    }
    bool IsPlaying() const override {
        bool playing = false;
        WithMixer(_output, [&](Mixer& mixer) { playing = mixer.IsMainPlaying(_id); });
        return playing;
    }

    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) override {
        auto pcm = std::dynamic_pointer_cast<const PcmClip>(std::move(clip));
        if (!pcm) {
            return;
        }
        WithMixer(_output, [&](Mixer& mixer) {
            mixer.PlayOneShot(_id, std::move(pcm), Settings(std::max(volumeScale, 0.0f), false));
        });
    }

private:
    VoiceSettings Settings(float scale, bool loop) const { return {_volume, scale, _pitch, loop}; }

    std::shared_ptr<SdlOutput> _output;
    Mixer::ChannelId _id = 0;
    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
};

} // namespace

SdlAudioDevice::SdlAudioDevice(const char* deviceName) : _output(OpenOutput(deviceName)) {}

SdlAudioDevice::~SdlAudioDevice() = default;

std::unique_ptr<IAudioChannel> SdlAudioDevice::CreateChannel(std::string_view) {
    return std::make_unique<SdlChannel>(_output);
}

std::shared_ptr<const AudioClip> SdlAudioDevice::CreateClip(std::string name, std::span<const float> samples,
                                                            int sampleRate, int channels) {
    if (!IsPlayableBuffer(samples, sampleRate, channels)) {
        return nullptr;
    }
    if (!_output) {
        // Nothing will ever play it: keep what the clip is, not its samples.
        return std::make_shared<AudioClip>(std::move(name), sampleRate, channels,
                                           samples.size() / static_cast<std::size_t>(channels));
    }
    return std::make_shared<PcmClip>(std::move(name), samples, sampleRate, channels);
}

int SdlAudioDevice::OutputRate() const { return _output ? _output->Engine->OutputRate() : 0; }

void SdlAudioDevice::WaitForNextMix() const {
    if (_output) {
        const uint32_t seen = _output->Mixed.load(std::memory_order_acquire);
        _output->Mixed.wait(seen, std::memory_order_acquire);
    }
}

} // namespace Quorvane::Host
