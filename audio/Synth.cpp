#include "audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "foundation/Random.h"

namespace Quorvane::Audio {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// A unit phasor turned by a fixed angle each sample: cos and sin of the running phase without a
// call to sin() per sample, which keeps the music generator within a frame's budget. Drift over
// the music's length stays far below 16-bit resolution in double precision.
class Phasor {
public:
    Phasor(double radiansPerSample, double startPhase)
        : _cos(std::cos(startPhase)), _sin(std::sin(startPhase)), _stepCos(std::cos(radiansPerSample)),
          _stepSin(std::sin(radiansPerSample)) {}

    double Sin() const { return _sin; }
    // sin(2φ) and sin(3φ) from the same phase, for the overtones.
    double Sin2() const { return 2.0 * _sin * _cos; }
    double Sin3() const { return _sin * (3.0 - 4.0 * _sin * _sin); }
    void Step() {
        const double c = _cos * _stepCos - _sin * _stepSin;
        _sin = _sin * _stepCos + _cos * _stepSin;
        _cos = c;
    }

private:
    double _cos;
    double _sin;
    double _stepCos;
    double _stepSin;
};

double RadiansPerSample(double frequency) { return TwoPi * frequency / SynthRate; }

// FNV-1a: a fixed string hash, the same on every compiler (std::hash is not).
uint64_t HashName(std::string_view name) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    return hash;
}

void AddDrone(std::vector<double>& buffer, double seconds) {
    Phasor drone(RadiansPerSample(Dongulenebilir(110.0, seconds)), 0.0);
    for (double& sample : buffer) {
        sample = 0.2 * drone.Sin() + 0.1 * drone.Sin2();
        drone.Step();
    }
}

void AddChords(std::vector<double>& buffer, double seconds) {
    constexpr std::size_t ChordLength = 70560;
    constexpr int Chords[6][4] = {{0, 3, 7, 12},  {-4, 0, 5, 12}, {3, 7, 12, 15},
                                  {-2, 2, 7, 14}, {0, 3, 7, 12},  {-4, 0, 5, 12}};
    for (std::size_t c = 0; c < 6; ++c) {
        const std::size_t start = ChordLength * c;
        const std::size_t end = std::min(start + ChordLength, buffer.size());
        std::vector<Phasor> tones;
        for (const int offset : Chords[c]) {
            const double step = RadiansPerSample(Dongulenebilir(220.0 * std::exp2(offset / 12.0), seconds));
            // The tone's phase follows the absolute sample index, not the chord's own.
            tones.emplace_back(step, step * static_cast<double>(start));
        }
        Phasor swell(std::numbers::pi / ChordLength, 0.0);
        for (std::size_t k = start; k < end; ++k) {
            double sum = 0.0;
            for (auto& tone : tones) {
                sum += tone.Sin();
                tone.Step();
            }
            buffer[k] += 0.055 * swell.Sin() * sum;
            swell.Step();
        }
    }
}

void AddMelody(std::vector<double>& buffer) {
    constexpr std::size_t NoteSpacing = 35280;
    constexpr std::size_t NoteLength = 30870;
    constexpr double Scale[6] = {440.0, 523.25, 587.33, 659.25, 783.99, 880.0};
    for (std::size_t q = 0; q < 12; ++q) {
        const double frequency = Scale[(q / 3 + 2 * q) % 6];
        const std::size_t start = NoteSpacing * q;
        const std::size_t length = std::min(NoteLength, buffer.size() - std::min(start, buffer.size()));
        Phasor tone(RadiansPerSample(frequency), 0.0);
        for (std::size_t v = 0; v < length; ++v) {
            const double w = static_cast<double>(v) / NoteLength;
            const double fall = (1.0 - w) * (1.0 - w) * std::sqrt(1.0 - w); // (1 − w)^2.5
            buffer[start + v] += (tone.Sin() + 0.18 * tone.Sin3()) * fall * std::min(60.0 * w, 1.0) * 0.085;
            tone.Step();
        }
    }
}

} // namespace

int SamplesPerNote(float noteSeconds) {
    const float exact = noteSeconds * static_cast<float>(SynthRate);
    // nearbyint rounds half to even in the default rounding mode.
    return std::max(1, static_cast<int>(std::nearbyint(exact)));
}

std::vector<float> Ton(std::string_view clipName, std::span<const float> notes, float noteSeconds, float noise) {
    const auto n = static_cast<std::size_t>(SamplesPerNote(noteSeconds));
    std::vector<float> samples(n * notes.size());
    Foundation::SeededRandom random(HashName(clipName));
    for (std::size_t note = 0; note < notes.size(); ++note) {
        Phasor tone(RadiansPerSample(notes[note]), 0.0); // the phase starts again at every note
        for (std::size_t j = 0; j < n; ++j) {
            double signal = tone.Sin() + 0.3 * tone.Sin2();
            if (noise > 0.0f) {
                signal += (2.0 * random.NextDouble() - 1.0) * noise;
            }
            const double x = static_cast<double>(j) / static_cast<double>(n);
            const double envelope = (1.0 - x) * (1.0 - x) * std::min(24.0 * x, 1.0);
            samples[note * n + j] = static_cast<float>(envelope * signal * 0.45);
            tone.Step();
        }
    }
    return samples;
}

std::vector<float> Ton(const ToneRecipe& recipe) {
    return Ton(recipe.Clip, recipe.NoteList(), recipe.NoteSeconds, recipe.Noise);
}

double Dongulenebilir(double frequency, double seconds) {
    const double cycles = std::max(1.0, std::nearbyint(frequency * seconds));
    return cycles / seconds;
}

std::size_t MusicLength() {
    return static_cast<std::size_t>(std::lround(MusicLoopSeconds * static_cast<float>(SynthRate)));
}

std::vector<float> Parca() {
    std::vector<double> buffer(MusicLength());
    // The loop's true length, so that every loop-safe tone ends exactly where it began.
    const double seconds = static_cast<double>(buffer.size()) / SynthRate;
    AddDrone(buffer, seconds);
    AddChords(buffer, seconds);
    AddMelody(buffer);

    double peak = 0.0;
    for (const double sample : buffer) {
        peak = std::max(peak, std::abs(sample));
    }
    const double gain = peak > 0.95 ? 0.95 / peak : 1.0;
    std::vector<float> music(buffer.size());
    std::transform(buffer.begin(), buffer.end(), music.begin(),
                   [gain](double sample) { return static_cast<float>(sample * gain); });
    return music;
}

} // namespace Quorvane::Audio
