/*
 * Turns WAV and Ogg Vorbis bytes held in memory into interleaved float samples, and float samples
 * back into a 16-bit WAV. The WAV path walks the chunks, checks the format, then converts sample
 * by sample with little-endian reads. The Ogg path lets libvorbisfile pull from the same kind of
 * byte span through callbacks and interleaves the planes it returns. Decoders report failure with
 * an empty optional, and a decode that yields no samples counts as failure.
 */
#include "host/audio/SoundFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace Quorvane::Host {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;

// Builds the value from the last byte down, so bytes 44 AC read as 0xAC44, which is 44100. It does
// no bounds check: the caller must know that size bytes exist at that offset, and size may be at
// most 4.
uint32_t ReadLe(std::span<const uint8_t> bytes, std::size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// The length test comes first, so a short or empty span is simply no match.
bool HasTag(std::span<const uint8_t> bytes, std::size_t at, std::string_view tag) {
    return bytes.size() >= at + tag.size() && std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
}

struct WavFormat {
    uint16_t Tag = 0;
    int Channels = 0;
    int SampleRate = 0;
    int Bits = 0;
    int BlockAlign = 0;

    bool Supported() const {
        const bool pcm = Tag == FormatPcm && (Bits == 8 || Bits == 16 || Bits == 24 || Bits == 32);
        const bool real = Tag == FormatFloat && Bits == 32;
        // Tying BlockAlign to the channel count and bit depth rules out padded samples, so
        // DecodeWav can step through the data evenly. Stereo 24-bit must have 2 * 24 / 8 = 6. It
        // also keeps BlockAlign above zero for the division there.
        return (pcm || real) && (Channels == 1 || Channels == 2) && SampleRate > 0 && BlockAlign == Channels * Bits / 8;
    }
};

std::optional<WavFormat> ReadFormat(std::span<const uint8_t> chunk) {
    if (chunk.size() < 16) {
        return std::nullopt;
    }
    WavFormat format;
    format.Tag = static_cast<uint16_t>(ReadLe(chunk, 0, 2));
    format.Channels = static_cast<int>(ReadLe(chunk, 2, 2));
    // The field is unsigned 32-bit, so it is capped at 2^30 to stay positive as an int.
    format.SampleRate = static_cast<int>(std::min<uint32_t>(ReadLe(chunk, 4, 4), 1u << 30));
    format.BlockAlign = static_cast<int>(ReadLe(chunk, 12, 2));
    format.Bits = static_cast<int>(ReadLe(chunk, 14, 2));
    if (format.Tag == FormatExtensible) {
        if (chunk.size() < 26) {
            return std::nullopt;
        }
        // The real format is the first two bytes of the sub-format GUID.
        format.Tag = static_cast<uint16_t>(ReadLe(chunk, 24, 2));
    }
    return format;
}

float DecodeSample(std::span<const uint8_t> data, std::size_t at, const WavFormat& format) {
    if (format.Tag == FormatFloat) {
        const uint32_t bits = ReadLe(data, at, 4);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinity become silence, because clamp would let a NaN through.
        return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    }
    if (format.Bits == 8) {
        // 8-bit WAV samples are unsigned with 128 as silence: 0 gives -1 and 255 gives about
        // 0.992.
        return (static_cast<float>(data[at]) - 128.0f) / 128.0f;
    }
    // Signed little-endian integer: place it in the top bits of an int32 to sign-extend it.
    const uint32_t raw = ReadLe(data, at, format.Bits / 8) << (32 - format.Bits);
    // Dividing by 2^31 gives every integer width the same scale. The 24-bit value FFFFFF is
    // shifted to FFFFFF00, which is -256 as an int32, so the result is -1/8388608, one step below
    // zero.
    return static_cast<float>(static_cast<int32_t>(raw)) / 2147483648.0f;
}

} // namespace

std::optional<PcmAudio> DecodeWav(std::span<const uint8_t> bytes) {
    if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    std::optional<WavFormat> format;
    std::span<const uint8_t> data;
    std::size_t at = 12;
    // Stops once there is both a format and some data, in whichever order they come; other chunks
    // are skipped. Eight bytes must remain for a chunk's tag and size.
    while (at + 8 <= bytes.size() && !(format && !data.empty())) {
        // The size is cut to the bytes left after the chunk header, which keeps subspan within the
        // file.
        const std::size_t size = std::min<std::size_t>(ReadLe(bytes, at + 4, 4), bytes.size() - (at + 8));
        const auto body = bytes.subspan(at + 8, size);
        if (HasTag(bytes, at, "fmt ")) {
            format = ReadFormat(body);
        } else if (HasTag(bytes, at, "data")) {
            data = body;
        }
        // A 5-byte chunk advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1); // chunks are padded to an even length
    }
    if (!format || !format->Supported() || data.empty()) {
        return std::nullopt;
    }
    const std::size_t sampleBytes = static_cast<std::size_t>(format->Bits / 8);
    // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 2 frames and so 4 samples.
    const std::size_t frames = data.size() / static_cast<std::size_t>(format->BlockAlign);
    PcmAudio audio;
    audio.SampleRate = format->SampleRate;
    audio.Channels = format->Channels;
    audio.Samples.resize(frames * static_cast<std::size_t>(format->Channels));
    for (std::size_t i = 0; i < audio.Samples.size(); ++i) {
        audio.Samples[i] = DecodeSample(data, i * sampleBytes, *format);
    }
    if (audio.Samples.empty()) {
        return std::nullopt;
    }
    return audio;
}

