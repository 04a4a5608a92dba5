/*
 * Checks how DrawList groups rectangles into commands and how Image and Color lay out pixel bytes,
 * all on the CPU with no renderer.
 */
#include "host/gfx/DrawList.h"
#include "host/gfx/Image.h"

#include <gtest/gtest.h>

using namespace Quorvane::Host;

TEST(DrawList, BatchesByTextureAndClip) {
    const auto a = Texture::Create(Image(2, 2));
    const auto b = Texture::Create(Image(2, 2));
    const ClipRect none;
    const ClipRect clip{0, 0, 10, 10, true};
    DrawList list;
    list.AddRect(a.get(), none, 0, 0, 1, 1, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(a.get(), none, 1, 1, 2, 2, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(b.get(), none, 0, 0, 1, 1, 0, 0, 1, 1, 0xFFFFFFFFu);
    list.AddRect(b.get(), clip, 0, 0, 1, 1, 0, 0, 1, 1, 0xFFFFFFFFu);
    // The two rectangles of a merge into 12 indices; b follows with 6, and its clipped rectangle
    // needs a command of its own, starting at 12 + 6 = 18.
    ASSERT_EQ(list.Commands().size(), 3u);
    EXPECT_EQ(list.Commands()[0].IndexCount, 12u);
    EXPECT_EQ(list.Commands()[2].FirstIndex, 18u);
    EXPECT_EQ(list.Vertices().size(), 16u);
    // Each command owns its vertices: the renderer rewrites their texture coordinates per command.
    EXPECT_EQ(list.Commands()[0].FirstVertex, 0u);
    EXPECT_EQ(list.Commands()[0].VertexCount, 8u);
    EXPECT_EQ(list.Commands()[1].FirstVertex, 8u);
    EXPECT_EQ(list.Commands()[2].FirstVertex, 12u);
    EXPECT_EQ(list.Commands()[2].VertexCount, 4u);
}

TEST(Image, PixelsRoundTripThroughColor) {
    Image image(3, 2);
    image.SetPixel(2, 1, Color::FromRgba8(10, 20, 30, 40));
    EXPECT_EQ(image.At(2, 1)[2], 30);
    EXPECT_EQ(image.GetPixel(2, 1), Color::FromRgba8(10, 20, 30, 40));
    // Red sits in the lowest byte and alpha in the highest, so opaque red has both set.
    EXPECT_EQ((Color{1, 0, 0, 1}.PackRgba8()), 0xFF0000FFu);
}
