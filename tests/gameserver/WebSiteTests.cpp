// The game server serving the browser build: the page at "/", its files by plain name, the
// precompressed copies, the caching rules and the security headers; nothing outside the folder.
#include "gameserver/App.h"
#include "tests/gameserver/ServerFixture.h"

#include <fstream>

namespace Quorvane::GameServer::Testing {
namespace {

// Each test gets an App of its own whose web root is a small folder written beforehand. Requests
// made with Fetch go to that App through _web, while _dataDir comes from the base fixture.
class WebSiteTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        _site = _dataDir / "site";
        std::filesystem::create_directories(_site);
        Write("index.html", "<!doctype html><title>Q</title>");
        Write("sw.js", "self;");
        // The length is given because the bytes begin with a zero: built from the pointer alone,
        // the string would end there and the file would be empty.
        Write("quorvane.0123456789ab.wasm", std::string("\0asm", 4));
        // The copies lie beside the file under its full name plus .br or .gz. Their texts differ,
        // so a body tells which copy was sent.
        Write("quorvane.0123456789ab.wasm.br", "brotli bytes");
        Write("quorvane.0123456789ab.wasm.gz", "gzip bytes");
        Write("style.abcdef012345.css", "body{}");
        // This file sits one level above the web root, and its word is what the last test looks
        // for in answers. The link puts a name inside the folder whose target is outside it.
        std::ofstream(_dataDir / "outside.txt") << "secret";
        std::filesystem::create_symlink(_dataDir / "outside.txt", _site / "link.txt");
        ServerSettings settings;
        // Port 0 lets the system pick a free port, so the real number has to be asked of Port()
        // once the server has started.
        settings.listenPort = 0;
        settings.dataDir = (_dataDir / "web").string();
        settings.accessLog = false;
        settings.webRoot = _site.string();
        _server = std::make_unique<App>(settings);
        _server->Start();
        _web = std::make_unique<httplib::Client>("127.0.0.1", _server->Port());
        _web->set_decompress(false); // the fixture's "compressed" copies are only marked bytes
    }
    // Taken down in reverse: the client, then the server it talks to, then the base, since the
    // server's folders lie under the base's _dataDir.
    void TearDown() override {
        _web.reset();
        _server.reset();
        ServerFixture::TearDown();
    }
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete when Write returns.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(_site / name, std::ios::binary) << bytes;
    }
    httplib::Result Fetch(const std::string& path, const httplib::Headers& headers = {}) {
        return _web->Get(path, headers);
    }

    std::filesystem::path _site;
    std::unique_ptr<App> _server;
    std::unique_ptr<httplib::Client> _web;
};

TEST_F(WebSiteTest, ThePageAndItsFilesComeWithTheirTypesAndCaching) {
    struct Case {
        const char* path;
        const char* type;
        const char* cache;
    };
    // Plain names must be checked with the server again on each use, as their content can change.
    // Names carrying a tag of hex digits may be kept for 31536000 seconds, which is 365 days.
    for (const Case& c :
         {Case{"/", "text/html; charset=utf-8", "no-cache"},
          Case{"/index.html", "text/html; charset=utf-8", "no-cache"},
          Case{"/sw.js", "text/javascript; charset=utf-8", "no-cache"},
          Case{"/quorvane.0123456789ab.wasm", "application/wasm", "public, max-age=31536000, immutable"},
          Case{"/style.abcdef012345.css", "text/css; charset=utf-8", "public, max-age=31536000, immutable"}}) {
        // The wasm file has compressed copies, so identity is asked for explicitly to get the
        // plain file and no Content-Encoding.
        const auto answer = Fetch(c.path, {{"Accept-Encoding", "identity"}});
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, 200) << c.path;
        EXPECT_EQ(answer->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(answer->get_header_value("Cache-Control"), c.cache) << c.path;
        EXPECT_FALSE(answer->has_header("Content-Encoding")) << c.path;
        const std::string policy = answer->get_header_value("Content-Security-Policy");
        EXPECT_NE(policy.find("default-src 'self'"), std::string::npos) << c.path;
        EXPECT_NE(policy.find("'wasm-unsafe-eval'"), std::string::npos) << c.path;
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
    }
    EXPECT_EQ(Fetch("/")->body, "<!doctype html><title>Q</title>");
}

