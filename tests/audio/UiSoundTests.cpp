/*
 * Drives a real UiSound against a recording audio device and checks what reached that device: clip
 * names, lengths, volumes, pitches, loops and stops on the channels for cues, music, ambience and
 * voice. Nothing is sounded and no real time passes, because a test moves the clock itself and
 * thereby decides which cues fall inside a cooldown. With the asset folder empty, the clips come
 * from the synthesised recipes; a test that wants a packaged file writes it before the first call
 * that needs it. Muting goes through the preference store, which the tests also read and write
 * directly.
 */
#include "audio/UiSound.h"
#include "host/audio/RecordingAudioDevice.h"
#include "host/audio/SoundFile.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Quorvane;
using Audio::UiSound;
using Host::RecordingAudioDevice;
namespace fs = std::filesystem;

// A fresh sound service on the recording backend, with its own asset folder (empty until a test
// packages a clip) and preference directory.
class UiSoundTest : public ::testing::Test {
protected:
    // The comma expression deletes the folder before the preference store is built on it, so
    // values or clips left by an earlier test cannot leak in. The process id keeps test processes
    // running at the same time apart, while tests within one process share the path and rely on
    // this deletion.
    UiSoundTest()
        : _root(fs::temp_directory_path() / ("quorvane-uisound-" + std::to_string(::getpid()))),
          _prefs((fs::remove_all(_root), _root / "prefs")), _assets(_root / "assets"),
          _sound(_device, _prefs, _assets, _clock, _random) {}
    ~UiSoundTest() override { fs::remove_all(_root); }

