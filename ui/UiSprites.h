#pragma once

#include "host/gfx/Color.h"
#include "ui/SpriteCache.h"

#include <cstdint>
#include <string>

// Every shape of the interface, drawn pixel by pixel at first use so the game needs no image assets.
// Shapes are distance functions evaluated at each pixel centre and turned into alpha with a
// one-pixel anti-aliasing ramp. Nearly every sprite is white with the shape in its alpha channel,
// so one sprite serves every colour: the image showing it multiplies it with its tint.
//
// Pixel coordinates: x is the column from the left, y the row from the bottom (row 0 is the bottom
// row), distances are measured from the pixel centre (x + 0.5, y + 0.5). Textures are 8-bit RGBA,
// bilinear, clamped (the grid repeats); sprites have 100 pixels per unit and their pivot in the
// centre. Main thread only.
namespace Quorvane::Ui::UiSprites {

// The process-wide cache every function below draws through.
SpriteCache& Onbellek();
SpritePtr Uret(const std::string& anahtar, const SpriteCache::Producer& uretici);

// Nine-slice sprites. Negative sizes count as 0 and a glow narrower than 1 pixel as 1, so a bad
// value gives a small valid sprite rather than an invalid texture. Keys and sizes:
//
// "dolu"+r: (2r+4)², border r+1.
SpritePtr Rounded(int32_t yaricap);
// "cerceve{r}_{k}": (2r+4)², border r+1.
SpritePtr RoundedOutline(int32_t yaricap, int32_t kalinlik);
// "neon{r}_{k}_{h}": (2r+2h+8)², border r+h+3.
SpritePtr NeonBorder(int32_t yaricap, int32_t kalinlik, int32_t hale);
// "koseler{L}_{k}": (2L+8)², border L+2.
SpritePtr CornerBrackets(int32_t uzunluk, int32_t kalinlik);

// Plain sprites of the screen background.
SpritePtr VerticalGradient(const Host::Color& ust, const Host::Color& alt); // "gecis{hash}_{hash}", 4 × 128
SpritePtr Grid(int32_t hucre);                                              // "izgara"+n, (4n)², 4×4 cells, repeating
SpritePtr Glow();                                                           // "isik", 256²
SpritePtr Vignette();                                                       // "vinyet", 256², black

// Plain icons.
SpritePtr Hamburger(); // "hamburger", 64²
SpritePtr Gear();      // "disli", 96²
SpritePtr Swords();    // "kilic", 96²
SpritePtr Isotope();   // "izotop", 96²
SpritePtr Close();     // "kapat", 64²
SpritePtr Back();      // "geri", 64²

// The colour part of a gradient's key: the colour's four 8-bit channels packed into 32 bits and
// read as a signed number. Two colours share a hash exactly when they store the same texels, and the
// gradient is drawn from those stored values, so a shared key always means an identical sprite.
int32_t Hash(const Host::Color& c);

// Shared distance functions (negative inside a shape).

// Distance from the centre of pixel (x, y) to a square with corners of radius `yaricap` that fills
// the whole n × n texture; the outermost pixel row along a straight edge is at -0.5.
float Mesafe(int32_t x, int32_t y, int32_t n, float yaricap);
// Coverage with a one-pixel ramp centred on the edge: clamp01(0.5 - mesafe).
float Kaplama(float mesafe);
// Distance from p to the segment a-b, less `kalinlik` (half the stroke width).
float Parca(float px, float py, float ax, float ay, float bx, float by, float kalinlik);
// Distance to the crossed swords of `Swords()` in its 96 × 96 pixel space; the application icon
// draws them at its own sizes from the same shape.
float SwordsDistance(float px, float py);
// Approximate distance to the outline of an ellipse with semi-axes 40 and 15 turned by `derece`.
float Yorunge(float dx, float dy, float derece);

} // namespace Quorvane::Ui::UiSprites
