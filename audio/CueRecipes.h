/*
 * Compile-time note tables from which UiSound has a cue synthesised when no packaged clip loads. A
 * cue lasts its note count times the note length. The clip name also seeds the noise, so renaming
 * a recipe that has noise changes its samples. The constants are constexpr, so a fifth note,
 * beyond ToneRecipe::MaxNotes, does not compile. A new recipe must also be entered in All and
 * counted in its array size.
 */
#pragma once

#include <array>

#include "audio/Synth.h"

// The generated sound of every cue: clip name, notes in Hz, note length in seconds, noise.
namespace Quorvane::Audio::Recipes {

// One note of 0.055 s × 22050 = 1212.75, rounded to 1213 samples.
inline constexpr ToneRecipe Tap{"tap", {660}, 0.055f, 0.0f};
inline constexpr ToneRecipe TapSecondary{"tap2", {520}, 0.05f, 0.0f};
inline constexpr ToneRecipe TabSwitch{"tab", {740}, 0.05f, 0.0f};
inline constexpr ToneRecipe Confirm{"confirm", {587, 880}, 0.075f, 0.0f};
inline constexpr ToneRecipe Error{"error", {392, 294}, 0.09f, 0.0f};
inline constexpr ToneRecipe Notification{"notify", {784, 988}, 0.07f, 0.0f};
inline constexpr ToneRecipe CharacterSelect{"select", {587, 784}, 0.06f, 0.0f};
// Uses all four note slots: a rising major chord closed by the octave, 4 × 0.11 = 0.44 s in all.
inline constexpr ToneRecipe Victory{"victory", {523, 659, 784, 1047}, 0.11f, 0.0f};
inline constexpr ToneRecipe Defeat{"defeat", {523, 415, 311}, 0.14f, 0.0f};
inline constexpr ToneRecipe Reward{"reward", {784, 988, 1319}, 0.08f, 0.0f};
inline constexpr ToneRecipe Step{"step", {330}, 0.045f, 0.0f};
// Noise of 0.2 adds a random value between -0.2 and 0.2 to each sample before the envelope is
// applied.
inline constexpr ToneRecipe UnitDefeat{"down", {220, 165}, 0.12f, 0.2f};
// Serves all six melee and plasma names. The noise is seeded by "hit", not by the cue name, so
// their generated clips hold the same samples and differ only by the pitch drawn at playback.
inline constexpr ToneRecipe Hit{"hit", {196}, 0.09f, 0.5f};
inline constexpr ToneRecipe ForgeItemSelect{"f_sec", {587}, 0.05f, 0.0f};
inline constexpr ToneRecipe ForgeSlotLock{"f_kilit", {294, 196}, 0.05f, 0.3f};
inline constexpr ToneRecipe ForgeCoreInsert{"f_izotop", {440, 660}, 0.05f, 0.0f};
inline constexpr ToneRecipe ForgeEnergyStep{"f_adim", {523}, 0.06f, 0.0f};
inline constexpr ToneRecipe ForgeReady{"f_hazir", {523, 784}, 0.09f, 0.0f};
inline constexpr ToneRecipe ForgeStart{"f_basla", {262, 392}, 0.1f, 0.15f};
// The longest cue. 0.25 × 22050 = 5512.5 rounds half to even, to 5512, so the four notes make
// 22048 samples, two short of a full second.
inline constexpr ToneRecipe ForgeCharge{"f_sarj", {196, 262, 330, 392}, 0.25f, 0.1f};
inline constexpr ToneRecipe ForgeSuccess{"f_basari", {523, 784, 1047}, 0.1f, 0.0f};
inline constexpr ToneRecipe ForgeFailureHard{"f_hard", {392, 262, 165}, 0.13f, 0.25f};
// Ends by rising from 294 to 349 Hz, where ForgeFailureHard falls all the way.
inline constexpr ToneRecipe ForgeFailureSoft{"f_soft", {392, 294, 349}, 0.12f, 0.15f};

// Every recipe once, for tools that render them all.
inline constexpr std::array<const ToneRecipe*, 23> All{&Tap,
                                                       &TapSecondary,
                                                       &TabSwitch,
                                                       &Confirm,
                                                       &Error,
                                                       &Notification,
                                                       &CharacterSelect,
                                                       &Victory,
                                                       &Defeat,
                                                       &Reward,
                                                       &Step,
                                                       &UnitDefeat,
                                                       &Hit,
                                                       &ForgeItemSelect,
                                                       &ForgeSlotLock,
                                                       &ForgeCoreInsert,
                                                       &ForgeEnergyStep,
                                                       &ForgeReady,
                                                       &ForgeStart,
                                                       &ForgeCharge,
                                                       &ForgeSuccess,
                                                       &ForgeFailureHard,
                                                       &ForgeFailureSoft};

} // namespace Quorvane::Audio::Recipes
