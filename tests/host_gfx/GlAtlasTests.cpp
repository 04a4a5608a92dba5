// The renderer's shared atlas pages on Mesa's GLES (SDL's offscreen driver, no display needed):
// sprites drawn from a page look as they would from textures of their own, quads of many textures
// share one draw call, small textures fill the gaps beside large ones, a page is used again once
// its textures are gone or no longer drawn, and meshes that follow one
// another with one mesh and one page are drawn as instances of one call.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "host/gfx/GlRenderer.h"
#include "host/gfx/Mesh.h"

using namespace Quorvane::Host;

// Mesa's software driver keeps allocations to the end of the process that are not ours to answer
// for; under the leak checker this binary leaves them alone (the environment of a discovered test
// does not reach every runner).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int32_t Side = 64;

class GlAtlasTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        _window = SDL_CreateWindow("atlas", 0, 0, Side, Side, SDL_WINDOW_OPENGL);
        ASSERT_NE(_window, nullptr) << SDL_GetError();
        _context = SDL_GL_CreateContext(_window);
        ASSERT_NE(_context, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite() {
        SDL_GL_DeleteContext(_context);
        SDL_DestroyWindow(_window);
        SDL_Quit();
    }

    void Draw(const DrawList& list) { _renderer->DrawFrame(RenderQueue{}, list, Side, Side); }

    static inline SDL_Window* _window = nullptr;
    static inline SDL_GLContext _context = nullptr;
    std::unique_ptr<GlRenderer> _renderer = std::make_unique<GlRenderer>();
};

std::shared_ptr<Texture> Painted(int32_t width, int32_t height, std::initializer_list<Color> colours,
                                 TextureWrap wrap = TextureWrap::Clamp) {
    Image image(width, height);
    auto colour = colours.begin();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x, ++colour) {
            image.SetPixel(x, y, *colour);
        }
    }
    return Texture::Create(std::move(image), TextureFilter::Bilinear, wrap);
}

// GL's bilinear sample of an image at a texel coordinate, wrapped or clamped at its edges.
float Sample(const Image& image, int channel, float tx, float ty, TextureWrap wrap) {
    const auto texel = [&](int32_t x, int32_t y) {
        if (wrap == TextureWrap::Repeat) {
            x = (x % image.Width + image.Width) % image.Width, y = (y % image.Height + image.Height) % image.Height;
        } else {
            x = std::clamp(x, 0, image.Width - 1), y = std::clamp(y, 0, image.Height - 1);
        }
        return float(image.At(x, y)[channel]);
    };
    const float fx = tx - 0.5f, fy = ty - 0.5f;
    const auto x0 = int32_t(std::floor(fx)), y0 = int32_t(std::floor(fy));
    const float ax = fx - float(x0), ay = fy - float(y0);
    const float bottom = texel(x0, y0) * (1 - ax) + texel(x0 + 1, y0) * ax;
    const float top = texel(x0, y0 + 1) * (1 - ax) + texel(x0 + 1, y0 + 1) * ax;
    return bottom * (1 - ay) + top * ay;
}

// The largest difference between a quad of the frame over [x0, x1) x [y0, y1) and the image
// stretched over it.
float LargestError(const Image& frame, const Image& image, TextureWrap wrap, int32_t x0, int32_t y0, int32_t x1,
                   int32_t y1) {
    float largest = 0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const float tx = (float(x - x0) + 0.5f) / float(x1 - x0) * float(image.Width);
            const float ty = (float(y - y0) + 0.5f) / float(y1 - y0) * float(image.Height);
            for (int channel = 0; channel < 3; ++channel) {
                largest =
                    std::max(largest, std::abs(float(frame.At(x, y)[channel]) - Sample(image, channel, tx, ty, wrap)));
            }
        }
    }
    return largest;
}

const Color Red{1, 0, 0, 1}, Green{0, 1, 0, 1}, Blue{0, 0, 1, 1}, White{1, 1, 1, 1}, Black{0, 0, 0, 1};

