// quorvane-ui-sprites-dump [OUTPUT_DIR] — writes every game sprite for inspection by eye:
//   <Call>.png       the texture as the game uploads it;
//   sheet.png        every sprite magnified (4×, the 256² ones 2×) over the screen background, so the
//                    anti-aliasing ramps can be judged pixel by pixel;
//   nineslice.png    every nine-slice sprite stretched to a wide panel (2×), as the cards draw it.
// OUTPUT_DIR defaults to build/ui-sprites.

#include "host/gfx/Image.h"
#include "ui/tools/GameSprites.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stb/stb_image_write.h>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Quorvane::Host::Color;
using Quorvane::Host::Image;
using Quorvane::Ui::GameSprite;
using Quorvane::Ui::GameSprites;
using Quorvane::Ui::SpritePtr;

constexpr Color Backdrop{0.043f, 0.051f, 0.063f, 1.0f};
constexpr int32_t SheetWidth = 1600;
constexpr int32_t Spacing = 16;

bool WritePng(const std::filesystem::path& path, const Image& image) {
    // PNG rows run from the top, the image's from the bottom.
    stbi_flip_vertically_on_write(1);
    const bool ok =
        stbi_write_png(path.string().c_str(), image.Width, image.Height, 4, image.Pixels.data(), image.Width * 4) != 0;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    }
    return ok;
}

// "NeonBorder(12, 2, 6)" -> "NeonBorder_12_2_6".
std::string FileName(const char* call) {
    std::string name;
    for (const char* c = call; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name;
}

Image Filled(int32_t width, int32_t height, const Color& c) {
    Image image(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            image.SetPixel(x, y, c);
        }
    }
    return image;
}

// Lays the source pixel over the sheet pixel with ordinary alpha blending.
void Over(Image& sheet, int32_t x, int32_t y, const Color& src) {
    const Color dst = sheet.GetPixel(x, y);
    const float a = src.A;
    sheet.SetPixel(x, y, {dst.R + (src.R - dst.R) * a, dst.G + (src.G - dst.G) * a, dst.B + (src.B - dst.B) * a, 1});
}

// Which source pixel a destination pixel of a nine-slice stretch samples: corners 1 : 1, the
// middle spread over the rest.
int32_t SliceSource(int32_t d, int32_t destSize, int32_t srcSize, int32_t border) {
    if (d < border) {
        return d;
    }
    if (d >= destSize - border) {
        return d - (destSize - srcSize);
    }
    return border + (d - border) * (srcSize - 2 * border) / std::max(destSize - 2 * border, 1);
}

struct Placement {
    const Image* Pixels;
    int32_t Width, Height, Border, Scale;
};

// Draws each placement magnified with nearest sampling, left to right in rows, and returns the sheet.
Image Sheet(const std::vector<Placement>& items) {
    std::vector<std::pair<int32_t, int32_t>> origins;
    int32_t x = Spacing, y = Spacing, rowHeight = 0;
    for (const Placement& p : items) {
        if (x + p.Width * p.Scale + Spacing > SheetWidth && x > Spacing) {
            x = Spacing, y += rowHeight + Spacing, rowHeight = 0;
        }
        origins.emplace_back(x, y);
        x += p.Width * p.Scale + Spacing;
        rowHeight = std::max(rowHeight, p.Height * p.Scale);
    }
    const int32_t height = y + rowHeight + Spacing;
    Image sheet = Filled(SheetWidth, height, Backdrop);
    for (size_t i = 0; i < items.size(); ++i) {
        const Placement& p = items[i];
        // Sheet rows are counted from the top here so the first sprite lands top-left.
        const int32_t top = height - origins[i].second;
        for (int32_t dy = 0; dy < p.Height * p.Scale; ++dy) {
            for (int32_t dx = 0; dx < p.Width * p.Scale; ++dx) {
                const int32_t sx = SliceSource(dx / p.Scale, p.Width, p.Pixels->Width, p.Border);
                const int32_t sy = SliceSource(dy / p.Scale, p.Height, p.Pixels->Height, p.Border);
                Over(sheet, origins[i].first + dx, top - p.Height * p.Scale + dy, p.Pixels->GetPixel(sx, sy));
            }
        }
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [OUTPUT_DIR]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argc == 2 ? argv[1] : "build/ui-sprites";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.string().c_str(), error.message().c_str());
        return 1;
    }

    std::vector<SpritePtr> sprites;
    std::vector<Placement> magnified, stretched;
    bool ok = true;
    for (const GameSprite& game : GameSprites()) {
        const SpritePtr sprite = sprites.emplace_back(game.Make());
        const Image& pixels = sprite->Source->Pixels();
        ok = WritePng(dir / (FileName(game.Call) + ".png"), pixels) && ok;
        magnified.push_back({&pixels, pixels.Width, pixels.Height, 0, pixels.Width > 128 ? 2 : 4});
        if (!sprite->Border.IsZero()) {
            const auto border = int32_t(sprite->Border.Left);
            stretched.push_back(
                {&pixels, std::max(pixels.Width * 3, 160), std::max(pixels.Height, 2 * border + 40), border, 2});
        }
    }
    ok = WritePng(dir / "sheet.png", Sheet(magnified)) && ok;
    ok = WritePng(dir / "nineslice.png", Sheet(stretched)) && ok;
    std::printf("%zu sprites written to %s\n", sprites.size(), dir.string().c_str());
    return ok ? 0 : 1;
}