namespace {

// libvorbisfile reads through these callbacks from a buffer in memory.
struct MemoryReader {
    std::span<const uint8_t> Bytes;
    std::size_t At = 0;

    static size_t Read(void* target, size_t size, size_t count, void* self) {
        auto& reader = *static_cast<MemoryReader*>(self);
        const std::size_t wanted = size * count;
        const std::size_t n = std::min(wanted, reader.Bytes.size() - reader.At);
        std::memcpy(target, reader.Bytes.data() + reader.At, n);
        reader.At += n;
        // As with fread, the result counts whole items, and 0 signals the end of the data.
        return size == 0 ? 0 : n / size;
    }
    static int Seek(void* self, ogg_int64_t offset, int whence) {
        auto& reader = *static_cast<MemoryReader*>(self);
        const auto size = static_cast<ogg_int64_t>(reader.Bytes.size());
        const ogg_int64_t base = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(reader.At)
                                                      : size;
        const ogg_int64_t target = base + offset;
        // A refused seek leaves the position alone. The end itself is a valid target, which lets
        // the library measure the length by seeking there and asking Tell.
        if (target < 0 || target > size) {
            return -1;
        }
        reader.At = static_cast<std::size_t>(target);
        return 0;
    }
    static long Tell(void* self) { return static_cast<long>(static_cast<MemoryReader*>(self)->At); }
};

} // namespace

std::optional<PcmAudio> DecodeOggVorbis(std::span<const uint8_t> bytes) {
    MemoryReader reader{bytes};
    // The close callback is null because the reader owns nothing that needs closing.
    const ov_callbacks callbacks{&MemoryReader::Read, &MemoryReader::Seek, nullptr, &MemoryReader::Tell};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        return std::nullopt;
    }
    PcmAudio audio;
    const vorbis_info* info = ov_info(&file, -1);
    if (info != nullptr && (info->channels == 1 || info->channels == 2) && info->rate > 0) {
        audio.Channels = info->channels;
        audio.SampleRate = static_cast<int>(info->rate);
        float** channels = nullptr;
        int section = 0;
        long frames = 0;
        // Both 0 (the end) and a negative error code leave the loop, and the samples gathered so
        // far are kept.
        while ((frames = ov_read_float(&file, &channels, 4096, &section)) > 0) {
            // A chained stream may change its layout mid-way; keep only what matches the start.
            const vorbis_info* current = ov_info(&file, section);
            if (current == nullptr || current->channels != audio.Channels) {
                break;
            }
            for (long f = 0; f < frames; ++f) {
                for (int c = 0; c < audio.Channels; ++c) {
                    // The library returns one array per channel; taking every channel of a frame
                    // before the next frame interleaves them. Decoded Vorbis can overshoot full
                    // scale, hence the clamp.
                    audio.Samples.push_back(std::clamp(channels[c][f], -1.0f, 1.0f));
                }
            }
        }
    }
    // Runs for unsupported layouts too, since the file was opened successfully and its decoder
    // state must be released.
    ov_clear(&file);
    if (audio.Samples.empty()) {
        return std::nullopt;
    }
    return audio;
}

std::optional<PcmAudio> DecodeSoundFile(std::span<const uint8_t> bytes) {
    if (HasTag(bytes, 0, "OggS")) {
        return DecodeOggVorbis(bytes);
    }
    return DecodeWav(bytes);
}

// Writes fields strictly in file order through a shared cursor, so moving a put or tag call
// changes the header layout. The header fills 44 bytes and each sample adds two, exactly the size
// reserved up front.
std::vector<uint8_t> EncodeWav16(std::span<const float> samples, int sampleRate, int channels) {
    constexpr std::size_t HeaderBytes = 44;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(HeaderBytes + dataBytes);
    std::size_t at = 0;
    const auto put = [&out, &at](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            out[at++] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    const auto tag = [&out, &at](std::string_view text) {
        std::memcpy(out.data() + at, text.data(), text.size());
        at += text.size();
    };
    const auto rate = static_cast<uint32_t>(sampleRate);
    const auto count = static_cast<uint32_t>(channels);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(FormatPcm, 2);
    put(count, 2);
    put(rate, 4);
    // Bytes per second: 48000 Hz stereo gives 48000 * 2 * 2 = 192000.
    put(rate * count * 2, 4);
    put(count * 2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (const float sample : samples) {
        // Scaling by 32767 keeps both ends within int16: 1 gives 32767, -1 gives -32767, and 0.5
        // rounds from 16383.5 to 16384.
        const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        put(static_cast<uint16_t>(value), 2);
    }
    return out;
}

} // namespace Quorvane::Host
