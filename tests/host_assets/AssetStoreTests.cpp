#include "host/app/FrameClock.h"
#include "host/assets/AssetStore.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Quorvane::Host;
namespace fs = std::filesystem;

class AssetStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() / ("quorvane-assets-" + std::to_string(::getpid()));
        fs::create_directories(_root / "Audio");
        std::ofstream(_root / "Audio" / "Tap.wav") << "RIFF";
        std::ofstream(_root.parent_path() / "outside.png") << "secret";
    }
    void TearDown() override { fs::remove_all(_root); }
    fs::path _root;
};

TEST_F(AssetStoreTest, FindsFirstExtensionAndRemembersMisses) {
    AssetStore store(_root);
    const auto bytes = store.Read("Audio/Tap", {".ogg", ".wav"});
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "RIFF");

    EXPECT_FALSE(store.Exists("Audio/Missing", {".wav"}));
    // A file that appears after the first miss stays a miss: lookups are cached.
    std::ofstream(_root / "Audio" / "Missing.wav") << "late";
    EXPECT_FALSE(store.Exists("Audio/Missing", {".wav"}));
}

TEST_F(AssetStoreTest, RefusesPathsOutsideTheRoot) {
    AssetStore store(_root);
    for (const char* path : {"../outside.png", "/etc/passwd", "Audio/../../outside.png", "", "a\\b"}) {
        EXPECT_FALSE(store.Read(path).has_value()) << path;
    }
}

TEST(FrameClock, ScaledAndUnscaledTime) {
    FrameClock clock;
    clock.Advance(0.5f);
    clock.SetTimeScale(0.0f);
    clock.Advance(0.25f);
    clock.Advance(-1.0f); // a clock never runs backwards
    EXPECT_FLOAT_EQ(clock.Time(), 0.5f);
    EXPECT_FLOAT_EQ(clock.UnscaledTime(), 0.75f);
    EXPECT_EQ(clock.FrameCount(), 3);
}

// An installed program (PREFIX/bin/quorvane) finds PREFIX/share/quorvane/assets; a program whose
// folder has no such neighbour (the build folder) keeps the working folder's `assets`.
TEST_F(AssetStoreTest, DefaultRootFollowsTheInstallLayoutAndElseTheWorkingFolder) {
    const fs::path prefix = _root / "prefix";
    fs::create_directories(prefix / "bin");
    EXPECT_EQ(DefaultAssetsRoot(prefix / "bin"), fs::path("assets")) << "nothing installed yet";
    EXPECT_EQ(DefaultAssetsRoot(""), fs::path("assets")) << "the program's folder is unknown";

    fs::create_directories(prefix / "share" / "quorvane" / "assets");
    EXPECT_EQ(DefaultAssetsRoot(prefix / "bin"), (prefix / "share" / "quorvane" / "assets").lexically_normal());
    EXPECT_EQ(DefaultAssetsRoot(prefix / "bin/"), (prefix / "share" / "quorvane" / "assets").lexically_normal())
        << "SDL gives the folder with a trailing slash";

    fs::remove_all(prefix / "share" / "quorvane" / "assets");
    std::ofstream(prefix / "share" / "quorvane" / "assets") << "not a folder";
    EXPECT_EQ(DefaultAssetsRoot(prefix / "bin"), fs::path("assets")) << "a file of that name is no data folder";
}
