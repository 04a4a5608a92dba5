// The files a real server process makes are its owner's alone: the database and its journal, the
// outgoing mail that holds live reset codes, and the generated secret.
#include "foundation/Random.h"
#include "gameserver/App.h"
#include "tests/gameserver/ServerProcess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sstream>
#include <sys/stat.h>

namespace Quorvane::GameServer::Testing {
namespace {

namespace fs = std::filesystem;

// Gives each test a randomly named folder under the system's temp path, so runs side by side do
// not meet in the same files.
class FileModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("quorvane-modes-" + Foundation::NewRandomIdHex());
        fs::create_directories(_dir);
    }
    void TearDown() override {
        // The error_code overload reports a failed removal instead of throwing, so leftovers
        // cannot fail the test.
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }
    std::string Log(const fs::path& file) const {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path _dir;
};

// Keeps the nine permission bits and drops the file type: a private regular file has st_mode
// 0100600 and gives 0600.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST_F(FileModeTest, TheDataFolderAndEveryFileInItAreTheOwnersAlone) {
    const fs::path data = _dir / "data";
    {
        // The inner block bounds the server's life: the files are inspected while it runs, and its
        // log is read after its object is gone.
        ServerProcess server({"--data-dir", data.string()}, _dir / "server.log");
        httplib::Client client("127.0.0.1", server.Port());
        const auto registered =
            client.Post("/api/auth/register",
                        R"({"userName":"gizli","email":"gizli@example.com","password":"secret1"})", "application/json");
        ASSERT_TRUE(registered && registered->status == 200);
        const auto forgot = client.Post("/api/auth/forgot", R"({"account":"gizli"})", "application/json");
        ASSERT_TRUE(forgot && forgot->status == 200);
        EXPECT_EQ(ModeOf(data), 0700u);
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            // Only the group and other bits count here: 0600 & 077 is 0, while 0640 & 077 leaves
            // 040.
            EXPECT_EQ(ModeOf(entry.path()) & 077, 0u) << entry.path() << " is open to others";
            files += entry.is_regular_file() ? 1 : 0;
        }
        EXPECT_TRUE(fs::exists(data / "server.secret"));
        EXPECT_TRUE(fs::exists(data / "quorvane.db-wal")) << "the journal, while the server runs";
        EXPECT_FALSE(fs::is_empty(data / "outbox")) << "the reset mail";
        // The four are the database, its -wal, server.secret and one mail; further files are
        // allowed.
        EXPECT_GE(files, 4u);
    }
    EXPECT_EQ(Log(_dir / "server.log").find("warning"), std::string::npos);
}

TEST_F(FileModeTest, AnInlineSecretWarnsAndASecretFileIsRead) {
    { ServerProcess inline_({"--data-dir", (_dir / "a").string(), "--secret", std::string(40, 's')}, _dir / "a.log"); }
    EXPECT_NE(Log(_dir / "a.log").find("warning: --secret on the command line shows in the process list"),
              std::string::npos);

    const fs::path secretFile = _dir / "secret.txt";
    // The unnamed stream closes at the end of the statement, so the text is written out before
    // ResolveSecret reads it. The newline must not count as part of the secret.
    std::ofstream(secretFile) << std::string(40, 'f') << "\n";
    ServerSettings settings;
    settings.dataDir = (_dir / "b").string();
    settings.secretFile = secretFile.string();
    EXPECT_EQ(ResolveSecret(settings), std::string(40, 'f'));
    EXPECT_FALSE(fs::exists(_dir / "b" / "server.secret")) << "no secret generated beside the given one";
    // Reopening truncates the file. A given secret that is too short must throw, not give way to a
    // generated one.
    std::ofstream(secretFile) << "short\n";
    EXPECT_THROW(ResolveSecret(settings), std::runtime_error);
}

} // namespace
} // namespace Quorvane::GameServer::Testing
