/*
 * Renders short stretches of sound from a Mixer with no audio device and checks levels, lengths,
 * fades and voice counts. Apart from a cosine and a stereo clip, the clips hold one flat level, so
 * the output is the plain sum of the voices sounding and a missing or extra voice shows in the
 * number. Time moves only through Mix: the helpers advance the mixer by the frames they ask for
 * even when the result is dropped, so an expectation depends on the frames mixed before it as well
 * as on the calls made.
 */
#include "bench/support/AllocationCounter.h"
#include "host/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Quorvane::Host;

namespace {

// The mixers and, by default, the clips share this rate, so at pitch 1 one output frame uses up
// one clip frame.
constexpr int Rate = 48000;
// 16-bit clips read back within half a step; sums of a few voices within a few steps.
constexpr float Tolerance = 1e-4f;

// A flat clip reads the same at every position and between frames, and with a non-zero level the
// first exact 0 in the output marks its end.
std::shared_ptr<const PcmClip> Constant(float level, std::size_t frames = 1000, int rate = Rate) {
    const std::vector<float> samples(frames, level);
    return std::make_shared<PcmClip>("constant", samples, rate, 1);
}

// Interleaved stereo output of `frames` frames.
std::vector<float> MixFrames(Mixer& mixer, std::size_t frames) {
    // The length of the buffer is what tells Mix how many frames to render.
    std::vector<float> output(frames * Mixer::OutputChannels);
    mixer.Mix(output);
    return output;
}

// Uses up one frame of playback per call, which tests that count frames have to include.
float FirstLeft(Mixer& mixer) { return MixFrames(mixer, 1)[0]; }

// The values are volume, scale, pitch and loop; looping keeps a voice from running out after
// Constant's 1000 frames.
VoiceSettings Looping() { return {1.0f, 1.0f, 1.0f, true}; }

} // namespace

TEST(Mixer, VoicesSumScaledByTheirChannelsVolume) {
    struct Case {
        float Volume;
        float Scale;
        float Expected; // volume × (main 0.25 + scale × one-shot 0.5)
    };
    // The third case gives 0.5 × (0.25 + 0.5 × 0.5) = 0.25. In the fourth, a scale of 0 silences
    // the one-shot and leaves the main clip at its 0.25.
    for (const Case& c :
         {Case{1.0f, 1.0f, 0.75f}, Case{0.0f, 1.0f, 0.0f}, Case{0.5f, 0.5f, 0.25f}, Case{1.0f, 0.0f, 0.25f}}) {
        Mixer mixer(Rate);
        const auto channel = mixer.NewChannel();
        mixer.PlayMain(channel, Constant(0.25f), {c.Volume, 1.0f, 1.0f, false});
        mixer.PlayOneShot(channel, Constant(0.5f), {c.Volume, c.Scale, 1.0f, false});
        const auto output = MixFrames(mixer, 4);
        for (float sample : output) {
            EXPECT_NEAR(sample, c.Expected, Tolerance) << "volume " << c.Volume << " scale " << c.Scale;
        }
    }
}

TEST(Mixer, ChannelsSumAndVolumeAndPitchReachVoicesAlreadySounding) {
    Mixer mixer(Rate);
    const auto music = mixer.NewChannel();
    const auto cues = mixer.NewChannel();
    mixer.PlayMain(music, Constant(0.25f), Looping());
    mixer.PlayOneShot(cues, Constant(0.125f), {});
    mixer.PlayOneShot(cues, Constant(0.125f), {});
    EXPECT_NEAR(FirstLeft(mixer), 0.5f, Tolerance);
    mixer.SetVolume(cues, 0.5f);
    EXPECT_NEAR(FirstLeft(mixer), 0.375f, Tolerance);
    mixer.SetVolume(music, 0.0f);
    EXPECT_NEAR(FirstLeft(mixer), 0.125f, Tolerance);
    // Both cues have run 3 of their 1000 frames; at pitch 3 the rest lasts 333 frames.
    mixer.SetPitch(cues, 3.0f);
    const auto output = MixFrames(mixer, 340);
    // After the three single frames the cues stand at 3, so output frame k reads position 3 + 3k:
    // frame 332 reads 999, the last one, and frame 333 would read 1002. The muted music adds
    // nothing, which allows the comparison with exact 0.
    EXPECT_NE(output[2 * 332], 0.0f);
    EXPECT_EQ(output[2 * 333], 0.0f);
    // The music still holds its voice: volume 0 makes it silent but does not end it.
    EXPECT_EQ(mixer.ActiveVoices(), 1u);
}

