/*
 * Runs VersionCheck against a loopback server: the manifest at /indir/surum.json is compared with
 * the installed version to tell whether an update is available or required. The comparison is
 * tested alone first, then the whole way from Begin through the pumped HTTP client to the getters.
 * Begin only starts the request, so the flow tests pump until idle before they read a result.
 */
#include "gameclient/VersionCheck.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

namespace Quorvane::Server {
namespace {

using namespace std::chrono_literals;
using Quorvane::Testing::LoopbackServer;
using Quorvane::Testing::PumpUntilIdle;
using Quorvane::Testing::ScriptedReply;

TEST(VersionCompareTest, ComparesDottedNumbersPieceByPiece) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    for (const Case& c :
         {Case{"1.10", "1.9", 1}, Case{"1.9", "1.10", -1}, Case{"1.2", "1.2.0", 0}, Case{"2", "1.99.99", 1},
          Case{"1.2-beta", "1.0", 0}, Case{"", "0.0", 0}, Case{"", "0.1", -1}, Case{"1..2", "1.0.2", 0},
          Case{"1.4.2", "1.4.2", 0}, Case{"1.99999999999", "1.0", 0}, Case{"1.-1", "1.0", -1}, Case{" 1", "0", 0}}) {
        EXPECT_EQ(VersionCheck::Karsilastir(c.a, c.b), c.result) << c.a << " vs " << c.b;
    }
}

TEST(VersionCheckTest, TheDesktopIsNotSupported) { EXPECT_FALSE(VersionCheck::Supported()); }

class VersionCheckFlowTest : public ::testing::Test {
protected:
    // The flag is passed in, which lets the flow run on the desktop although Supported says no
    // there.
    VersionCheck Check(const std::string& installed, bool supported = true) {
        return VersionCheck(http, server.Origin(), installed, supported);
    }

    // Members are destroyed in reverse order, so the HTTP client goes before the server it talks
    // to.
    LoopbackServer server;
    Host::HttpClient http;
};

TEST_F(VersionCheckFlowTest, TheManifestDecidesBetweenOptionalAndRequiredUpdates) {
    struct Case {
        const char* installed;
        const char* manifest;
        bool available;
        bool required;
    };
    for (const Case& c : {Case{"1.4", R"({"surum":"1.5","enAz":"","not":"Yeni arenalar"})", true, false},
                          Case{"1.4", R"({"surum":"1.5","enAz":"1.5","not":"Yeni arenalar"})", true, true},
                          Case{"1.5", R"({"surum":"1.5","enAz":"1.5","not":"Yeni arenalar"})", false, false},
                          Case{"1.6", R"({"surum":"1.5","not":"Yeni arenalar","extra":1})", false, false}}) {
        SCOPED_TRACE(std::string(c.installed) + " " + c.manifest);
        server.Reply("GET", "/indir/surum.json", ScriptedReply{200, c.manifest});
        VersionCheck check = Check(c.installed);
        check.Begin();
        ASSERT_TRUE(PumpUntilIdle(http));
        EXPECT_EQ(check.LatestVersion(), "1.5");
        EXPECT_EQ(check.Note(), "Yeni arenalar");
        EXPECT_EQ(check.UpdateAvailable(), c.available);
        EXPECT_EQ(check.UpdateRequired(), c.required);
    }
    const auto request = server.Requests().back();
    EXPECT_EQ(request.path, "/indir/surum.json");
    EXPECT_FALSE(request.HasHeader("Authorization"));
}

// The 500 reply has a readable version in its body, which must not count, and an enAz without a
// surum requires nothing.
TEST_F(VersionCheckFlowTest, EveryFailureEndsTheCheckSilently) {
    for (const ScriptedReply& reply :
         {ScriptedReply{500, R"({"surum":"9.0"})"}, ScriptedReply{404, ""},
          ScriptedReply{200, "<html>surum 9.0</html>", "text/html"}, ScriptedReply{200, R"({"surum":""})"},
          ScriptedReply{200, R"({"enAz":"9.0"})"}, ScriptedReply{200, R"({"surum":9})"}}) {
        SCOPED_TRACE(reply.body);
        server.Reply("GET", "/indir/surum.json", reply);
        VersionCheck check = Check("1.0");
        check.Begin();
        ASSERT_TRUE(PumpUntilIdle(http));
        EXPECT_FALSE(check.LatestVersion());
        EXPECT_FALSE(check.Note());
        EXPECT_FALSE(check.UpdateAvailable());
        EXPECT_FALSE(check.UpdateRequired());
    }
    VersionCheck unreachable(http, "http://127.0.0.1:1", "1.0", true);
    unreachable.Begin();
    ASSERT_TRUE(PumpUntilIdle(http));
    EXPECT_FALSE(unreachable.LatestVersion());
}

TEST_F(VersionCheckFlowTest, BeginSendsOneRequestPerRunAndNoneWhereUnsupported) {
    server.Reply("GET", "/indir/surum.json", ScriptedReply{200, R"({"surum":"2.0"})"});
    VersionCheck unsupported = Check("1.0", false);
    unsupported.Begin();
    ASSERT_TRUE(PumpUntilIdle(http));
    EXPECT_TRUE(server.Requests().empty());

    // The second Begin comes while the request is out and the third after its answer; neither
    // sends again.
    VersionCheck check = Check("1.0");
    check.Begin();
    check.Begin();
    ASSERT_TRUE(PumpUntilIdle(http));
    check.Begin();
    ASSERT_TRUE(PumpUntilIdle(http));
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(check.UpdateAvailable());
    EXPECT_EQ(check.DownloadUrl(), server.Origin() + "/indir/quorvane.apk");
}

} // namespace
} // namespace Quorvane::Server
