/*
 * Plays cues, menu music, ambience and character lines on four separate channels, so each kind can
 * be stopped without touching the others. A cue passes through Cal, which checks the mute setting,
 * then a cooldown kept per name, then finds a clip, packaged first and generated second, and fires
 * it as a one-shot. Music, ambience and voice instead replace the clip on their own channel. The
 * mute setting is read from the preferences at every start, so there is no second copy to keep in
 * step.
 */
#include "audio/UiSound.h"

#include "audio/CueRecipes.h"
#include "host/audio/ClipLoader.h"

namespace Quorvane::Audio {

namespace {

// A varied cue is bent by at most 4% either way, less than a semitone.
constexpr float MinPitch = 0.96f;
constexpr float MaxPitch = 1.04f;

} // namespace

std::string UiSound::Ses::Voice(std::string_view characterName) {
    return "QVR_VOICE_" + std::string(characterName) + "_01";
}

// Kanal uses _device, so the channel members must stay declared after it in the class: members are
// initialised in declaration order.
UiSound::UiSound(Host::IAudioDevice& device, Host::PreferenceStore& preferences, Host::AssetStore& assets,
                 const Host::FrameClock& clock, Foundation::IRandomSource& random)
    : _device(device), _preferences(preferences), _assets(assets), _clock(clock), _random(random),
      _source(Kanal("cues", 1.0f, false)), _music(Kanal("music", MusicVolume, true)),
      _ambience(Kanal("ambience", AmbienceVolume, true)), _voice(Kanal("voice", VoiceVolume, false)) {}

std::unique_ptr<Host::IAudioChannel> UiSound::Kanal(std::string_view name, float volume, bool loop) {
    auto channel = _device.CreateChannel(name);
    channel->SetVolume(volume);
    channel->SetLoop(loop);
    return channel;
}

bool UiSound::Muted() const { return _preferences.GetInt(MutePreference, 0) == 1; }

void UiSound::SetMuted(bool muted) {
    _preferences.SetInt(MutePreference, muted ? 1 : 0);
    _preferences.Save();
    // The cue channel is not stopped here; Cal merely refuses new cues while muted.
    if (muted) {
        MuzigiDurdur();
        OrtamiDurdur();
        KonusmayiDurdur();
    }
}

void UiSound::Tap() { Cal(Ses::ButtonPrimary, 0.55f, Recipes::Tap, false); }
void UiSound::TapSecondary() { Cal(Ses::ButtonSecondary, 0.45f, Recipes::TapSecondary, false); }
void UiSound::TabSwitch() { Cal(Ses::TabSwitch, 0.45f, Recipes::TabSwitch, false); }
void UiSound::Confirm() { Cal(Ses::Confirm, 0.65f, Recipes::Confirm, false); }
void UiSound::Error() { Cal(Ses::Error, 0.55f, Recipes::Error, false); }
void UiSound::Notification() { Cal(Ses::Notification, 0.5f, Recipes::Notification, false); }
void UiSound::CharacterSelect() { Cal(Ses::CharacterSelect, 0.5f, Recipes::CharacterSelect, false); }
void UiSound::Victory() { Cal(Ses::Victory, 0.8f, Recipes::Victory, false); }
void UiSound::Defeat() { Cal(Ses::Defeat, 0.8f, Recipes::Defeat, false); }
void UiSound::Reward() { Cal(Ses::RewardOpen, 0.7f, Recipes::Reward, false); }
void UiSound::Step() { Cal(Ses::MoveCommand, 0.4f, Recipes::Step, false); }
void UiSound::UnitDefeat() { Cal(Ses::UnitDefeat, 0.7f, Recipes::UnitDefeat, false); }
void UiSound::ForgeItemSelect() { Cal(Ses::ForgeItemSelect, 0.5f, Recipes::ForgeItemSelect, false); }
void UiSound::ForgeSlotLock() { Cal(Ses::ForgeSlotLock, 0.6f, Recipes::ForgeSlotLock, false); }
void UiSound::ForgeCoreInsert() { Cal(Ses::ForgeCoreInsert, 0.55f, Recipes::ForgeCoreInsert, false); }
void UiSound::ForgeEnergyStep() { Cal(Ses::ForgeEnergyStep, 0.5f, Recipes::ForgeEnergyStep, true); }
void UiSound::ForgeReady() { Cal(Ses::ForgeReady, 0.65f, Recipes::ForgeReady, false); }
void UiSound::ForgeStart() { Cal(Ses::ForgeReactorStart, 0.7f, Recipes::ForgeStart, false); }
void UiSound::ForgeCharge() { Cal(Ses::ForgeReactorCharge, 0.6f, Recipes::ForgeCharge, false); }
void UiSound::ForgeSuccess() { Cal(Ses::ForgeSuccess, 0.8f, Recipes::ForgeSuccess, false); }
void UiSound::ForgeFailureHard() { Cal(Ses::ForgeFailureHard, 0.75f, Recipes::ForgeFailureHard, false); }
void UiSound::ForgeFailureSoft() { Cal(Ses::ForgeFailureSoft, 0.75f, Recipes::ForgeFailureSoft, false); }

// The counter moves even when Cal then drops the cue. From a fresh start, melee, ranged, melee
// gives HIT_MELEE_02, HIT_PLASMA_03, HIT_MELEE_01. Successive hits carry different names, so the
// cooldown does not merge them until a name comes round again.
void UiSound::Hit(bool menzilli) {
    const auto& names = menzilli ? Ses::HitPlasma : Ses::HitMelee;
    // One counter runs on across both lists, so the first hit of a run takes the second name.
    _varyant = (_varyant + 1) % 3;
    // The six names share one recipe, so generated hits differ only by the random pitch.
    Cal(names[static_cast<std::size_t>(_varyant)], 0.7f, Recipes::Hit, true);
}

void UiSound::Cal(std::string_view name, float volume, const ToneRecipe& recipe, bool pitchVaries) {
    if (Muted()) {
        return;
    }
    // Cooldown on unscaled time, so a burst of one cue stays one sound even while the game is
    // slowed or paused.
    const float now = _clock.UnscaledTime();
    if (const auto last = _sonCalma.find(name); last != _sonCalma.end()) {
        // A dropped repeat leaves the stored time alone. With a cue at 10.00 s, one at 10.03 is
        // dropped and one at 10.06 sounds, since it is measured from 10.00; a steady burst
        // therefore thins out instead of going silent.
        if (now - last->second < Cooldown) {
            return;
        }
        last->second = now;
    } else {
        _sonCalma.emplace(std::string(name), now);
    }
    ClipPtr clip = Dosya(name);
    if (!clip) {
        clip = Uret(name, recipe);
    }
    if (!clip) {
        return;
    }
    // The pitch belongs to the channel, so it also bends cues still sounding on it.
    const float pitch =
        pitchVaries ? MinPitch + (MaxPitch - MinPitch) * static_cast<float>(_random.NextDouble()) : 1.0f;
    // Set for every cue, even to 1.0, because a pitch left by an earlier varied cue would
    // otherwise carry over.
    _source->SetPitch(pitch);
    _source->PlayOneShot(std::move(clip), volume);
}

// Misses are cached as well, so a name without a packaged clip costs one load attempt per run. A
// null result is therefore normal, and callers choose their own fallback.
UiSound::ClipPtr UiSound::Dosya(std::string_view name) {
    if (const auto it = _dosyalar.find(name); it != _dosyalar.end()) {
        return it->second;
    }
    ClipPtr clip = Host::LoadClip(_device, _assets, std::string(Klasor) + std::string(name));
    _dosyalar.emplace(std::string(name), clip);
    return clip;
}

// The generated clip cached under the cue name: whichever recipe first plays a name fixes its
// sound for the rest of the run.
UiSound::ClipPtr UiSound::Uret(std::string_view name, const ToneRecipe& recipe) {
    if (const auto it = _uretilen.find(name); it != _uretilen.end()) {
        return it->second;
    }
    ClipPtr clip = _device.CreateClip(std::string(recipe.Clip), Ton(recipe), SampleRate);
    // Unlike in Dosya, a failure is not remembered: the next play synthesises the recipe and tries
    // to create the clip again.
    if (clip) {
        _uretilen.emplace(std::string(name), clip);
    }
    return clip;
}

void UiSound::Konusma(std::string_view characterName) {
    // Leaving on an empty name keeps a meaningless voice name out of the lookup and its cache.
    if (characterName.empty() || Muted()) {
        return;
    }
    ClipPtr clip = Dosya(Ses::Voice(characterName));
    if (!clip) {
        return; // voices are never synthesised; a line already playing goes on
    }
    _voice->Stop();
    _voice->SetClip(std::move(clip));
    _voice->SetVolume(VoiceVolume);
    _voice->Play();
}

void UiSound::KonusmayiDurdur() { _voice->Stop(); }

// Can be called repeatedly: while the music plays it returns at once, so the loop is not
// restarted.
void UiSound::MuzigiBaslat() {
    if (Muted() || _music->IsPlaying()) {
        return;
    }
    if (!_musicClip) {
        _musicClip = Dosya(Ses::MusicMenu);
    }
    if (!_musicClip) {
        // Parca builds the whole loop within this call, 19.2 s × 22050 = 423360 samples, which is
        // why the result is kept in _musicClip for later starts.
        _musicClip = _device.CreateClip("muzik", Parca(), SampleRate);
    }
    if (!_musicClip) {
        return;
    }
    // Copied, not moved, because _musicClip has to survive for the next start.
    _music->SetClip(_musicClip);
    _music->SetVolume(MusicVolume);
    _music->Play();
}

void UiSound::MuzigiDurdur() { _music->Stop(); }

bool UiSound::MuzikCaliyor() const { return _music->IsPlaying(); }

void UiSound::OrtamMenu() { Ortam(Ses::AmbienceHangar); }
void UiSound::OrtamSavas() { Ortam(Ses::AmbienceFacility); }
void UiSound::OrtamForge() { Ortam(Ses::ForgeAmbience); }

void UiSound::Ortam(std::string_view name) {
    if (Muted()) {
        OrtamiDurdur();
        return;
    }
    ClipPtr clip = Dosya(name);
    if (!clip) {
        return; // no generated ambience: whatever loop is playing goes on
    }
    // Comparing pointers is enough because Dosya returns the same cached clip for a name. Asking
    // again for the loop that is playing leaves it running, while another name replaces it.
    if (_ambience->IsPlaying() && _ambience->Clip() == clip) {
        return;
    }
    _ambience->SetClip(std::move(clip));
    _ambience->SetVolume(AmbienceVolume);
    _ambience->Play();
}

void UiSound::OrtamiDurdur() {
    _ambience->Stop();
    // Clearing the clip drops the channel's hold on it; the cache in _dosyalar keeps it, so the
    // next start needs no reload.
    _ambience->SetClip(nullptr);
}

} // namespace Quorvane::Audio