TEST_F(WebSiteTest, APrecompressedCopyGoesToABrowserThatTakesIt) {
    struct Case {
        const char* accept;
        const char* encoding;
        const char* body;
    };
    // With both codings accepted br wins, although it is listed last. A q of 0 refuses br, which
    // leaves gzip. The last case accepts nothing, and get_header_value gives an empty string for a
    // header that is absent.
    for (const Case& c : {Case{"gzip, deflate, br", "br", "brotli bytes"}, Case{"gzip", "gzip", "gzip bytes"},
                          Case{"br;q=0, gzip;q=0.5", "gzip", "gzip bytes"}, Case{"", "", ""}}) {
        const auto answer = Fetch("/quorvane.0123456789ab.wasm", {{"Accept-Encoding", c.accept}});
        ASSERT_TRUE(answer) << c.accept;
        EXPECT_EQ(answer->get_header_value("Content-Encoding"), c.encoding) << c.accept;
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/wasm") << "the type stays the file's";
        // Expected on the uncompressed answer too: a shared cache must not hand one browser's
        // coding to another.
        EXPECT_EQ(answer->get_header_value("Vary"), "Accept-Encoding");
        if (*c.encoding != '\0') {
            EXPECT_EQ(answer->body, c.body) << c.accept;
        }
    }
}

TEST_F(WebSiteTest, AKnownTagAnswersNotModifiedAndEachCodingHasItsOwnTag) {
    const auto plain = Fetch("/quorvane.0123456789ab.wasm", {{"Accept-Encoding", "identity"}});
    const auto brotli = Fetch("/quorvane.0123456789ab.wasm", {{"Accept-Encoding", "br"}});
    ASSERT_TRUE(plain && brotli);
    const std::string tag = plain->get_header_value("ETag");
    EXPECT_EQ(tag.front(), '"') << "a strong tag: no W/";
    EXPECT_NE(tag, brotli->get_header_value("ETag"));
    const auto again = Fetch("/quorvane.0123456789ab.wasm", {{"Accept-Encoding", "identity"}, {"If-None-Match", tag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    // The same tag that gave 304 above is sent while asking for br, so the chosen copy's own tag
    // has to be the one compared.
    const auto other = Fetch("/quorvane.0123456789ab.wasm", {{"Accept-Encoding", "br"}, {"If-None-Match", tag}});
    EXPECT_EQ(other->status, 200) << "the plain file's tag does not stand for the compressed copy";
}

TEST_F(WebSiteTest, NothingOutsideTheFolderIsServed) {
    // The paths try encoded dots and slashes, a link leading out, a dot file, a name that does not
    // exist and zero bytes. In the last one, a name cut at the zero byte would turn into
    // index.html.
    for (const char* path : {"/..%2Foutside.txt", "/%2e%2e", "/%2E%2E%2Foutside.txt", "/link.txt", "/.hidden",
                             "/../outside.txt", "/site%2Findex.html", "/missing.js", "/%00", "/index.html%00.js"}) {
        const auto answer = Fetch(path);
        ASSERT_TRUE(answer) << path;
        // Either status counts as a refusal; the body is checked as well, so an error page may not
        // carry the file's text.
        EXPECT_TRUE(answer->status == 404 || answer->status == 400) << path << " " << answer->status;
        EXPECT_EQ(answer->body.find("secret"), std::string::npos) << path;
    }
    EXPECT_EQ(Get("/healthz").status, 200) << "the game server's own routes stay theirs";
}

} // namespace
} // namespace Quorvane::GameServer::Testing
