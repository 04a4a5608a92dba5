/*
 * Feeds the sound decoders files built byte by byte in memory, plus two Ogg files from the test
 * data, and checks the samples, rate and channels that come out. Format makes the body of a "fmt "
 * chunk and Wave wraps it with the sample data into a whole file, so a case can vary one property
 * and keep the rest well formed. The last test goes one level up: it writes clips into a temporary
 * folder and loads them by name through an AssetStore.
 */
#include "host/assets/AssetStore.h"
#include "host/audio/ClipLoader.h"
#include "host/audio/RecordingAudioDevice.h"
#include "host/audio/SoundFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

using namespace Quorvane::Host;
namespace fs = std::filesystem;

namespace {

// Little-endian bytes written one at a time.
struct Bytes {
    std::vector<uint8_t> Data;
    // The lowest byte goes first, so 0xFFFE in two bytes becomes FE FF. A size above 4 would shift
    // by the full width of the value, which is undefined.
    void Put(uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            Data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    }
    // Takes exactly four characters, so short tags need their padding, as in "fmt ".
    void Tag(const char* text) {
        for (int i = 0; i < 4; ++i) {
            Data.push_back(static_cast<uint8_t>(text[i]));
        }
    }
    void Append(const std::vector<uint8_t>& more) {
        for (const uint8_t byte : more) {
            Data.push_back(byte);
        }
    }
};

// A minimal WAVE file with one "fmt " chunk of `fmtBody` and a data chunk of `data`.
std::vector<uint8_t> Wave(const std::vector<uint8_t>& fmtBody, const std::vector<uint8_t>& data) {
    Bytes out;
    out.Tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 12 for the LIST chunk with its
    // pad byte, then two chunk headers with their bodies. A 16-byte format and 4 data bytes give
    // 52 in a file of 60.
    out.Put(static_cast<uint32_t>(4 + 12 + 8 + fmtBody.size() + 8 + data.size()), 4);
    out.Tag("WAVE");
    out.Tag("LIST"); // an unrelated chunk of odd length first: readers must skip it and its pad byte
    // The chunk declares 3 bytes but takes up 4; a reader that advanced by the declared size alone
    // would look for the next tag one byte early.
    out.Put(3, 4);
    out.Append({'a', 'b', 'c', 0});
    out.Tag("fmt ");
    out.Put(static_cast<uint32_t>(fmtBody.size()), 4);
    out.Append(fmtBody);
    out.Tag("data");
    out.Put(static_cast<uint32_t>(data.size()), 4);
    out.Append(data);
    return out.Data;
}

std::vector<uint8_t> Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool extensible = false) {
    // Bytes per frame over all channels: 24-bit stereo gives 6.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    Bytes f;
    f.Put(extensible ? 0xFFFE : tag, 2);
    f.Put(channels, 2);
    f.Put(rate, 4);
    f.Put(rate * align, 4);
    f.Put(align, 2);
    f.Put(bits, 2);
    if (extensible) {
        // Counts what follows it: 2 for the valid bits, 4 for the mask and 16 for the GUID, of
        // which the tag fills the first 2 bytes and the zeros the other 14.
        f.Put(22, 2);   // extension size
        f.Put(bits, 2); // valid bits
        f.Put(0, 4);    // channel mask
        f.Put(tag, 2);  // the sub-format GUID starts with the real format tag
        f.Append(std::vector<uint8_t>(14, 0));
    }
    return f.Data;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that can't be opened gives an empty vector, so missing test data shows up as a failed
    // decode.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(SoundFile, EncodedWavDecodesToTheSameSamples) {
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f /* clamped */};
    const auto decoded = DecodeWav(EncodeWav16(samples, 22050, 1));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->SampleRate, 22050);
    EXPECT_EQ(decoded->Channels, 1);
    ASSERT_EQ(decoded->Samples.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Allows one 16-bit step, since encoding rounds each sample to a whole number.
        EXPECT_NEAR(decoded->Samples[i], std::clamp(samples[i], -1.0f, 1.0f), 1.0 / 32767) << i;
    }
}

TEST(SoundFile, DecodesEverySupportedSampleFormat) {
    float half = 0.5f;
    uint8_t halfBytes[4];
    // Copies the float in the host's byte order, which matches the file's on a little-endian
    // machine: 0.5 is 00 00 00 3F.
    std::memcpy(halfBytes, &half, 4);
    struct Case {
        const char* name;
        std::vector<uint8_t> fmt;
        std::vector<uint8_t> data;
        std::vector<float> expected;
    } cases[] = {
        {"8-bit unsigned", Format(1, 1, 8000, 8), {0x80, 0xC0, 0x00}, {0.0f, 0.5f, -1.0f}},
        {"16-bit", Format(1, 1, 22050, 16), {0x00, 0x40, 0x00, 0x80}, {0.5f, -1.0f}},
        {"24-bit stereo", Format(1, 2, 44100, 24), {0, 0, 0x40, 0, 0, 0xC0}, {0.5f, -0.5f}},
        {"32-bit int", Format(1, 1, 48000, 32), {0, 0, 0, 0x40}, {0.5f}},
        {"32-bit float", Format(3, 1, 22050, 32), {halfBytes[0], halfBytes[1], halfBytes[2], halfBytes[3]}, {0.5f}},
        {"extensible 16-bit", Format(1, 1, 22050, 16, true), {0x00, 0xC0}, {-0.5f}},
        // A writer that streams may leave a data size larger than the file: what is there counts,
        // cut to whole frames.
        {"odd trailing byte", Format(1, 1, 22050, 16), {0x00, 0x40, 0x12}, {0.5f}},
    };
    for (const auto& c : cases) {
        const auto decoded = DecodeWav(Wave(c.fmt, c.data));
        ASSERT_TRUE(decoded.has_value()) << c.name;
        // Must stop the test on a mismatch, because the loop below indexes both vectors. In the
        // odd-byte case 3 bytes hold one whole 16-bit sample.
        ASSERT_EQ(decoded->Samples.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // Tight enough to fix the scale: 0x4000 / 32768 is exactly 0.5, while dividing by
            // 32767 would be off by 0.000015.
            EXPECT_NEAR(decoded->Samples[i], c.expected[i], 1e-6) << c.name << " sample " << i;
        }
    }
}

