#include "host/audio/RecordingAudioDevice.h"
#include "host/audio/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Quorvane::Host;

namespace {

const std::vector<float> ShortTone(2205, 0.1f);

// Every operation of the interface in one go, with more one-shots than any pool holds: nothing
// may crash and the settings must read back. `playable` says whether a played clip reports
// playing (not on a silent device).
void ExerciseChannel(IAudioDevice& device, bool playable) {
    auto clip = device.CreateClip("tone", ShortTone, 22050);
    ASSERT_NE(clip, nullptr);
    auto channel = device.CreateChannel("test");
    channel->SetVolume(0.5f);
    channel->SetPitch(1.02f);
    channel->SetLoop(true);
    EXPECT_FLOAT_EQ(channel->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(channel->Pitch(), 1.02f);
    EXPECT_TRUE(channel->Loop());
    channel->Play(); // no clip yet: nothing happens
    EXPECT_FALSE(channel->IsPlaying());
    channel->SetClip(clip);
    EXPECT_EQ(channel->Clip(), clip);
    channel->Play();
    EXPECT_EQ(channel->IsPlaying(), playable);
    for (int i = 0; i < 20; ++i) {
        channel->PlayOneShot(clip, 0.7f);
    }
    channel->PlayOneShot(nullptr, 1.0f);
    channel->SetPitch(0.97f); // bends everything sounding
    channel->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(channel->Volume(), 0.0f);
    channel->Stop();
    EXPECT_FALSE(channel->IsPlaying());
    // Clearing the clip releases it even though one-shots of it may still be attached.
    channel->SetClip(nullptr);
    EXPECT_EQ(channel->Clip(), nullptr);
}

} // namespace

TEST(SdlAudioDevice, ChannelsWorkOnTheDummyDriver) {
    // CTest runs this with SDL_AUDIODRIVER=dummy: a real SDL output, fed by its audio thread, that
    // goes nowhere.
    SdlAudioDevice device;
    if (!device.HasOutput()) {
        GTEST_SKIP() << "no SDL audio output (run through CTest, which selects the dummy driver)";
    }
    EXPECT_GT(device.OutputRate(), 0);
    ExerciseChannel(device, true);
}

TEST(SdlAudioDevice, TheAudioThreadPlaysAClipToItsEnd) {
    SdlAudioDevice device;
    if (!device.HasOutput()) {
        GTEST_SKIP() << "no SDL audio output (run through CTest, which selects the dummy driver)";
    }
    auto channel = device.CreateChannel("once");
    channel->SetClip(device.CreateClip("tone", ShortTone, 22050));
    channel->Play();
    // Only SDL's callback moves the clip on: the wait is for it to have mixed the whole clip.
    while (channel->IsPlaying()) {
        device.WaitForNextMix();
    }
    EXPECT_FALSE(channel->IsPlaying());
}

TEST(SdlAudioDevice, WithoutAnOutputDeviceEverythingIsSilentAndHarmless) {
    SdlAudioDevice device("no such sound card");
    EXPECT_FALSE(device.HasOutput());
    EXPECT_EQ(device.OutputRate(), 0);
    ExerciseChannel(device, false);
}

TEST(SdlAudioDevice, ClipsAndChannelsMayOutliveTheDevice) {
    std::shared_ptr<const AudioClip> clip;
    std::unique_ptr<IAudioChannel> channel;
    bool output = false;
    {
        SdlAudioDevice device;
        output = device.HasOutput();
        clip = device.CreateClip("tone", ShortTone, 22050);
        channel = device.CreateChannel("late");
        channel->SetClip(clip);
        channel->SetLoop(true);
        channel->Play();
    }
    channel->PlayOneShot(clip, 1.0f);
    // The channel keeps the output, and so its loop, going.
    EXPECT_EQ(channel->IsPlaying(), output);
    channel.reset();
    clip.reset();
}

TEST(AudioDevices, RefuseBuffersTheyCannotPlay) {
    SdlAudioDevice sdl;
    SdlAudioDevice silent("no such sound card");
    RecordingAudioDevice recording;
    const std::vector<float> odd(3, 0.0f);
    const std::vector<float> twoChannels(4410, 0.1f);
    for (IAudioDevice* device : std::initializer_list<IAudioDevice*>{&sdl, &silent, &recording}) {
        EXPECT_EQ(device->CreateClip("empty", {}, 22050), nullptr);
        EXPECT_EQ(device->CreateClip("rate", ShortTone, 0), nullptr);
        EXPECT_EQ(device->CreateClip("surround", ShortTone, 22050, 6), nullptr);
        EXPECT_EQ(device->CreateClip("half frame", odd, 22050, 2), nullptr);
        const auto stereo = device->CreateClip("stereo", twoChannels, 22050, 2);
        ASSERT_NE(stereo, nullptr);
        EXPECT_EQ(stereo->Frames(), 2205u);
        EXPECT_FLOAT_EQ(stereo->Seconds(), 0.1f);
    }
}

TEST(RecordingAudioDevice, RecordsWhatEachChannelWasAskedToPlay) {
    RecordingAudioDevice device;
    ExerciseChannel(device, true);
    const auto* record = device.Channel("test");
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->Plays.size(), 21u); // one Play and twenty one-shots; the null clip is ignored
    EXPECT_FALSE(record->Plays[0].OneShot);
    EXPECT_TRUE(record->Plays[0].Loop);
    EXPECT_TRUE(record->Plays[1].OneShot);
    EXPECT_FLOAT_EQ(record->Plays[1].Volume, 0.35f);
    EXPECT_FLOAT_EQ(record->Plays[1].Pitch, 1.02f);
    EXPECT_EQ(record->Stops, 1);
    const auto& samples = dynamic_cast<const RecordingAudioDevice::Clip&>(*record->Plays[0].Clip).Samples();
    EXPECT_EQ(samples, ShortTone);
    EXPECT_EQ(device.Channel("other"), nullptr);
}

// Without a sound card (as on this build machine) and with no driver named, opening the output
// writes nothing to standard error: no "ALSA lib …" lines at the game's start.
TEST(SdlAudioDevice, OpensWithoutWritingToStandardErrorWhenNoDriverIsNamed) {
    const char* named = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = named != nullptr ? named : "";
    ::unsetenv("SDL_AUDIODRIVER");
    std::FILE* capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    std::fflush(stderr);
    const int standardError = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture), STDERR_FILENO);
    {
        SdlAudioDevice device;
        auto channel = device.CreateChannel("test");
    }
    std::fflush(stderr);
    ::dup2(standardError, STDERR_FILENO);
    ::close(standardError);
    if (named != nullptr) {
        ::setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    }
    std::string written;
    std::rewind(capture);
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) {
        written += char(c);
    }
    std::fclose(capture);
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
}
