/*
 * Compile-time constants: colours as red, green, blue and alpha fractions from 0 to 1, then
 * spacing, corner radii and text sizes, with one helper that varies a colour's opacity.
 */
#pragma once

#include "host/gfx/Color.h"

// The game's palette and sizes, shared by every screen so one change restyles them all.
namespace Quorvane::App::Theme {

using Host::Color;

inline constexpr Color Background{0.043f, 0.051f, 0.063f, 1};
inline constexpr Color Surface{0.082f, 0.098f, 0.122f, 1};
inline constexpr Color SurfaceRaised{0.114f, 0.137f, 0.173f, 1};
inline constexpr Color Line{0.161f, 0.204f, 0.259f, 1};
inline constexpr Color Ink{0.941f, 0.953f, 0.969f, 1};
inline constexpr Color InkSoft{0.604f, 0.651f, 0.710f, 1};
inline constexpr Color InkFaint{0.435f, 0.463f, 0.514f, 1};
inline constexpr Color Accent{0.271f, 0.596f, 0.933f, 1};
inline constexpr Color Bad{0.902f, 0.325f, 0.325f, 1};
inline constexpr Color Transparent{0, 0, 0, 0};

inline constexpr float TouchMin = 96;
inline constexpr float Gap = 16;
inline constexpr float PadSmall = 12;
inline constexpr float Pad = 24;
inline constexpr int RadiusControl = 8;
inline constexpr int RadiusButton = 12;
inline constexpr int RadiusCard = 16;
inline constexpr int RadiusModal = 20;

inline constexpr float SizeTitle = 68;
inline constexpr float SizeHeading = 40;
inline constexpr float SizeBody = 30;
inline constexpr float SizeSmall = 24;
inline constexpr float SizeTiny = 20;

constexpr Color WithAlpha(Color c, float alpha) { return {c.R, c.G, c.B, alpha}; }

} // namespace Quorvane::App::Theme