TEST(Mixer, PitchAndClipRateSetHowLongAOneShotLasts) {
    struct Case {
        int ClipRate;
        float Pitch;
        std::size_t Frames; // output frames the 100-frame clip sounds for
    };
    // Each output frame advances the clip by pitch × clip rate / mixer rate, so half the rate at
    // pitch 2 cancels out to 100 frames. At a step of 0.5 the last frame reads position 99.5,
    // which must still sound to reach 200.
    for (const Case& c : {Case{Rate, 1.0f, 100}, Case{Rate, 2.0f, 50}, Case{Rate, 0.5f, 200}, Case{Rate / 2, 1.0f, 200},
                          Case{Rate * 2, 1.0f, 50}, Case{Rate / 2, 2.0f, 100}}) {
        Mixer mixer(Rate);
        mixer.PlayOneShot(mixer.NewChannel(), Constant(0.5f, 100, c.ClipRate), {1.0f, 1.0f, c.Pitch, false});
        const auto output = MixFrames(mixer, 300);
        std::size_t sounding = 0;
        while (sounding < 300 && output[2 * sounding] != 0.0f) {
            ++sounding;
        }
        EXPECT_EQ(sounding, c.Frames) << "clip rate " << c.ClipRate << " pitch " << c.Pitch;
        // Checks the rest too, so a voice that fell silent and then came back would not pass.
        for (std::size_t frame = sounding; frame < 300; ++frame) {
            ASSERT_EQ(output[2 * frame], 0.0f) << "frame " << frame;
        }
        EXPECT_EQ(mixer.ActiveVoices(), 0u);
    }
}

TEST(Mixer, AMainClipStopsPlayingWhenItRunsOutUnlessItLoops) {
    for (const bool loop : {false, true}) {
        Mixer mixer(Rate);
        const auto channel = mixer.NewChannel();
        mixer.PlayMain(channel, Constant(0.5f, 100), {1.0f, 1.0f, 1.0f, loop});
        // 99 frames and then 2 more put the checks on either side of the clip's end at frame 100.
        MixFrames(mixer, 99);
        EXPECT_TRUE(mixer.IsMainPlaying(channel));
        MixFrames(mixer, 2);
        EXPECT_EQ(mixer.IsMainPlaying(channel), loop);
    }
}

TEST(Mixer, ALoopWrapsWithoutAClick) {
    // Three whole cycles of a cosine: the clip starts at its peak, so a seam that faded into silence
    // or jumped would show as an error of about the amplitude. Pitch 1.3 puts the wraps between frames.
    constexpr std::size_t ClipFrames = 100;
    constexpr double Cycles = 3.0;
    constexpr double Pitch = 1.3;
    constexpr float Amplitude = 0.9f;
    std::vector<float> samples(ClipFrames);
    for (std::size_t i = 0; i < ClipFrames; ++i) {
        samples[i] = Amplitude * static_cast<float>(std::cos(2.0 * std::numbers::pi * Cycles * double(i) / ClipFrames));
    }
    Mixer mixer(Rate);
    const auto channel = mixer.NewChannel();
    mixer.PlayMain(channel, std::make_shared<PcmClip>("cosine", samples, Rate, 1), {1.0f, 1.0f, float(Pitch), true});
    const std::size_t frames = 1000; // thirteen wraps
    const auto output = MixFrames(mixer, frames);
    // Linear interpolation of this cosine is off by at most (2π·3/100)²/8 of its amplitude.
    const double interpolation = std::pow(2.0 * std::numbers::pi * Cycles / ClipFrames, 2) / 8.0 * Amplitude;
    for (std::size_t j = 0; j < frames; ++j) {
        // Computed afresh from j, so no rounding error builds up in the reference. Frame 307 lands
        // on 399.1, or 99.1 within the clip, where the mixer has to blend the last frame with the
        // first one.
        const double position = std::fmod(double(j) * Pitch, double(ClipFrames));
        const double expected = Amplitude * std::cos(2.0 * std::numbers::pi * Cycles * position / ClipFrames);
        // The interpolation bound comes to about 0.004, far below the 0.9 a seam could cost.
        ASSERT_NEAR(output[2 * j], expected, interpolation + Tolerance) << "frame " << j;
    }
    EXPECT_TRUE(mixer.IsMainPlaying(channel));
}

