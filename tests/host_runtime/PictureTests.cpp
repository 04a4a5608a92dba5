/*
 * These tests take a small image through PNG and back, first in memory, then through files in a
 * temporary folder that an AssetStore reads. Asset paths leave out the extension, so "Icons/elmas"
 * finds elmas.png. Bad input shows in the return value, as an empty optional, empty bytes, false
 * or null. PictureTextures adds sharing and late decoding on top: the size is known from Get on,
 * and the pixels are read when asked for.
 */
#include "host/gfx/Picture.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using namespace Quorvane::Host;

namespace {

// Unequal sides and different colours in opposite corners make a flipped or swapped axis show up
// as different pixels, and the alpha of 128 shows whether partial transparency survives.
Image TwoRows() {
    Image image(3, 2);
    image.SetPixel(0, 0, Color::FromRgba8(255, 0, 0));      // bottom-left red
    image.SetPixel(2, 1, Color::FromRgba8(0, 0, 255, 128)); // top-right half-transparent blue
    return image;
}

// The test's name in the path keeps tests of one run apart. The destructor also cleans up when an
// ASSERT leaves the test early. Declare it before the store, so that the folder is removed last.
struct TempFolder {
    std::filesystem::path Path =
        std::filesystem::temp_directory_path() /
        ("quorvane-picture-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() { std::filesystem::create_directories(Path / "Icons"); }
    ~TempFolder() { std::filesystem::remove_all(Path); }
};

} // namespace

TEST(Picture, PngRoundTripKeepsPixelsAndTheBottomRowFirst) {
    const auto decoded = DecodePicture(EncodePng(TwoRows()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->Width, 3);
    EXPECT_EQ(decoded->Height, 2);
    EXPECT_EQ(decoded->Pixels, TwoRows().Pixels);
}

TEST(Picture, WhatIsNotAPictureIsNone) {
    EXPECT_FALSE(DecodePicture({}).has_value());
    EXPECT_FALSE(DecodePicture({0x89, 'P', 'N', 'G', 1, 2, 3}).has_value());
    EXPECT_TRUE(EncodePng(Image()).empty());
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", TwoRows()));
}

TEST(Picture, LoadPictureReadsAnOptionalPackagedPng) {
    TempFolder folder;
    ASSERT_TRUE(WritePng(folder.Path / "Icons" / "elmas.png", TwoRows()));
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything loads it.
    std::ofstream(folder.Path / "Icons" / "kupa.png") << "not a picture";
    AssetStore assets(folder.Path);
    const auto elmas = LoadPicture(assets, "Icons/elmas");
    ASSERT_TRUE(elmas.has_value());
    EXPECT_EQ(elmas->GetPixel(0, 0), Color::FromRgba8(255, 0, 0));
    EXPECT_FALSE(LoadPicture(assets, "Icons/kupa").has_value());
    EXPECT_FALSE(LoadPicture(assets, "Icons/missing").has_value());
    EXPECT_FALSE(LoadPicture(assets, "../elmas").has_value());
}

TEST(PictureTextures, ATextureKnowsItsSizeAndDecodesOnlyWhenItsPixelsAreRead) {
    TempFolder folder;
    ASSERT_TRUE(WritePng(folder.Path / "Icons" / "elmas.png", TwoRows()));
    AssetStore assets(folder.Path);
    PictureTextures pictures(assets);
    const auto texture = pictures.Get("Icons/elmas");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);
    // The size has been answered, yet no pixel memory is held; the Pixels call below brings it in.
    EXPECT_EQ(texture->CpuBytes(), 0u);
    EXPECT_EQ(texture->Pixels().Pixels, TwoRows().Pixels);
    // As after an upload: the pixels go, and a second upload (a lost GPU copy) reads them again.
    texture->ReleasePixelsUnlessKept();
    EXPECT_EQ(texture->CpuBytes(), 0u);
    EXPECT_EQ(texture->Pixels().Pixels, TwoRows().Pixels);
}

TEST(PictureTextures, OnePathAndWrapIsOneTextureWhileItLives) {
    TempFolder folder;
    ASSERT_TRUE(WritePng(folder.Path / "Icons" / "elmas.png", TwoRows()));
    std::ofstream(folder.Path / "Icons" / "kupa.png") << "not a picture";
    AssetStore assets(folder.Path);
    PictureTextures pictures(assets);
    // Keeping this pointer holds the texture alive, so the next Get must return the same object.
    // Another wrap mode is another texture, even for the same path.
    const auto first = pictures.Get("Icons/elmas");
    EXPECT_EQ(pictures.Get("Icons/elmas"), first);
    const auto repeating = pictures.Get("Icons/elmas", TextureWrap::Repeat);
    EXPECT_NE(repeating, first);
    EXPECT_EQ(repeating->Wrap(), TextureWrap::Repeat);
    EXPECT_EQ(pictures.Get("Icons/kupa"), nullptr);
    EXPECT_EQ(pictures.Get("Icons/missing"), nullptr);
}

TEST(PictureTextures, AFileThatChangesAfterTheLayoutGivesAClearPictureOfTheSizeLaidOut) {
    TempFolder folder;
    const auto file = folder.Path / "Icons" / "elmas.png";
    ASSERT_TRUE(WritePng(file, TwoRows()));
    AssetStore assets(folder.Path);
    PictureTextures pictures(assets);
    const auto texture = pictures.Get("Icons/elmas");
    // The order matters: Get has already fixed the size at 3 x 2, and the file becomes 5 x 5
    // before the first read of the pixels. The texture must keep the promised size, so it gives a
    // fully transparent 3 x 2 image instead of the new content.
    ASSERT_TRUE(WritePng(file, Image(5, 5)));
    const Image& pixels = texture->Pixels();
    EXPECT_EQ(pixels.Width, 3);
    EXPECT_EQ(pixels.Height, 2);
    EXPECT_EQ(pixels.GetPixel(0, 0), Color::FromRgba8(0, 0, 0, 0));
}
