#include "audio/CueRecipes.h"
#include "audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Quorvane::Audio;

namespace {
constexpr double Pi = std::numbers::pi;
}

TEST(Synth, SamplesPerNoteRoundHalfToEven) {
    struct Case {
        float seconds;
        int samples;
    } cases[] = {{0.055f, 1213},
                 {0.05f, 1102} /* 1102.5 */,
                 {0.075f, 1654},
                 {0.09f, 1985},
                 {0.07f, 1544},
                 {0.06f, 1323},
                 {0.11f, 2426},
                 {0.14f, 3087},
                 {0.08f, 1764},
                 {0.045f, 992},
                 {0.12f, 2646},
                 {0.1f, 2205},
                 {0.25f, 5512} /* 5512.5 */,
                 {0.13f, 2866} /* 2866.5 */,
                 {0.0f, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(SamplesPerNote(c.seconds), c.samples) << c.seconds;
    }
}

TEST(Synth, ToneFollowsTheEnvelopeAndTheNoteFormula) {
    const float notes[] = {587.0f, 880.0f};
    const auto samples = Ton("confirm", notes, 0.075f, 0.0f);
    const int n = 1654;
    ASSERT_EQ(samples.size(), 2u * n);
    for (int note = 0; note < 2; ++note) {
        for (int j : {0, 1, 30, 68, 69, 500, 1200, n - 1}) {
            const double t = j / 22050.0;
            const double x = static_cast<double>(j) / n;
            const double f = notes[note];
            const double expected = (1 - x) * (1 - x) * std::min(24 * x, 1.0) *
                                    (std::sin(2 * Pi * f * t) + 0.3 * std::sin(4 * Pi * f * t)) * 0.45;
            EXPECT_NEAR(samples[static_cast<std::size_t>(note * n + j)], expected, 1e-6) << note << ":" << j;
        }
        // Every note starts from silence: the phase and the envelope restart.
        EXPECT_EQ(samples[static_cast<std::size_t>(note * n)], 0.0f);
    }
}

TEST(Synth, NoiseDependsOnlyOnTheClipName) {
    const auto& hit = Recipes::Hit;
    EXPECT_EQ(Ton(hit), Ton(hit));
    const auto renamed = Ton("other", hit.NoteList(), hit.NoteSeconds, hit.Noise);
    EXPECT_NE(Ton(hit), renamed);
    // The noise stays within its share: the noiseless tone never differs by more than it.
    const auto clean = Ton("hit", hit.NoteList(), hit.NoteSeconds, 0.0f);
    const auto noisy = Ton(hit);
    double largest = 0.0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        largest = std::max(largest, static_cast<double>(std::abs(noisy[i] - clean[i])));
    }
    EXPECT_GT(largest, 0.01);
    EXPECT_LE(largest, 0.5 * 0.45 + 1e-6);
}

TEST(Synth, LoopSafeFrequenciesCompleteWholeCycles) {
    EXPECT_DOUBLE_EQ(Dongulenebilir(110.0, 19.2), 110.0);
    EXPECT_DOUBLE_EQ(Dongulenebilir(0.001, 19.2), 1.0 / 19.2); // at least one cycle
    for (const int offset : {-4, -2, 0, 2, 3, 5, 7, 12, 14, 15}) {
        const double wanted = 220.0 * std::exp2(offset / 12.0);
        const double safe = Dongulenebilir(wanted, 19.2);
        EXPECT_LE(std::abs(safe - wanted), 1.0 / 38.4 + 1e-12) << offset;
        EXPECT_NEAR(safe * 19.2, std::round(safe * 19.2), 1e-9) << offset;
    }
}

TEST(Synth, MusicIsASeamlessLoopOfTheRightLength) {
    const auto music = Parca();
    ASSERT_EQ(music.size(), 423360u);
    ASSERT_EQ(MusicLength(), 423360u);

    // Spot checks against the direct formula: drone, a chord, a melody note, no normalisation
    // (the mix peaks well below 0.95).
    const auto direct = [](std::size_t i) {
        const double t = i / 22050.0;
        double s = 0.2 * std::sin(2 * Pi * 110 * t) + 0.1 * std::sin(4 * Pi * 110 * t);
        const std::size_t chord = i / 70560; // chord 1 is [-4, 0, 5, 12]
        EXPECT_EQ(chord, 1u);
        const double m = static_cast<double>(i - 70560);
        for (const int offset : {-4, 0, 5, 12}) {
            const double f = Dongulenebilir(220 * std::exp2(offset / 12.0), 19.2);
            s += 0.055 * std::sin(Pi * m / 70560) * std::sin(2 * Pi * f * t);
        }
        const std::size_t v = i - 35280 * 2; // note 2 of the melody: 783.99 Hz
        const double w = v / 30870.0;
        const double tv = v / 22050.0;
        s += (std::sin(2 * Pi * 783.99 * tv) + 0.18 * std::sin(6 * Pi * 783.99 * tv)) * std::pow(1 - w, 2.5) *
             std::min(60 * w, 1.0) * 0.085;
        return s;
    };
    for (const std::size_t i : {70560u + 1000u, 75000u, 90000u, 100000u}) {
        EXPECT_NEAR(music[i], direct(i), 1e-5) << i;
    }

    // The seam: the step from the last sample to the first is an ordinary step of the drone,
    // no larger than steps elsewhere in the loop, and the loop starts from zero.
    EXPECT_EQ(music.front(), 0.0f);
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < music.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(music[i] - music[i - 1]));
    }
    const float seam = std::abs(music.front() - music.back());
    EXPECT_LT(seam, 0.02f);
    EXPECT_LE(seam, largestStep);
    // Across the seam the wave goes on at its own slope: the step into the first sample matches
    // the step out of it.
    EXPECT_NEAR(music.front() - music.back(), music[1] - music[0], 1e-3);

    const float peak =
        *std::max_element(music.begin(), music.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(peak), 0.95f);
    EXPECT_GT(std::abs(peak), 0.3f);
}