TEST(Mixer, StoppingAChannelEndsItsVoicesOnly) {
    struct Case {
        const char* Name;
        void (*Action)(Mixer&, Mixer::ChannelId);
        float Expected; // what is left of main 0.1 and one-shot 0.2 on the channel, one-shot 0.4 elsewhere
        bool MainPlaying;
    };
    // All three voices together give 0.1 + 0.2 + 0.4 = 0.7. The last case does nothing, to show
    // that the other two results come from the action.
    const Case cases[] = {
        {"stop", [](Mixer& m, Mixer::ChannelId c) { m.Stop(c); }, 0.4f, false},
        {"stop main", [](Mixer& m, Mixer::ChannelId c) { m.StopMain(c); }, 0.6f, false},
        {"nothing", [](Mixer&, Mixer::ChannelId) {}, 0.7f, true},
    };
    for (const Case& c : cases) {
        Mixer mixer(Rate);
        const auto channel = mixer.NewChannel();
        const auto other = mixer.NewChannel();
        mixer.PlayMain(channel, Constant(0.1f), Looping());
        mixer.PlayOneShot(channel, Constant(0.2f), {});
        mixer.PlayOneShot(other, Constant(0.4f), {});
        c.Action(mixer, channel);
        // Asked before anything is mixed: a stopped main clip counts as not playing at once,
        // although its fade has yet to sound.
        EXPECT_EQ(mixer.IsMainPlaying(channel), c.MainPlaying) << c.Name;
        // Skips the fade so that the next frame holds only the voices left. The fade is shorter
        // than the 1000-frame one-shots, which therefore still sound.
        MixFrames(mixer, std::size_t(mixer.FadeFrames()));
        EXPECT_NEAR(FirstLeft(mixer), c.Expected, Tolerance) << c.Name;
    }
}

