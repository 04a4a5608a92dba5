/*
 * Checks how the server origin is chosen from four places, the command line, the environment
 * value, a settings file and a built-in default, and which strings count as an origin at all. The
 * fixture supplies the settings as a real file in a temporary folder. Its tests vary the sources
 * given to ResolveServerOrigin and read both the chosen origin and the problem lines, while the
 * last test calls NormaliseOrigin directly.
 */
#include "gameclient/ServerOrigin.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Quorvane::Server {
namespace {

class ServerOriginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests running side by side do not overwrite
        // each other's settings.json.
        _folder = std::filesystem::temp_directory_path() /
                  ("quorvane-origin-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    std::filesystem::path Settings(const std::string& text) const {
        const auto path = _folder / "settings.json";
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before the path is handed back.
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path NoSettings() const { return _folder / "missing.json"; }

private:
    std::filesystem::path _folder;
};

TEST_F(ServerOriginTest, TheFirstUsableSourceWins) {
    const auto settings = Settings(R"({"server":"https://ayar.example/"})");
    EXPECT_EQ(ResolveServerOrigin({"-tour", "--server", "https://arg.example"}, "https://env.example", settings).origin,
              "https://arg.example");
    EXPECT_EQ(ResolveServerOrigin({"--server=http://10.0.0.2:8080/"}, nullptr, settings).origin,
              "http://10.0.0.2:8080");
    EXPECT_EQ(ResolveServerOrigin({}, "https://env.example", settings).origin, "https://env.example");
    EXPECT_EQ(ResolveServerOrigin({}, "", settings).origin, "https://ayar.example");
    EXPECT_EQ(ResolveServerOrigin({}, nullptr, NoSettings()).origin, "http://127.0.0.1:8080");
    EXPECT_TRUE(ResolveServerOrigin({}, nullptr, NoSettings()).problems.empty());
}

TEST_F(ServerOriginTest, UnusableValuesAreSkippedWithAProblemLine) {
    // Three unusable sources give three problem lines, in the order of precedence, and the default
    // is left.
    const auto choice = ResolveServerOrigin({"--server", "ftp://x"}, "javascript:alert(1)", Settings("{not json"));
    EXPECT_EQ(choice.origin, "http://127.0.0.1:8080");
    ASSERT_EQ(choice.problems.size(), 3u);
    EXPECT_NE(choice.problems[0].find("--server"), std::string::npos);
    EXPECT_NE(choice.problems[1].find("QUORVANE_SERVER"), std::string::npos);
    EXPECT_NE(choice.problems[2].find("settings.json"), std::string::npos);

    const auto dangling = ResolveServerOrigin({"--server"}, "https://env.example", NoSettings());
    EXPECT_EQ(dangling.origin, "https://env.example");
    EXPECT_EQ(dangling.problems.size(), 1u);
    // A value of the wrong type is a problem; a file without the server key is not.
    EXPECT_EQ(ResolveServerOrigin({}, nullptr, Settings(R"({"server":7})")).problems.size(), 1u);
    EXPECT_TRUE(ResolveServerOrigin({}, nullptr, Settings(R"({"other":1})")).problems.empty());
}

TEST(NormaliseOriginTest, AcceptsOnlyHttpOrigins) {
    EXPECT_EQ(NormaliseOrigin("https://oyun.example"), "https://oyun.example");
    EXPECT_EQ(NormaliseOrigin("http://127.0.0.1:8080//"), "http://127.0.0.1:8080");
    EXPECT_EQ(NormaliseOrigin("https://oyun.example/quorvane/"), "https://oyun.example/quorvane");
    for (const char* bad : {"", "oyun.example", "https://", "https:///x", "https://:80", "https://a b", "https://a?x=1",
                            "https://a#f", "file:///etc/passwd", "HTTPS//a", "https://a\n"}) {
        EXPECT_FALSE(NormaliseOrigin(bad)) << bad;
    }
}

} // namespace
} // namespace Quorvane::Server