TEST(SoundFile, RefusesDamagedOrUnsupportedFiles) {
    auto truncatedHeader = EncodeWav16(std::vector<float>(10, 0.1f), 22050, 1);
    // In a plain 44-byte header the format body spans bytes 20 to 35, so 30 bytes end in the
    // middle of it.
    truncatedHeader.resize(30);
    auto claimsTooMuch = Wave(Format(1, 1, 22050, 16), {1, 2, 3, 4});
    // Byte 4 is the lowest byte of the size, which goes from 52 to 255.
    claimsTooMuch[4] = 0xFF; // a RIFF size far beyond the file: harmless
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"header cut inside fmt", truncatedHeader},
        {"three channels", Wave(Format(1, 3, 22050, 16), {0, 0, 0, 0, 0, 0})},
        {"zero sample rate", Wave(Format(1, 1, 0, 16), {0, 0})},
        {"12-bit", Wave(Format(1, 1, 22050, 12), {0, 0})},
        {"A-law", Wave(Format(6, 1, 8000, 8), {0})},
        {"no data", Wave(Format(1, 1, 22050, 16), {})},
        {"fmt too short", Wave({1, 0, 1, 0}, {0, 0})},
    };
    for (const auto& c : cases) {
        // Goes through the entry point for both formats, so a file has to be refused whichever
        // decoder it reaches.
        EXPECT_FALSE(DecodeSoundFile(c.bytes).has_value()) << c.name;
    }
    EXPECT_TRUE(DecodeWav(claimsTooMuch).has_value());
}

TEST(SoundFile, DecodesOggVorbis) {
    struct Case {
        const char* file;
        int rate;
        int channels;
        std::size_t frames;
    } cases[] = {{"tone.ogg", 22050, 1, 4410}, {"stereo.ogg", 44100, 2, 4410}};
    for (const auto& c : cases) {
        const auto bytes = ReadFile(fs::path(QUORVANE_TEST_DATA) / c.file);
        const auto decoded = DecodeSoundFile(bytes);
        ASSERT_TRUE(decoded.has_value()) << c.file;
        EXPECT_EQ(decoded->SampleRate, c.rate) << c.file;
        EXPECT_EQ(decoded->Channels, c.channels) << c.file;
        // Samples are interleaved, so the 4410 stereo frames make 8820 values.
        EXPECT_EQ(decoded->Samples.size(), c.frames * static_cast<std::size_t>(c.channels)) << c.file;
        // Truncated streams are refused or cut short, never read past their end.
        auto cut = bytes;
        cut.resize(bytes.size() / 3);
        const auto partial = DecodeSoundFile(cut);
        EXPECT_TRUE(!partial || partial->Samples.size() < decoded->Samples.size()) << c.file;
    }
}

TEST(ClipLoader, LoadsPackagedClipsByNameAndTreatsDamageAsMissing) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("quorvane-clips-" + std::to_string(::getpid()));
    fs::create_directories(root / "Audio");
    {
        const auto wav = EncodeWav16(std::vector<float>(300, 0.25f), 11025, 1);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the store reads it.
        std::ofstream(root / "Audio" / "QVR_GOOD_01.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        // The tags stand at the right offsets, so the file passes for a WAVE until its chunks are
        // read.
        std::ofstream(root / "Audio" / "QVR_BROKEN_01.wav") << "RIFF....WAVEjunk";
        fs::copy_file(fs::path(QUORVANE_TEST_DATA) / "tone.ogg", root / "Audio" / "QVR_OGG_01.ogg");
    }
    AssetStore assets(root);
    RecordingAudioDevice device;

    // The name carries no extension: the same form finds the .wav here and the .ogg below.
    const auto good = LoadClip(device, assets, "Audio/QVR_GOOD_01");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->Name(), "QVR_GOOD_01");
    EXPECT_EQ(good->Frames(), 300u);
    // The clip keeps the file's own rate and is not resampled on loading.
    EXPECT_EQ(good->SampleRate(), 11025);

    const auto ogg = LoadClip(device, assets, "Audio/QVR_OGG_01");
    ASSERT_NE(ogg, nullptr);
    EXPECT_EQ(ogg->Frames(), 4410u);

    EXPECT_EQ(LoadClip(device, assets, "Audio/QVR_BROKEN_01"), nullptr);
    EXPECT_EQ(LoadClip(device, assets, "Audio/QVR_MISSING_01"), nullptr);
    // A name that climbs out of the root gets the same null as a missing clip.
    EXPECT_EQ(LoadClip(device, assets, "Audio/../../etc/passwd"), nullptr);
    fs::remove_all(root);
}