TEST(Mixer, StoppingFadesOutInsteadOfBreakingOffMidWave) {
    Mixer mixer(Rate);
    const auto channel = mixer.NewChannel();
    mixer.PlayMain(channel, Constant(0.5f), Looping());
    MixFrames(mixer, 10);
    mixer.Stop(channel);
    EXPECT_FALSE(mixer.IsMainPlaying(channel));
    const auto fade = static_cast<std::size_t>(mixer.FadeFrames());
    EXPECT_EQ(fade, 240u); // 5 ms
    const auto output = MixFrames(mixer, fade + 10);
    float previous = 0.5f;
    for (std::size_t frame = 0; frame < fade + 10; ++frame) {
        const float sample = output[2 * frame];
        ASSERT_LE(sample, previous) << "frame " << frame;
        // One step of an even fade is 0.5 / 240, about 0.002, whereas a voice cut off at once
        // would drop by the whole 0.5.
        ASSERT_LE(previous - sample, 0.5f / float(fade) + Tolerance) << "frame " << frame;
        previous = sample;
    }
    EXPECT_EQ(previous, 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST(Mixer, PlayingTheMainClipAgainStartsItOverWhileTheOldOneFades) {
    Mixer mixer(Rate);
    const auto channel = mixer.NewChannel();
    mixer.PlayMain(channel, Constant(0.5f), {});
    // Leaves 400 frames of the old clip, more than the fade needs, so it is the fade and not the
    // clip's own end that silences it.
    MixFrames(mixer, 600);
    mixer.PlayMain(channel, Constant(0.25f), {});
    EXPECT_TRUE(mixer.IsMainPlaying(channel));
    // A fading voice still occupies its place and is counted.
    EXPECT_EQ(mixer.ActiveVoices(), 2u);
    const auto output = MixFrames(mixer, 1001);
    const auto fade = static_cast<std::size_t>(mixer.FadeFrames());
    // The fade has already taken one step in its first frame: 0.25 + 0.5 × 239/240, about 0.748.
    EXPECT_NEAR(output[0], 0.25f + 0.5f * float(fade - 1) / float(fade), Tolerance);
    EXPECT_NEAR(output[2 * fade], 0.25f, Tolerance);
    EXPECT_NE(output[2 * 999], 0.0f); // the whole new clip, from its beginning
    EXPECT_EQ(output[2 * 1000], 0.0f);
}

TEST(Mixer, TheSumIsClampedToFullScale) {
    // Three voices reach ±1.8, and both signs are tried because each limit is a separate bound.
    for (const float level : {0.6f, -0.6f}) {
        Mixer mixer(Rate);
        const auto channel = mixer.NewChannel();
        for (int i = 0; i < 3; ++i) {
            mixer.PlayOneShot(channel, Constant(level), {});
        }
        for (float sample : MixFrames(mixer, 8)) {
            EXPECT_EQ(sample, level > 0 ? 1.0f : -1.0f);
        }
    }
}

TEST(Mixer, StereoClipsKeepTheirSidesAndMonoClipsFillBoth) {
    Mixer mixer(Rate);
    const std::vector<float> stereo = {0.5f, -0.25f, 0.5f, -0.25f, 0.5f, -0.25f};
    mixer.PlayOneShot(mixer.NewChannel(), std::make_shared<PcmClip>("stereo", stereo, Rate, 2), {});
    mixer.PlayOneShot(mixer.NewChannel(), Constant(0.125f), {});
    const auto output = MixFrames(mixer, 1);
    // The left side is 0.5 + 0.125 and the right side -0.25 + 0.125, so swapped or averaged sides
    // would fail.
    EXPECT_NEAR(output[0], 0.625f, Tolerance);
    EXPECT_NEAR(output[1], -0.125f, Tolerance);
}

TEST(Mixer, AFullPoolTakesAFadingVoiceThenTheOldestOneShotButNeverAMainClip) {
    // The second argument caps the pool at three voices. The levels differ so that each sum tells
    // which voices are left: 0.16 is 0.1 + 0.02 + 0.04.
    Mixer mixer(Rate, 3);
    const auto music = mixer.NewChannel();
    const auto cues = mixer.NewChannel();
    mixer.PlayMain(music, Constant(0.1f), Looping());
    mixer.PlayOneShot(cues, Constant(0.01f), {});
    mixer.PlayOneShot(cues, Constant(0.02f), {});
    MixFrames(mixer, 10);
    mixer.PlayOneShot(cues, Constant(0.04f), {}); // the 0.01 goes
    EXPECT_NEAR(FirstLeft(mixer), 0.16f, Tolerance);
    mixer.PlayOneShot(cues, Constant(0.08f), {}); // then the 0.02
    EXPECT_NEAR(FirstLeft(mixer), 0.22f, Tolerance);
    // A main clip takes the oldest one-shot's voice too (the 0.04)...
    const auto voice = mixer.NewChannel();
    mixer.PlayMain(voice, Constant(0.2f), Looping());
    EXPECT_NEAR(FirstLeft(mixer), 0.38f, Tolerance);
    // ...and with the pool all main clips, a one-shot has nowhere to sound.
    const auto ambience = mixer.NewChannel();
    // Takes the voice of the 0.08, the last one-shot, leaving 0.1 + 0.2 + 0.4. The 0.3 that
    // follows is dropped without disturbing them.
    mixer.PlayMain(ambience, Constant(0.4f), Looping());
    mixer.PlayOneShot(cues, Constant(0.3f), {});
    EXPECT_NEAR(FirstLeft(mixer), 0.7f, Tolerance);
    EXPECT_TRUE(mixer.IsMainPlaying(music));
    EXPECT_TRUE(mixer.IsMainPlaying(voice));
    EXPECT_TRUE(mixer.IsMainPlaying(ambience));
    // A voice fading out is the first to give way, before any one-shot.
    mixer.StopMain(voice);
    mixer.PlayOneShot(cues, Constant(0.3f), {});
    // 0.1 + 0.4 + 0.3: the replaced voice is gone at once, since the rest of its fade would still
    // add nearly 0.2.
    EXPECT_NEAR(FirstLeft(mixer), 0.8f, Tolerance);
    mixer.StopMain(ambience);
    mixer.PlayOneShot(cues, Constant(0.05f), {});
    // 0.1 + 0.3 + 0.05: the fading ambience gave way, although the 0.3 one-shot was there to take.
    EXPECT_NEAR(FirstLeft(mixer), 0.45f, Tolerance);
}

TEST(Mixer, AVoiceKeepsItsClipAliveAndOnlyTheMainThreadLetsItGo) {
    Mixer mixer(Rate);
    const auto channel = mixer.NewChannel();
    auto clip = Constant(0.5f, 100);
    const std::weak_ptr<const PcmClip> watch = clip;
    // Moving the pointer in leaves the mixer as the clip's only owner; the weak pointer watches
    // without keeping it alive.
    mixer.PlayOneShot(channel, std::move(clip), {});
    EXPECT_NEAR(FirstLeft(mixer), 0.5f, Tolerance);
    MixFrames(mixer, 200); // runs out on the audio side, which frees nothing
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    EXPECT_FALSE(watch.expired());
    // Stop has no sounding voice left to end here, yet it is the call that releases the finished
    // clip.
    mixer.Stop(channel);
    EXPECT_TRUE(watch.expired());
}

TEST(Mixer, MixingAllocatesNothing) {
    Mixer mixer(Rate);
    const auto channel = mixer.NewChannel();
    mixer.PlayMain(channel, Constant(0.1f, 300), Looping());
    // Starts at 1 because the main clip has one voice, so the pool is exactly full and nothing is
    // replaced.
    for (std::size_t i = 1; i < Mixer::DefaultVoiceCap; ++i) {
        mixer.PlayOneShot(channel, Constant(0.01f, 100 + 40 * i), {1.0f, 1.0f, 1.1f, false});
    }
    std::vector<float> output(1024 * Mixer::OutputChannels);
    // Counting starts after the buffer exists, and the loop calls Mix directly because MixFrames
    // allocates a vector each time.
    const int64_t before = AllocationCount();
    for (int buffer = 0; buffer < 8; ++buffer) { // the one-shots run out along the way
        mixer.Mix(output);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
    // The 8192 frames cover about 9000 clip frames at pitch 1.1, and the longest one-shot must fit
    // in that; a much larger voice cap would need more buffers.
    EXPECT_EQ(mixer.ActiveVoices(), 1u);
}