    // Writes 441 mono samples at 22050 Hz, which is 0.02 s of sound. No recipe checked here has
    // that length, so a frame count of 441 shows that the file was used and not a generated clip.
    void Package(std::string_view cueName) {
        fs::create_directories(_root / "assets" / "Audio");
        const auto wav = Host::EncodeWav16(std::vector<float>(441, 0.2f), 22050, 1);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the method returns.
        std::ofstream(_root / "assets" / "Audio" / (std::string(cueName) + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    // Dereferences without a check, so the device must already know the channel by that name. The
    // returned record is live: a reference taken before further calls shows their plays too.
    const RecordingAudioDevice::ChannelRecord& Channel(std::string_view name) const { return *_device.Channel(name); }
    const std::vector<RecordingAudioDevice::PlayRecord>& Cues() const { return Channel("cues").Plays; }
    void Wait(float seconds) { _clock.Advance(seconds); }

    // Members are built in this order whatever the initialiser list says. The root must precede
    // the two stores whose paths derive from it, and the sound service comes last because it is
    // constructed with the others and must be destroyed before them.
    fs::path _root;
    RecordingAudioDevice _device;
    Host::PreferenceStore _prefs;
    Host::AssetStore _assets;
    Host::FrameClock _clock;
    // The fixed seed makes the varied pitches the same on each run, so the pitch checks cannot
    // fail by chance.
    Foundation::SeededRandom _random{7};
    UiSound _sound;
};

// Lengths are counted per note and multiplied: "confirm" has 2 notes of 1654 samples, so its clip
// must hold 3308 frames.
TEST_F(UiSoundTest, EveryCuePlaysItsRecipeAtItsVolume) {
    struct Case {
        void (UiSound::*play)();
        const char* clip;
        float volume;
        bool pitchVaries;
        std::size_t notes;
        std::size_t samplesPerNote;
    } cases[] = {
        {&UiSound::Tap, "tap", 0.55f, false, 1, 1213},
        {&UiSound::TapSecondary, "tap2", 0.45f, false, 1, 1102},
        {&UiSound::TabSwitch, "tab", 0.45f, false, 1, 1102},
        {&UiSound::Confirm, "confirm", 0.65f, false, 2, 1654},
        {&UiSound::Error, "error", 0.55f, false, 2, 1985},
        {&UiSound::Notification, "notify", 0.5f, false, 2, 1544},
        {&UiSound::CharacterSelect, "select", 0.5f, false, 2, 1323},
        {&UiSound::Victory, "victory", 0.8f, false, 4, 2426},
        {&UiSound::Defeat, "defeat", 0.8f, false, 3, 3087},
        {&UiSound::Reward, "reward", 0.7f, false, 3, 1764},
        {&UiSound::Step, "step", 0.4f, false, 1, 992},
        {&UiSound::UnitDefeat, "down", 0.7f, false, 2, 2646},
        {&UiSound::ForgeItemSelect, "f_sec", 0.5f, false, 1, 1102},
        {&UiSound::ForgeSlotLock, "f_kilit", 0.6f, false, 2, 1102},
        {&UiSound::ForgeCoreInsert, "f_izotop", 0.55f, false, 2, 1102},
        {&UiSound::ForgeEnergyStep, "f_adim", 0.5f, true, 1, 1323},
        {&UiSound::ForgeReady, "f_hazir", 0.65f, false, 2, 1985},
        {&UiSound::ForgeStart, "f_basla", 0.7f, false, 2, 2205},
        {&UiSound::ForgeCharge, "f_sarj", 0.6f, false, 4, 5512},
        {&UiSound::ForgeSuccess, "f_basari", 0.8f, false, 3, 2205},
        {&UiSound::ForgeFailureHard, "f_hard", 0.75f, false, 3, 2866},
        {&UiSound::ForgeFailureSoft, "f_soft", 0.75f, false, 3, 2646},
    };
    for (const auto& c : cases) {
        // A fresh service for each cue, so each one's clip is made from its own recipe.
        RecordingAudioDevice device;
        Host::FrameClock clock;
        UiSound sound(device, _prefs, _assets, clock, _random);
        (sound.*c.play)();
        const auto& plays = device.Channel("cues")->Plays;
        ASSERT_EQ(plays.size(), 1u) << c.clip;
        const auto& play = plays.front();
        EXPECT_TRUE(play.OneShot) << c.clip;
        EXPECT_EQ(play.Clip->Name(), c.clip);
        EXPECT_EQ(play.Clip->SampleRate(), 22050) << c.clip;
        EXPECT_EQ(play.Clip->Frames(), c.notes * c.samplesPerNote) << c.clip;
        EXPECT_FLOAT_EQ(play.Volume, c.volume) << c.clip;
        // Only the energy step may vary, by up to 4 percent either way; the other cues must leave
        // the pitch at exactly 1.
        if (c.pitchVaries) {
            EXPECT_GE(play.Pitch, 0.96f) << c.clip;
            EXPECT_LE(play.Pitch, 1.04f) << c.clip;
        } else {
            EXPECT_EQ(play.Pitch, 1.0f) << c.clip;
        }
    }
}

TEST_F(UiSoundTest, CooldownIsPerCueNameOnUnscaledTime) {
    _clock.SetTimeScale(0.0f); // a paused game: only unscaled time moves
    _sound.Tap();
    Wait(0.03f);
    _sound.Tap(); // dropped
    _sound.TabSwitch();
    _sound.Confirm(); // a name of its own: the tap just before does not hold it back
    Wait(0.03f);
    _sound.Tap();       // 0.06 s after the first
    _sound.TabSwitch(); // only 0.03 s after its own first play
    ASSERT_EQ(Cues().size(), 4u);
    EXPECT_EQ(Cues()[0].Clip->Name(), "tap");
    EXPECT_EQ(Cues()[1].Clip->Name(), "tab");
    EXPECT_EQ(Cues()[2].Clip->Name(), "confirm");
    EXPECT_EQ(Cues()[3].Clip->Name(), "tap");
    // A dropped cue does not restart the wait: the second TabSwitch went unrecorded.
    Wait(0.021f);
    // This comes 0.051 s after the first TabSwitch but only 0.021 s after the dropped one, so it
    // would be dropped too if a refused cue restarted the wait.
    _sound.TabSwitch();
    EXPECT_EQ(Cues().size(), 5u);
}

TEST_F(UiSoundTest, TapAndConfirmEachKeepTheirOwnClip) {
    RecordingAudioDevice device;
    Host::FrameClock clock;
    UiSound sound(device, _prefs, _assets, clock, _random);
    for (int round = 0; round < 2; ++round) {
        sound.Confirm();
        sound.Tap();
        // Longer than the cooldown; without it the second round would be dropped and only two
        // plays recorded.
        clock.Advance(0.1f);
    }
    const auto& plays = device.Channel("cues")->Plays;
    ASSERT_EQ(plays.size(), 4u);
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const bool confirm = i % 2 == 0;
        EXPECT_EQ(plays[i].Clip->Name(), confirm ? "confirm" : "tap") << i;
        EXPECT_EQ(plays[i].Clip->Frames(), confirm ? 2u * 1654 : 1213u) << i;
        EXPECT_FLOAT_EQ(plays[i].Volume, confirm ? 0.65f : 0.55f) << i;
    }
    EXPECT_EQ(device.ClipsCreated(), 2) << "each made once";
}

// The expected names fit one counter shared by melee and plasma, raised before use and taken
// modulo 3. The fifth hit gives 5 % 3 = 2, hence MELEE_03, and the sixth 6 % 3 = 0, hence
// PLASMA_01. Separate counters would give MELEE_02 and PLASMA_03 there.
TEST_F(UiSoundTest, HitVariantsRunOnAcrossBothLists) {
    for (const auto& name : UiSound::Ses::HitMelee) {
        Package(name);
    }
    for (const auto& name : UiSound::Ses::HitPlasma) {
        Package(name);
    }
    const struct {
        bool ranged;
        const char* cue;
    } sequence[] = {
        {false, "QVR_BATTLE_HIT_MELEE_02"}, {false, "QVR_BATTLE_HIT_MELEE_03"}, {false, "QVR_BATTLE_HIT_MELEE_01"},
        {true, "QVR_BATTLE_HIT_PLASMA_02"}, {false, "QVR_BATTLE_HIT_MELEE_03"}, {true, "QVR_BATTLE_HIT_PLASMA_01"},
    };
    for (const auto& hit : sequence) {
        _sound.Hit(hit.ranged);
        Wait(0.1f); // past every name's cooldown
    }
    ASSERT_EQ(Cues().size(), std::size(sequence));
    for (std::size_t i = 0; i < std::size(sequence); ++i) {
        EXPECT_EQ(Cues()[i].Clip->Name(), sequence[i].cue) << i;
        EXPECT_FLOAT_EQ(Cues()[i].Volume, 0.7f) << i;
        EXPECT_NE(Cues()[i].Pitch, 1.0f) << i;
    }
}

// Three melee and three ranged hits go through all six names. The generated clips all carry the
// recipe's name "hit", so the number of clips created, not their names, shows that each hit name
// has its own.
TEST_F(UiSoundTest, EachHitNameGeneratesItsOwnClip) {
    for (int i = 0; i < 6; ++i) {
        _sound.Hit(i >= 3);
        Wait(0.1f);
    }
    _sound.Hit(false); // a name seen before: its cached clip
    ASSERT_EQ(Cues().size(), 7u);
    EXPECT_EQ(_device.ClipsCreated(), 6);
    for (const auto& play : Cues()) {
        EXPECT_EQ(play.Clip->Name(), "hit");
        EXPECT_EQ(play.Clip->Frames(), 1985u);
    }
    EXPECT_EQ(Cues()[6].Clip, Cues()[0].Clip); // MELEE_02 both times
}

TEST_F(UiSoundTest, PackagedClipsReplaceTheRecipe) {
    Package(UiSound::Ses::Error);
    _sound.Error();
    ASSERT_EQ(Cues().size(), 1u);
    EXPECT_EQ(Cues()[0].Clip->Name(), "QVR_UI_ERROR_01");
    EXPECT_EQ(Cues()[0].Clip->Frames(), 441u);
}

TEST_F(UiSoundTest, MusicIsChosenOnceAndLoops) {
    EXPECT_FALSE(_sound.MuzikCaliyor());
    _sound.MuzigiDurdur(); // harmless before anything played
    _sound.MuzigiBaslat();
    _sound.MuzigiBaslat(); // already playing: nothing
    ASSERT_TRUE(_sound.MuzikCaliyor());
    const auto& music = Channel("music");
    ASSERT_EQ(music.Plays.size(), 1u);
    EXPECT_EQ(music.Plays[0].Clip->Name(), "muzik");
    // 19.2 s at 22050 samples per second.
    EXPECT_EQ(music.Plays[0].Clip->Frames(), 423360u);
    EXPECT_TRUE(music.Plays[0].Loop);
    EXPECT_FLOAT_EQ(music.Plays[0].Volume, 0.16f);

    // A packaged track that appears later changes nothing: the choice was made.
    Package(UiSound::Ses::MusicMenu);
    // The stop is needed first, since starting music that is already playing does nothing.
    _sound.MuzigiDurdur();
    _sound.MuzigiBaslat();
    ASSERT_EQ(music.Plays.size(), 2u);
    EXPECT_EQ(music.Plays[1].Clip, music.Plays[0].Clip);
    EXPECT_EQ(_device.ClipsCreated(), 1);
}

TEST_F(UiSoundTest, PackagedMusicIsPreferred) {
    Package(UiSound::Ses::MusicMenu);
    _sound.MuzigiBaslat();
    ASSERT_EQ(Channel("music").Plays.size(), 1u);
    EXPECT_EQ(Channel("music").Plays[0].Clip->Name(), "QVR_MUSIC_MENU_01");
}

TEST_F(UiSoundTest, AmbienceSwitchesOnlyToPackagedLoops) {
    Package(UiSound::Ses::AmbienceHangar);
    Package(UiSound::Ses::AmbienceFacility);
    const auto& ambience = Channel("ambience");
    _sound.OrtamMenu();
    _sound.OrtamMenu(); // the same loop already playing: nothing
    _sound.OrtamSavas();
    _sound.OrtamForge(); // no packaged forge loop: the battle loop goes on
    ASSERT_EQ(ambience.Plays.size(), 2u);
    EXPECT_EQ(ambience.Plays[0].Clip->Name(), "QVR_AMB_HANGAR_LOOP_01");
    EXPECT_EQ(ambience.Plays[1].Clip->Name(), "QVR_AMB_FACILITY_LOOP_01");
    EXPECT_TRUE(ambience.Plays[1].Loop);
    EXPECT_FLOAT_EQ(ambience.Plays[1].Volume, 0.22f);
    EXPECT_TRUE(ambience.Playing);
    EXPECT_EQ(ambience.Clip->Name(), "QVR_AMB_FACILITY_LOOP_01");

    _sound.OrtamiDurdur();
    EXPECT_FALSE(ambience.Playing);
    EXPECT_EQ(ambience.Clip, nullptr);
    // The same loop as before the stop. It counts as a new play because stopping cleared the
    // channel's clip, so the service does not take it for already running.
    _sound.OrtamSavas();
    EXPECT_EQ(ambience.Plays.size(), 3u);
}

TEST_F(UiSoundTest, VoicesPlayOnlyPackagedLines) {
    Package(UiSound::Ses::Voice("Kael"));
    EXPECT_EQ(UiSound::Ses::Voice("Kael"), "QVR_VOICE_Kael_01");
    const auto& voice = Channel("voice");
    _sound.Konusma("Kael");
    ASSERT_EQ(voice.Plays.size(), 1u);
    EXPECT_EQ(voice.Plays[0].Clip->Name(), "QVR_VOICE_Kael_01");
    EXPECT_FALSE(voice.Plays[0].Loop);
    EXPECT_FLOAT_EQ(voice.Plays[0].Volume, 0.9f);

    // No line for these: the playing line goes on untouched. A name that tries to leave the
    // asset folder is simply a missing line.
    const int stops = voice.Stops;
    for (const char* name : {"", "Nyx", "../../prefs/prefs", "/etc/passwd"}) {
        _sound.Konusma(name);
    }
    EXPECT_EQ(voice.Plays.size(), 1u);
    EXPECT_TRUE(voice.Playing);
    EXPECT_EQ(voice.Stops, stops);

    _sound.Konusma("Kael"); // a new line replaces the old one from the start
    EXPECT_EQ(voice.Plays.size(), 2u);
    _sound.KonusmayiDurdur();
    EXPECT_FALSE(voice.Playing);
}

TEST_F(UiSoundTest, MutingStopsMusicAmbienceAndVoiceAndIsStored) {
    Package(UiSound::Ses::AmbienceHangar);
    Package(UiSound::Ses::Voice("Kael"));
    _sound.MuzigiBaslat();
    _sound.OrtamMenu();
    _sound.Konusma("Kael");
    _sound.Tap();

    _sound.SetMuted(true);
    EXPECT_TRUE(_sound.Muted());
    EXPECT_FALSE(_sound.MuzikCaliyor());
    EXPECT_FALSE(Channel("ambience").Playing);
    EXPECT_EQ(Channel("ambience").Clip, nullptr);
    EXPECT_FALSE(Channel("voice").Playing);
    EXPECT_EQ(Channel("cues").Stops, 0); // cues already sounding finish
    // A second store opened on the same folder can see the value only if it was written out, not
    // merely held by the fixture's store.
    EXPECT_EQ(Host::PreferenceStore(_root / "prefs").GetInt("ses_kapali"), 1);

    // While muted nothing plays, and no cooldown is recorded.
    _sound.MuzigiBaslat();
    _sound.OrtamMenu();
    _sound.Konusma("Kael");
    Wait(0.1f);
    _sound.TabSwitch();
    EXPECT_EQ(Channel("music").Plays.size(), 1u);
    EXPECT_EQ(Channel("ambience").Plays.size(), 1u);
    EXPECT_EQ(Channel("voice").Plays.size(), 1u);
    EXPECT_EQ(Cues().size(), 1u);

    // Unmuting starts nothing; the title screen's music step then starts the loop from its
    // beginning with the clip chosen before.
    _sound.SetMuted(false);
    EXPECT_FALSE(_sound.MuzikCaliyor());
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Host::PreferenceStore(_root / "prefs").GetInt("ses_kapali", -1), 0);
    _sound.MuzigiBaslat();
    EXPECT_TRUE(_sound.MuzikCaliyor());
    const auto& music = Channel("music");
    ASSERT_EQ(music.Plays.size(), 2u);
    EXPECT_EQ(music.Plays[1].Clip, music.Plays[0].Clip);
    // The clock has not moved since the muted TabSwitch, so this one would be dropped if that call
    // had recorded a cooldown.
    _sound.TabSwitch();
    EXPECT_EQ(Cues().size(), 2u);
}

// The values are set behind the service's back, so the test also shows that Muted() follows the
// store at each call instead of keeping a copy.
TEST_F(UiSoundTest, OnlyTheValueOneMutes) {
    for (const auto& [value, muted] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
        _prefs.SetInt("ses_kapali", value);
        EXPECT_EQ(_sound.Muted(), muted) << value;
    }
    // The text "1" is not the integer 1 and must not mute; a deleted key likewise leaves the sound
    // on.
    _prefs.SetString("ses_kapali", "1");
    EXPECT_FALSE(_sound.Muted());
    _prefs.DeleteKey("ses_kapali");
    EXPECT_FALSE(_sound.Muted());
}
