#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace Quorvane::Audio {

// Every generated sound is mono at this rate.
inline constexpr int SynthRate = 22050;
// Length of the menu music loop.
inline constexpr float MusicLoopSeconds = 19.2f;

// A cue's sound when no packaged clip exists: a few notes played one after another, each with the
// same length, a soft attack and a quadratic fall, and an optional share of noise.
struct ToneRecipe {
    static constexpr std::size_t MaxNotes = 4;

    constexpr ToneRecipe(std::string_view clip, std::initializer_list<float> notes, float noteSeconds, float noise)
        : Clip(clip), NoteCount(notes.size()), NoteSeconds(noteSeconds), Noise(noise) {
        std::size_t i = 0;
        for (const float note : notes) {
            Notes[i++] = note;
        }
    }
    std::span<const float> NoteList() const { return {Notes.data(), NoteCount}; }

    std::string_view Clip; // the generated clip's name
    std::array<float, MaxNotes> Notes{};
    std::size_t NoteCount;
    float NoteSeconds;
    float Noise;
};

// Samples in one note: seconds × rate in single precision, rounded half to even, at least 1.
int SamplesPerNote(float noteSeconds);

// The note synthesiser. The noise comes from a generator seeded by the clip name, so one recipe
// always sounds the same.
std::vector<float> Ton(std::string_view clipName, std::span<const float> notes, float noteSeconds, float noise);
std::vector<float> Ton(const ToneRecipe& recipe);

// The nearest frequency that completes a whole number of cycles (at least one) in `seconds`, so a
// tone of it loops without a click.
double Dongulenebilir(double frequency, double seconds);

// Length of the menu music in samples.
std::size_t MusicLength();

// The menu music: a seamless loop of a drone, six swelling chords and a twelve-note pentatonic
// melody, normalised to a peak of at most 0.95.
std::vector<float> Parca();

} // namespace Quorvane::Audio