TEST_F(GlAtlasTest, SpritesSampleTheirOwnEdgesNotTheirNeighbours) {
    // Packed side by side in a page: without a border of its own, each would bleed into the next.
    const auto clamped = Painted(2, 2, {Red, Green, Blue, White});
    const auto repeating = Painted(2, 1, {Red, Blue}, TextureWrap::Repeat);
    const auto black = Painted(4, 4,
                               {Black, Black, Black, Black, Black, Black, Black, Black, Black, Black, Black, Black,
                                Black, Black, Black, Black});
    const Image clampedPixels = clamped->Pixels(), repeatingPixels = repeating->Pixels();
    DrawList list;
    list.AddRect(clamped.get(), {}, 0, 0, 32, 32, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(repeating.get(), {}, 32, 0, 64, 16, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(black.get(), {}, 32, 32, 64, 64, 0, 0, 1, 1, 0xFFFFFFFFu);
    Draw(list);
    const Image frame = _renderer->ReadPixels(Side, Side);
    EXPECT_LE(LargestError(frame, clampedPixels, TextureWrap::Clamp, 0, 0, 32, 32), 2.0f);
    EXPECT_LE(LargestError(frame, repeatingPixels, TextureWrap::Repeat, 32, 0, 64, 16), 2.0f);
    EXPECT_EQ(_renderer->LastFrameDrawCalls(), 1u);
    // The pages hold the pixels now.
    EXPECT_TRUE(clamped->Pixels().Empty());
    EXPECT_NE(clamped->Slot().Page, 0);
}

TEST_F(GlAtlasTest, QuadsOfManyTexturesAndPlainRectanglesShareOneCallPerClip) {
    const auto a = Painted(1, 1, {Red});
    const auto b = Painted(1, 1, {Blue});
    const ClipRect clip{0, 0, 32, 32, true};
    DrawList list;
    list.AddRect(a.get(), {}, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(nullptr, {}, 8, 0, 16, 8, 0, 0, 1, 1, 0xFF00FF00u);
    list.AddRect(b.get(), {}, 16, 0, 24, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(nullptr, {}, 24, 0, 32, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    Draw(list);
    EXPECT_EQ(_renderer->LastFrameDrawCalls(), 1u);
    const Image frame = _renderer->ReadPixels(Side, Side);
    const struct {
        int32_t X;
        std::array<uint8_t, 3> Rgb;
    } expected[] = {{4, {255, 0, 0}}, {12, {0, 255, 0}}, {20, {0, 0, 255}}, {28, {255, 255, 255}}};
    for (const auto& [x, rgb] : expected) {
        EXPECT_EQ(frame.At(x, 4)[0], rgb[0]) << x;
        EXPECT_EQ(frame.At(x, 4)[1], rgb[1]) << x;
        EXPECT_EQ(frame.At(x, 4)[2], rgb[2]) << x;
    }

    // A clip in the middle needs a scissor of its own: three runs.
    list.Clear();
    list.AddRect(a.get(), {}, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(b.get(), clip, 8, 0, 16, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(nullptr, {}, 16, 0, 24, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    Draw(list);
    EXPECT_EQ(_renderer->LastFrameDrawCalls(), 3u);
}

TEST_F(GlAtlasTest, PointSampledAndLargeTexturesKeepTexturesOfTheirOwn) {
    const auto point = Texture::Create(Image(2, 2), TextureFilter::Point);
    const auto large = Texture::Create(Image(GlAtlas::MaxSide + 1, 4));
    const auto small = Painted(1, 1, {Red});
    DrawList list;
    list.AddRect(point.get(), {}, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(large.get(), {}, 8, 0, 16, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(small.get(), {}, 16, 0, 24, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    Draw(list);
    EXPECT_EQ(point->Slot().Page, 0);
    EXPECT_NE(point->GpuHandle(), 0u);
    EXPECT_EQ(large->Slot().Page, 0);
    EXPECT_NE(small->Slot().Page, 0);
    EXPECT_EQ(_renderer->LastFrameDrawCalls(), 3u);
}

TEST_F(GlAtlasTest, APageIsPackedAgainOnceItsTexturesAreGone) {
    // Screens that make and drop their pictures must not fill the pages for good.
    size_t firstBytes = 0;
    for (int round = 0; round < 40; ++round) {
        const auto picture = Texture::Create(Image(600, 600));
        DrawList list;
        list.AddRect(picture.get(), {}, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
        Draw(list);
        ASSERT_NE(picture->Slot().Page, 0) << round;
        firstBytes = round == 0 ? _renderer->AtlasBytes() : firstBytes;
    }
    EXPECT_EQ(_renderer->AtlasBytes(), firstBytes);
}

TEST_F(GlAtlasTest, SmallTexturesFillTheRowsBesideALargeOne) {
    // A background, then a row of portraits, then icons: the icons go beside the background and
    // the portraits instead of opening rows of their own above them.
    std::vector<std::shared_ptr<Texture>> textures{Texture::Create(Image(640, 360))};
    for (int i = 0; i < 5; ++i) {
        textures.push_back(Texture::Create(Image(256, 256)));
    }
    for (int i = 0; i < 24; ++i) {
        textures.push_back(Texture::Create(Image(62, 62)));
    }
    DrawList list;
    for (const auto& texture : textures) {
        list.AddRect(texture.get(), {}, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    }
    Draw(list);
    for (const auto& texture : textures) {
        ASSERT_EQ(texture->Slot().Page, textures.front()->Slot().Page);
    }
    // The background's 362 rows, rounded up to the page's growth step.
    EXPECT_EQ(_renderer->AtlasBytes(), size_t(GlAtlas::PageWidth) * 368 * 4);
}

TEST_F(GlAtlasTest, APageAboutToGrowLetsGoOfPicturesNotDrawnNowAndKeepsTheRest) {
    const auto solid = [](Color colour) {
        Image image(1000, 1000);
        for (int32_t y = 0; y < image.Height; ++y) {
            for (int32_t x = 0; x < image.Width; ++x) {
                image.SetPixel(x, y, colour);
            }
        }
        return image;
    };
    // A picture of the last screen, which its source gives again; two textures of this one.
    const auto picture = std::make_shared<Texture>(1000, 1000, [&] { return solid(Red); });
    const auto drawn = Texture::Create(solid(Blue));
    const auto added = Texture::Create(solid(Green));
    const auto draw = [&](std::initializer_list<const Texture*> textures) {
        DrawList list;
        int32_t x = 0;
        for (const Texture* texture : textures) {
            list.AddRect(texture, {}, float(x), 0, float(x + 8), 8, 0, 0, 1, 1, 0xFFFFFFFFu);
            x += 8;
        }
        Draw(list);
        return _renderer->ReadPixels(Side, Side);
    };
    draw({picture.get(), drawn.get()});
    const Image frame = draw({drawn.get(), added.get()});
    EXPECT_EQ(picture->Slot().Page, 0);
    EXPECT_EQ(_renderer->AtlasBytes(), size_t(GlAtlas::PageWidth) * 1008 * 4) << "the two, rounded to a growth step";
    EXPECT_EQ(frame.GetPixel(4, 4), Blue);
    EXPECT_EQ(frame.GetPixel(12, 4), Green);
    // Shown again, the picture is read from its source once more.
    EXPECT_EQ(draw({picture.get()}).GetPixel(4, 4), Red);
}

TEST_F(GlAtlasTest, PicturesOfAScreenLeftBehindGiveTheirRoomBack) {
    const auto picture = [](int32_t side) {
        return std::make_shared<Texture>(side, side, [side] { return Image(side, side); });
    };
    // The last screen's large picture, a small one of it, and what this screen shows.
    const auto large = picture(500), small = picture(20);
    const auto shown = Texture::Create(Image(100, 100));
    const auto draw = [&](std::initializer_list<const Texture*> textures) {
        DrawList list;
        for (const Texture* texture : textures) {
            list.AddRect(texture, {}, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
        }
        Draw(list);
    };
    draw({large.get(), small.get(), shown.get()});
    const size_t before = _renderer->AtlasBytes();
    for (uint64_t frame = 1; frame < GlAtlas::UnshownFrames; ++frame) {
        draw({small.get(), shown.get()});
    }
    EXPECT_NE(large->Slot().Page, 0) << "a screen away for less than a second keeps its pictures";
    EXPECT_EQ(_renderer->AtlasBytes(), before);
    draw({shown.get()}); // the small one, unshown for a frame, is not worth a copy of the page
    draw({shown.get()});
    EXPECT_EQ(large->Slot().Page, 0);
    EXPECT_NE(small->Slot().Page, 0);
    EXPECT_NE(shown->Slot().Page, 0) << "what has no source to read again stays";
    EXPECT_EQ(_renderer->AtlasBytes(), size_t(GlAtlas::PageWidth) * 112 * 4) << "the 102 rows of what is left";
}

// A mesh draw of the unit quad, scaled to `side` and centred at (x, y) in clip space.
MeshDraw QuadAt(const Mesh& quad, const Material& material, float x, float y, float side) {
    MeshDraw draw;
    draw.Geometry = &quad;
    draw.Surface = &material;
    draw.World = glm::scale(glm::translate(glm::mat4(1.0f), {x, y, 0.0f}), {side, side, 1.0f});
    return draw;
}

TEST_F(GlAtlasTest, MeshesInARowOfOneMeshAndPageAreInstancesOfOneCall) {
    const auto quad = MakeQuadMesh();
    const auto cube = MakeCubeMesh();
    Material red, green, blue, textured, opaqueCube;
    red.Tint = Red, green.Tint = Green, blue.Tint = Blue, opaqueCube.Tint = White;
    textured.MainTexture = Painted(1, 1, {Black});
    RenderQueue scene;
    scene.ClearColor = White;
    // Plain quads and one textured from a page: one call, each where and as its instance says.
    scene.Opaque = {QuadAt(*quad, red, -0.5f, 0.5f, 0.5f), QuadAt(*quad, green, 0.0f, 0.5f, 0.5f),
                    QuadAt(*quad, textured, 0.5f, 0.5f, 0.5f), QuadAt(*quad, blue, -0.5f, -0.5f, 0.5f)};
    DrawList none;
    _renderer->DrawFrame(scene, none, Side, Side);
    EXPECT_EQ(_renderer->LastFrameDrawCalls(), 1u);
    const Image frame = _renderer->ReadPixels(Side, Side);
    const struct {
        int32_t X, Y;
        std::array<uint8_t, 3> Rgb;
    } expected[] = {{16, 48, {255, 0, 0}},
                    {32, 48, {0, 255, 0}},
                    {48, 48, {0, 0, 0}},
                    {16, 16, {0, 0, 255}},
                    {48, 16, {255, 255, 255}}};
    for (const auto& [x, y, rgb] : expected) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(frame.At(x, y)[channel], rgb[size_t(channel)]) << x << "," << y << " channel " << channel;
        }
    }

    // Another mesh in the middle ends the run; the draws keep their order.
    scene.Opaque.insert(scene.Opaque.begin() + 1, QuadAt(*cube, opaqueCube, 0.5f, -0.5f, 0.25f));
    _renderer->DrawFrame(scene, none, Side, Side);
    EXPECT_EQ(_renderer->LastFrameDrawCalls(), 3u);
}

TEST_F(GlAtlasTest, CoverageDrawsAsWhiteAndAChangedRegionAloneIsCopiedAgain) {
    // A glyph atlas of coverage: the left half opaque, the right half clear.
    auto coverage = Texture::Create(Image(2, 1, PixelFormat::Alpha8));
    coverage->KeepPixels();
    coverage->MutablePixels().Pixels = {255, 0};
    const auto drawOverBlack = [&] {
        DrawList list;
        list.AddRect(nullptr, {}, 0, 0, 64, 64, 0, 0, 1, 1, 0xFF000000u);
        list.AddRect(coverage.get(), {}, 0, 0, 64, 8, 0, 0, 1, 1, 0xFF0000FFu); // red text
        Draw(list);
        return _renderer->ReadPixels(Side, Side);
    };
    Image frame = drawOverBlack();
    EXPECT_EQ(frame.At(4, 4)[0], 255);
    EXPECT_EQ(frame.At(4, 4)[1], 0);
    EXPECT_EQ(frame.At(60, 4)[0], 0) << "no coverage, nothing drawn";
    EXPECT_EQ(coverage->Pixels().Pixels.size(), 2u) << "one byte a pixel, kept for the next glyph";
    EXPECT_EQ(_renderer->LastFrameDrawCalls(), 1u) << "text and the quads around it are one call";
    EXPECT_EQ(LiveTextureMemory().GpuBytes, 2u) << "one byte a pixel on the GPU too, outside the pages";

    // Both pixels edited, only the right one marked: the GPU copy takes the marked one alone.
    coverage->MutablePixels().Pixels = {0, 255};
    coverage->MarkChanged(ImageRegion{1, 0, 1, 1});
    frame = drawOverBlack();
    EXPECT_EQ(frame.At(4, 4)[0], 255) << "the unmarked pixel is not copied again";
    EXPECT_EQ(frame.At(60, 4)[0], 255);
}

} // namespace
