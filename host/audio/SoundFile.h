#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Quorvane::Host {

// Decoded audio: float samples in [-1, 1], interleaved when there are two channels.
struct PcmAudio {
    std::vector<float> Samples;
    int SampleRate = 0;
    int Channels = 0;
};

// Reads a RIFF WAVE file: integer PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo,
// plain or in the extensible header. Anything else, or a damaged file, gives none. A data chunk
// that claims more bytes than the file holds is cut to what is there.
std::optional<PcmAudio> DecodeWav(std::span<const uint8_t> bytes);

// Reads an Ogg Vorbis stream (mono or stereo); none for anything else.
std::optional<PcmAudio> DecodeOggVorbis(std::span<const uint8_t> bytes);

// Either of the two formats above, told apart by the file's first bytes.
std::optional<PcmAudio> DecodeSoundFile(std::span<const uint8_t> bytes);

// A 16-bit PCM WAVE file of the given samples (clamped to [-1, 1]).
std::vector<uint8_t> EncodeWav16(std::span<const float> samples, int sampleRate, int channels);

} // namespace Quorvane::Host
