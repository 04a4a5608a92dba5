#include "host/gfx/SpriteGeometry.h"

#include <vector>

#include <gtest/gtest.h>

using namespace Quorvane::Host;

namespace {

std::shared_ptr<Sprite> Bordered(int32_t size, float border) {
    return Sprite::Whole(Texture::Create(Image(size, size)), {border, border, border, border});
}

std::vector<SpriteQuad> Slices(const Sprite& sprite, const ScreenRect& rect, float scale) {
    std::array<SpriteQuad, 9> quads;
    const size_t count = NineSliceQuads(sprite, rect, scale, quads);
    return {quads.begin(), quads.begin() + std::ptrdiff_t(count)};
}

std::vector<SpriteQuad> Tiles(const Sprite& sprite, const ScreenRect& rect, float scale) {
    std::vector<SpriteQuad> tiles;
    ForEachTile(sprite, rect, scale, [&](const SpriteQuad& q) { tiles.push_back(q); });
    return tiles;
}

} // namespace

TEST(NineSlice, CornersKeepTheirSizeAndTheCentreStretches) {
    const auto sprite = Bordered(48, 12);
    const auto quads = Slices(*sprite, {10, 20, 200, 100}, 1.0f);
    ASSERT_EQ(quads.size(), 9u);
    // Lower-left corner: 12 x 12 pixels, the texture's lower-left quarter-by-quarter.
    EXPECT_FLOAT_EQ(quads[0].X1 - quads[0].X0, 12);
    EXPECT_FLOAT_EQ(quads[0].Y1 - quads[0].Y0, 12);
    EXPECT_FLOAT_EQ(quads[0].U1, 0.25f);
    EXPECT_FLOAT_EQ(quads[0].V1, 0.25f);
    // Centre: everything between the borders, the texture's middle half.
    EXPECT_FLOAT_EQ(quads[4].X0, 22);
    EXPECT_FLOAT_EQ(quads[4].X1, 198);
    EXPECT_FLOAT_EQ(quads[4].Y1, 108);
    EXPECT_FLOAT_EQ(quads[4].U0, 0.25f);
    EXPECT_FLOAT_EQ(quads[4].U1, 0.75f);
    // Upper-right corner ends at the rectangle's corner and the texture's.
    EXPECT_FLOAT_EQ(quads[8].X1, 210);
    EXPECT_FLOAT_EQ(quads[8].Y1, 120);
    EXPECT_FLOAT_EQ(quads[8].U1, 1.0f);

    // The border grows with the pixel scale (a root scaled to a 2160-pixel screen).
    EXPECT_FLOAT_EQ(Slices(*sprite, {0, 0, 200, 100}, 2.0f)[0].X1, 24);
}

TEST(NineSlice, BordersShrinkInProportionWhenTheRectangleIsSmall) {
    const auto sprite = Sprite::Whole(Texture::Create(Image(40, 40)), {16, 4, 4, 4});
    // 10 wide for 16 + 4 of border: they shrink to 8 + 2, and the centre column vanishes.
    const auto quads = Slices(*sprite, {0, 0, 10, 30}, 1.0f);
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_FLOAT_EQ(quads[0].X1, 8);
    EXPECT_FLOAT_EQ(quads[1].X0, 8);
    EXPECT_FLOAT_EQ(quads[1].X1, 10);
    // The texture is still cut at the sprite's own border pixels.
    EXPECT_FLOAT_EQ(quads[0].U1, 16.0f / 40.0f);
    EXPECT_FLOAT_EQ(quads[1].U0, 36.0f / 40.0f);
    // No rectangle, no pieces.
    EXPECT_TRUE(Slices(*sprite, {0, 0, 0, 30}, 1.0f).empty());
}

TEST(NineSlice, ASpriteCutFromAnAtlasMapsIntoItsOwnRectangle) {
    Sprite sprite;
    sprite.Source = Texture::Create(Image(100, 50));
    sprite.Rect = {50, 10, 40, 20};
    sprite.Border = {10, 5, 10, 5};
    const auto quads = Slices(sprite, {0, 0, 80, 40}, 1.0f);
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_FLOAT_EQ(quads[0].U0, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].U1, 0.6f);
    EXPECT_FLOAT_EQ(quads[0].V0, 0.2f);
    EXPECT_FLOAT_EQ(quads[0].V1, 0.3f);
    EXPECT_FLOAT_EQ(quads[8].U1, 0.9f);
    EXPECT_FLOAT_EQ(quads[8].V1, 0.6f);
}

TEST(Tiling, TilesStartAtTheLowerLeftAndAreCutAtTheEdges) {
    const auto sprite = Bordered(64, 0);
    const auto tiles = Tiles(*sprite, {100, 200, 150, 70}, 1.0f);
    ASSERT_EQ(tiles.size(), 6u); // 3 columns x 2 rows
    EXPECT_FLOAT_EQ(tiles[0].X0, 100);
    EXPECT_FLOAT_EQ(tiles[0].Y0, 200);
    EXPECT_FLOAT_EQ(tiles[0].X1, 164);
    EXPECT_FLOAT_EQ(tiles[0].U1, 1.0f);
    // Last column: 22 pixels of 64, so 22/64 of the texture.
    EXPECT_FLOAT_EQ(tiles[2].X0, 228);
    EXPECT_FLOAT_EQ(tiles[2].X1, 250);
    EXPECT_FLOAT_EQ(tiles[2].U1, 22.0f / 64.0f);
    // Top row: 6 pixels of 64.
    EXPECT_FLOAT_EQ(tiles[5].Y1, 270);
    EXPECT_FLOAT_EQ(tiles[5].V1, 6.0f / 64.0f);
    // Half the pixel scale, half the tile: twice as many per row.
    EXPECT_EQ(Tiles(*sprite, {0, 0, 128, 32}, 0.5f).size(), 4u);
}

TEST(Tiling, ATinySpriteOverAWholeScreenStaysWithinTheTileLimit) {
    const auto sprite = Bordered(1, 0);
    const auto tiles = Tiles(*sprite, {0, 0, 1920, 1080}, 1.0f);
    EXPECT_LE(tiles.size(), MaxTilesPerSprite);
    EXPECT_GT(tiles.size(), MaxTilesPerSprite / 4);
    EXPECT_FLOAT_EQ(tiles.back().X1, 1920);
    EXPECT_FLOAT_EQ(tiles.back().Y1, 1080);
    EXPECT_TRUE(Tiles(*sprite, {0, 0, -5, 10}, 1.0f).empty());
}

TEST(AddSprite, EachModeFillsTheDrawList) {
    const auto sprite = Bordered(48, 12);
    const ClipRect clip{0, 0, 50, 50, true};
    DrawList list;
    AddSprite(list, *sprite, {0, 0, 100, 100}, {1, 0, 0, 1}, clip, SpriteDrawMode::Simple, 1.0f);
    AddSprite(list, *sprite, {0, 0, 100, 100}, {1, 0, 0, 1}, clip, SpriteDrawMode::Sliced, 1.0f);
    AddSprite(list, *sprite, {0, 0, 100, 100}, {1, 0, 0, 1}, clip, SpriteDrawMode::Tiled, 1.0f);
    EXPECT_EQ(list.Vertices().size(), (1u + 9u + 9u) * 4u); // 100 / 48: 3 x 3 tiles
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Commands()[0].Source, sprite->Source.get());
    EXPECT_EQ(list.Commands()[0].Clip, clip);
    EXPECT_EQ(list.Vertices()[0].Rgba, 0xFF0000FFu);
}
