/*
 * Checks a store of integers and strings kept as a JSON file in a given directory. Constructing a
 * store reads the file, setters change the copy in memory, and Save writes it out, so the tests
 * build a second store to see what really reached the disk. Unreadable content and values of the
 * wrong kind give the caller's fallback.
 */
#include "host/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Quorvane::Host;
namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. The directory is not
        // created here, so Save meets two missing levels.
        _dir = fs::temp_directory_path() / ("quorvane-prefs-" + std::to_string(::getpid())) / "nested";
        fs::remove_all(_dir.parent_path());
    }
    void TearDown() override { fs::remove_all(_dir.parent_path()); }

    void WriteFile(const std::string& text) {
        fs::create_directories(_dir);
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before a store opens it.
        std::ofstream(_dir / PreferenceStore::FileName) << text;
    }
    std::string ReadFile() const {
        std::ifstream file(_dir / PreferenceStore::FileName);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path _dir;
};

TEST_F(PreferenceStoreTest, ValuesSurviveSaveAndReload) {
    PreferenceStore store(_dir);
    EXPECT_EQ(store.GetInt("ses_kapali"), 0);
    EXPECT_EQ(store.GetInt("ses_kapali", 7), 7);
    store.SetInt("ses_kapali", 1);
    // The smallest 32-bit integer, written as a difference because 2147483648 does not fit an int.
    store.SetInt("negative", -2147483647 - 1);
    store.SetString("isim", "Şifre ğüıöç");
    store.SetString("gone", "x");
    store.DeleteKey("gone");
    store.SetInt("replaced", 1);
    // Setting a string over an integer replaces the value together with its kind.
    store.SetString("replaced", "now text");
    ASSERT_TRUE(store.Save()); // also creates the missing directory

    const PreferenceStore reloaded(_dir);
    EXPECT_EQ(reloaded.GetInt("ses_kapali"), 1);
    EXPECT_EQ(reloaded.GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(reloaded.GetString("isim"), "Şifre ğüıöç");
    EXPECT_FALSE(reloaded.HasKey("gone"));
    EXPECT_EQ(reloaded.GetString("replaced"), "now text");
    // A value of the other kind reads as the fallback.
    EXPECT_EQ(reloaded.GetInt("replaced", 5), 5);
    EXPECT_EQ(reloaded.GetString("ses_kapali", "none"), "none");

    // Nothing but the store itself is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(_dir), fs::directory_iterator()), 1);
}

TEST_F(PreferenceStoreTest, DamagedFilesReadAsEmpty) {
    // Covers empty and truncated text, valid JSON that is not an object, and invalid bytes. The
    // trailing comma case does contain "a": 1, so reading the fallback 3 shows that a damaged file
    // is dropped whole.
    const char* contents[] = {"", "{", "not json", "[1, 2]", "42", "\"text\"", "{\"a\": 1,}", "\xff\xfe{}"};
    for (const char* text : contents) {
        WriteFile(text);
        const PreferenceStore store(_dir);
        EXPECT_FALSE(store.HasKey("a")) << text;
        EXPECT_EQ(store.GetInt("a", 3), 3) << text;
    }
    fs::remove_all(_dir);
    EXPECT_EQ(PreferenceStore(_dir).GetInt("a", 4), 4);
}

TEST_F(PreferenceStoreTest, IntegersOutsideThirtyTwoBitsReadAsTheFallback) {
    WriteFile(
        R"({"big": 4294967296, "huge": 18446744073709551615, "low": -2147483649, "real": 1.5, "ok": 2147483647})");
    const PreferenceStore store(_dir);
    // Narrowing would turn these into 0, -1, 2147483647 and 1. The fallback -9 matches none of
    // them, so a silent conversion would show.
    for (const char* key : {"big", "huge", "low", "real"}) {
        EXPECT_EQ(store.GetInt(key, -9), -9) << key;
    }
    EXPECT_EQ(store.GetInt("ok"), 2147483647);
}

TEST_F(PreferenceStoreTest, AFailedSaveLeavesThePreviousFileWhole) {
    PreferenceStore store(_dir);
    store.SetInt("ses_kapali", 1);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadFile();

    // Block the temporary file's place, so the new contents cannot be written.
    const fs::path temporary =
        _dir / (std::string(PreferenceStore::FileName) + "." + std::to_string(::getpid()) + ".tmp");
    // A directory with something in it can neither be opened as a file nor be removed by a plain
    // delete. The path must match the store's own temporary name, or the save would succeed.
    fs::create_directories(temporary / "blocker");
    store.SetInt("ses_kapali", 0);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(), before);
    EXPECT_EQ(PreferenceStore(_dir).GetInt("ses_kapali"), 1);

    fs::remove_all(temporary);
    // The failed save kept the new value in memory, so saving again writes the 0 without setting
    // it anew.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(_dir).GetInt("ses_kapali"), 0);
}
