#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "audio/Synth.h"
#include "foundation/Random.h"
#include "host/app/FrameClock.h"
#include "host/assets/AssetStore.h"
#include "host/audio/AudioDevice.h"
#include "host/prefs/PreferenceStore.h"

namespace Quorvane::Audio {

// The game's one sound service: interface and battle cues (overlapping one-shots, each name at
// most once per Cooldown), the looping menu music, one looping ambience and one character line at
// a time. Every sound is first looked up as a packaged clip under "Audio/" by its cue name; cues
// without one are synthesised once from their recipe and the music has its own generator, while
// ambience and voices without a packaged clip stay silent. One stored setting mutes everything.
//
// The app owns one instance for the whole run and hands it to whoever plays sounds; its four
// channels are made at construction. Main thread only.
class UiSound {
public:
    static constexpr std::string_view Klasor = "Audio/";
    static constexpr int SampleRate = SynthRate;
    static constexpr float Cooldown = 0.05f;
    static constexpr float VoiceVolume = 0.9f;
    static constexpr float AmbienceVolume = 0.22f;
    static constexpr float MusicVolume = 0.16f;
    static constexpr float MusicSeconds = MusicLoopSeconds;
    // The stored mute switch: 1 is muted, anything else (or nothing) is sound on.
    static constexpr std::string_view MutePreference = "ses_kapali";

    // Cue names: the packaged clip of each lives at Klasor + name.
    struct Ses {
        static constexpr std::string_view ButtonPrimary = "QVR_UI_BUTTON_PRIMARY_01";
        static constexpr std::string_view Confirm = "QVR_UI_CONFIRM_01";
        static constexpr std::string_view ButtonSecondary = "QVR_UI_BUTTON_SECONDARY_01";
        static constexpr std::string_view TabSwitch = "QVR_UI_TAB_SWITCH_01";
        static constexpr std::string_view Error = "QVR_UI_ERROR_01";
        static constexpr std::string_view Notification = "QVR_UI_NOTIFICATION_01";
        static constexpr std::string_view CharacterSelect = "QVR_BATTLE_CHARACTER_SELECT_01";
        static constexpr std::string_view MoveCommand = "QVR_BATTLE_MOVE_COMMAND_01";
        static constexpr std::string_view UnitDefeat = "QVR_BATTLE_DEFEAT_UNIT_01";
        static constexpr std::string_view Victory = "QVR_BATTLE_VICTORY_01";
        static constexpr std::string_view Defeat = "QVR_BATTLE_DEFEAT_01";
        static constexpr std::string_view RewardOpen = "QVR_REWARD_OPEN_01";
        static constexpr std::string_view ForgeAmbience = "QVR_FORGE_AMBIENCE_LOOP_01";
        static constexpr std::string_view ForgeItemSelect = "QVR_FORGE_ITEM_SELECT_01";
        static constexpr std::string_view ForgeSlotLock = "QVR_FORGE_SLOT_LOCK_01";
        static constexpr std::string_view ForgeCoreInsert = "QVR_FORGE_CORE_INSERT_01";
        static constexpr std::string_view ForgeEnergyStep = "QVR_FORGE_ENERGY_STEP_01";
        static constexpr std::string_view ForgeReady = "QVR_FORGE_READY_01";
        static constexpr std::string_view ForgeReactorStart = "QVR_FORGE_REACTOR_START_01";
        static constexpr std::string_view ForgeReactorCharge = "QVR_FORGE_REACTOR_CHARGE_01";
        static constexpr std::string_view ForgeSuccess = "QVR_FORGE_SUCCESS_01";
        static constexpr std::string_view ForgeFailureHard = "QVR_FORGE_FAILURE_HARD_01";
        static constexpr std::string_view ForgeFailureSoft = "QVR_FORGE_FAILURE_SOFT_01";
        static constexpr std::string_view MusicMenu = "QVR_MUSIC_MENU_01";
        static constexpr std::string_view AmbienceHangar = "QVR_AMB_HANGAR_LOOP_01";
        static constexpr std::string_view AmbienceFacility = "QVR_AMB_FACILITY_LOOP_01";
        static constexpr std::array<std::string_view, 3> HitMelee = {
            "QVR_BATTLE_HIT_MELEE_01", "QVR_BATTLE_HIT_MELEE_02", "QVR_BATTLE_HIT_MELEE_03"};
        static constexpr std::array<std::string_view, 3> HitPlasma = {
            "QVR_BATTLE_HIT_PLASMA_01", "QVR_BATTLE_HIT_PLASMA_02", "QVR_BATTLE_HIT_PLASMA_03"};

        // A character's spoken line: "QVR_VOICE_" + name + "_01".
        static std::string Voice(std::string_view characterName);
    };

    UiSound(Host::IAudioDevice& device, Host::PreferenceStore& preferences, Host::AssetStore& assets,
            const Host::FrameClock& clock, Foundation::IRandomSource& random);

    bool Muted() const;
    // Stores and saves the setting; muting also stops the music, the ambience and the voice.
    // Unmuting starts nothing: the shell's music step brings back what belongs to the screen.
    void SetMuted(bool muted);

    // Cues.
    void Tap();
    void TapSecondary();
    void TabSwitch();
    // A name of its own, so a confirmation right after a primary tap still sounds.
    void Confirm();
    void Error();
    void Notification();
    void CharacterSelect();
    void Victory();
    void Defeat();
    void Reward();
    void Step();
    void UnitDefeat();
    // The next hit cue: from HitPlasma for a ranged attacker, else from HitMelee.
    void Hit(bool menzilli);
    void ForgeItemSelect();
    void ForgeSlotLock();
    void ForgeCoreInsert();
    void ForgeEnergyStep();
    void ForgeReady();
    void ForgeStart();
    void ForgeCharge();
    void ForgeSuccess();
    void ForgeFailureHard();
    void ForgeFailureSoft();

    // Voices: a character's packaged line, one at a time.
    void Konusma(std::string_view characterName);
    void KonusmayiDurdur();

    // Music: the packaged menu track, else the generated loop, chosen once per run.
    void MuzigiBaslat();
    void MuzigiDurdur();
    bool MuzikCaliyor() const;

    // Ambience loops.
    void OrtamMenu();
    void OrtamSavas();
    void OrtamForge();
    void OrtamiDurdur();

private:
    using ClipPtr = std::shared_ptr<const Host::AudioClip>;

    std::unique_ptr<Host::IAudioChannel> Kanal(std::string_view name, float volume, bool loop);
    void Cal(std::string_view name, float volume, const ToneRecipe& recipe, bool pitchVaries);
    ClipPtr Dosya(std::string_view name);
    ClipPtr Uret(std::string_view name, const ToneRecipe& recipe);
    void Ortam(std::string_view name);

    Host::IAudioDevice& _device;
    Host::PreferenceStore& _preferences;
    Host::AssetStore& _assets;
    const Host::FrameClock& _clock;
    Foundation::IRandomSource& _random;

    std::unique_ptr<Host::IAudioChannel> _source;
    std::unique_ptr<Host::IAudioChannel> _music;
    std::unique_ptr<Host::IAudioChannel> _ambience;
    std::unique_ptr<Host::IAudioChannel> _voice;

    std::map<std::string, ClipPtr, std::less<>> _dosyalar; // a remembered miss is nullptr
    std::map<std::string, ClipPtr, std::less<>> _uretilen;
    std::map<std::string, float, std::less<>> _sonCalma;
    ClipPtr _musicClip;
    int _varyant = 0;
};

} // namespace Quorvane::Audio
