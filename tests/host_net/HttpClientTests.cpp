/*
 * Drives an HttpClient against loopback servers running in the same process and checks what
 * arrives on both ends. A test scripts a reply by method and path, sends a request, then steps the
 * client until the completion has run, because completions are delivered from steps and not from
 * the send itself. Holding and releasing replies on the server fixes the order of events, so the
 * tests need not rely on timing. Failures arrive through the same completion as answers, with
 * `connected` false.
 */
#include "host/net/HttpClient.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace Quorvane::Host {
namespace {

using namespace std::chrono_literals;
using Testing::LoopbackServer;
using Testing::PumpUntil;
using Testing::PumpUntilIdle;
using Testing::ScriptedReply;

// A port on 127.0.0.1 that nothing listens on: bound once by the kernel's choice, then closed.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialising leaves the port at 0, which asks the kernel to pick a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    // The chosen port is known only after the bind, so it is read back here, in network byte
    // order.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    // Five seconds is far more than a loopback exchange takes. A test that wants the client's own
    // limit to strike passes a shorter one.
    HttpRequest Request(const std::string& method, const std::string& path, float timeout = 5.0f) const {
        HttpRequest request;
        request.method = method;
        request.url = server.Origin() + path;
        request.timeoutSeconds = timeout;
        return request;
    }

    // Sends and steps until the completion ran.
    HttpResponse Exchange(HttpRequest request) {
        // The optional tells "no answer yet" apart from an answer with default fields. If the pump
        // gives up, the expectation fails and the caller gets a default response instead of
        // reading an empty optional.
        std::optional<HttpResponse> response;
        http.Send(std::move(request), [&](const HttpResponse& r) { response = r; });
        EXPECT_TRUE(PumpUntil(http, [&] { return response.has_value(); }));
        return response.value_or(HttpResponse{});
    }

    // Declared before the client, so the client is destroyed first, while the server still exists.
    LoopbackServer server;
    HttpClient http;
};

TEST_F(HttpClientTest, SendsMethodHeadersAndRawBodyAndReportsStatusAndBody) {
    struct Case {
        std::string method;
        std::string body;
        int status;
    };
    // The explicit length keeps the zero byte and what follows it: 10 bytes of JSON (the escaped
    // letter takes two), the zero, then "tail" make 15. Without it the string would end at the
    // zero, and a client that cuts bodies there would go unnoticed.
    const std::string binaryBody("{\"a\":\"\xC5\x9F\"}\0tail", 15);
    for (const Case& c :
         {Case{"GET", "", 200}, Case{"POST", binaryBody, 201}, Case{"POST", "", 409}, Case{"DELETE", "", 204}}) {
        SCOPED_TRACE(c.method + " " + std::to_string(c.status));
        // A 204 answer carries no body in HTTP, so that case expects an empty one.
        const std::string answer = c.status == 204 ? "" : "answer \xC4\xB0 " + c.method;
        server.Reply(c.method, "/echo", ScriptedReply{c.status, answer});
        HttpRequest request = Request(c.method, "/echo");
        request.body = c.body;
        request.headers = {{"X-Probe", "value with \"quotes\""}, {"Content-Type", "application/json"}};

        const HttpResponse response = Exchange(request);

        EXPECT_TRUE(response.connected);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, answer);
        // The server lives for the whole loop and keeps earlier requests, so the newest entry is
        // the one just sent.
        const auto received = server.Requests().back();
        EXPECT_EQ(received.method, c.method);
        EXPECT_EQ(received.body, c.body);
        EXPECT_EQ(received.Header("X-Probe"), "value with \"quotes\"");
        // An Expect header asks the server for a go-ahead before the body is sent; requests must
        // go out without that extra round trip.
        EXPECT_FALSE(received.HasHeader("Expect"));
    }
}

TEST_F(HttpClientTest, CompletesOnlyDuringALaterStep) {
    server.Reply("GET", "/now", ScriptedReply{200, "{}"});
    int calls = 0;
    http.Send(Request("GET", "/now"), [&](const HttpResponse&) { ++calls; });
    // Sending must not run the completion itself, so a caller can finish its own bookkeeping
    // first. The request counts as in flight from here until its completion has run.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(http.InFlight(), 1u);
    ASSERT_TRUE(PumpUntil(http, [&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(HttpClientTest, RequestsInFlightCompleteInTheOrderTheyFinish) {
    server.Reply("GET", "/slow", ScriptedReply{200, "slow"});
    server.Reply("GET", "/fast", ScriptedReply{200, "fast"});
    // Holding the first request's answer makes the finishing order certain: "/slow" cannot
    // complete before its release, which comes after "/fast" has been recorded.
    server.Hold("GET", "/slow");
    std::vector<std::string> order;
    const auto record = [&](const HttpResponse& response) { order.push_back(response.body); };
    http.Send(Request("GET", "/slow"), record);
    http.Send(Request("GET", "/fast"), record);
    ASSERT_TRUE(PumpUntil(
        http, [&] { return !order.empty(); }, &server));
    server.Release("GET", "/slow");
    ASSERT_TRUE(PumpUntilIdle(http));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(HttpClientTest, TransportFailuresReportNoConnection) {
    // Held for good: only the client's own time limit ends the wait.
    server.Reply("GET", "/sleepy", ScriptedReply{200, "late"});
    server.Hold("GET", "/sleepy");
    HttpRequest refused;
    refused.url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    HttpRequest notHttp;
    notHttp.url = "file:///etc/hostname";
    struct Case {
        const char* name;
        HttpRequest request;
    };
    // Three different causes must look alike to the caller: not connected, status 0 and a failure
    // text. The first waits out its 0.2 s limit, the second meets a closed port, and the third
    // names a scheme the client does not accept.
    for (const Case& c :
         {Case{"time-out", Request("GET", "/sleepy", 0.2f)}, Case{"refused", refused}, Case{"other scheme", notHttp}}) {
        SCOPED_TRACE(c.name);
        const HttpResponse response = Exchange(c.request);
        EXPECT_FALSE(response.connected);
        EXPECT_EQ(response.status, 0);
        EXPECT_FALSE(response.failure.empty());
    }
}

TEST_F(HttpClientTest, HeaderTextThatWouldSplitTheRequestIsRefusedBeforeSending) {
    HttpRequest request = Request("GET", "/never");
    // The CR LF would end the Authorization line and turn the rest of the value into a header of
    // its own.
    request.headers = {{"Authorization", "Bearer abc\r\nX-Injected: 1"}};
    int calls = 0;
    http.Send(request, [&](const HttpResponse& response) {
        ++calls;
        EXPECT_FALSE(response.connected);
    });
    EXPECT_EQ(calls, 0); // reported on the next step like every other failure
    // One step is enough, since no network traffic has to finish first. The empty request list
    // below shows that the header was refused before anything reached the server.
    http.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, OversizedAnswerIsATransportFailure) {
    // One byte over the limit is the smallest body that must fail. The answer is not cut to size:
    // despite the scripted 200, the caller sees no connection and an empty body.
    server.Reply("GET", "/huge", ScriptedReply{200, std::string(HttpClient::MaxBodyBytes + 1, 'x')});
    const HttpResponse response = Exchange(Request("GET", "/huge"));
    EXPECT_FALSE(response.connected);
    EXPECT_TRUE(response.body.empty());
}

TEST_F(HttpClientTest, CancelledAndGroupOwnedRequestsNeverCallBack) {
    server.Reply("GET", "/wait", ScriptedReply{200, ""});
    server.Hold("GET", "/wait");
    int calls = 0;
    const HttpRequestId id = http.Send(Request("GET", "/wait"), [&](const HttpResponse&) { ++calls; });
    http.Cancel(id);
    {
        HttpRequestGroup group(http);
        group.Send(Request("GET", "/wait"), [&](const HttpResponse&) { ++calls; });
        // The cancelled request has already left the count, so the one remaining belongs to the
        // group. Leaving this scope destroys the group, which drops its request and brings the
        // count to 0.
        EXPECT_EQ(http.InFlight(), 1u);
    }
    EXPECT_EQ(http.InFlight(), 0u);
    // A request that did reach the server is answered now; the client must still stay silent.
    server.Open("GET", "/wait");
    // This request goes to the same path and is pumped to its end, which gives stray answers to
    // the two dropped requests time to surface before `calls` is checked.
    HttpRequest later = Request("GET", "/wait");
    bool laterDone = false;
    http.Send(later, [&](const HttpResponse&) { laterDone = true; });
    ASSERT_TRUE(PumpUntil(
        http, [&] { return laterDone; }, &server));
    EXPECT_EQ(calls, 0);
}

TEST(HttpClientBurstTest, ABurstCompletesInFullAndSlowCompletionsAreSpreadOverSteps) {
    constexpr int Count = 60;
    // This server spends a thread on each open connection, and a burst opens many at once.
    LoopbackServer server(Count + 4);
    server.Reply("GET", "/burst", ScriptedReply{200, "ok"});
    HttpClient http;
    HttpRequest request;
    request.url = server.Origin() + "/burst";
    int completed = 0;
    int completedThisStep = 0;
    int mostInOneStep = 0;
    for (int i = 0; i < Count; ++i) {
        http.Send(request, [&](const HttpResponse& response) {
            EXPECT_EQ(response.body, "ok") << response.failure;
            ++completed;
            ++completedThisStep;
            // Longer than a step's whole budget: the next completion must wait for the next step.
            std::this_thread::sleep_for(HttpClient::StepBudget + 200us);
        });
    }
    // Wraps the client's step so that completions are counted per step: the count restarts before
    // the step and the highest value is kept.
    const auto step = [&] {
        completedThisStep = 0;
        http.Step();
        mostInOneStep = std::max(mostInOneStep, completedThisStep);
    };
    EXPECT_TRUE(Testing::StepUntil(
        step, [&] { return completed == Count; }, &server));
    EXPECT_EQ(completed, Count);
    // Each completion uses up the step's budget by itself, so a step may deliver one and must
    // leave the others for later. A client that drained its finished requests in one go would show
    // a higher number here.
    EXPECT_EQ(mostInOneStep, 1);
    EXPECT_EQ(server.Requests().size(), static_cast<size_t>(Count));
}

TEST_F(HttpClientTest, ACompletionMaySendTheNextRequest) {
    server.Reply("GET", "/first", ScriptedReply{200, "1"});
    server.Reply("GET", "/second", ScriptedReply{200, "2"});
    std::string seen;
    // The inner send happens while the client is still inside its step, so the client must cope
    // with a new request arriving during a completion.
    http.Send(Request("GET", "/first"), [&](const HttpResponse& first) {
        seen += first.body;
        http.Send(Request("GET", "/second"), [&](const HttpResponse& second) { seen += second.body; });
    });
    ASSERT_TRUE(PumpUntil(http, [&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, "12");
}

// ---- HTTPS: the peer's certificate is verified --------------------------------------------------

class LoopbackHttpsServer : public LoopbackServer {
public:
    // Serves the same scripted replies over TLS, with the certificate and key supplied by the
    // caller.
    LoopbackHttpsServer(X509* certificate, EVP_PKEY* key)
        : LoopbackServer(std::make_unique<httplib::SSLServer>(certificate, key), 4, "https") {}
};

// A throwaway certificate that vouches for itself: issuer and subject are the same name, and it is
// signed with its own key, so no authority stands behind it. The object owns both OpenSSL handles
// and frees them once, which is why copying is deleted.
struct SelfSignedCertificate {
    SelfSignedCertificate() {
        key = EVP_EC_gen("P-256");
        certificate = X509_new();
        // The field counts from zero, so 2 means X.509 version 3.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from now for 3600 seconds, so expiry cannot be the reason for a refusal.
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        // Points into the certificate, so the entry added below changes the certificate directly
        // and the name must not be freed separately.
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        // Signing comes last because the signature covers the fields set above; a later change
        // would invalidate it.
        X509_sign(certificate, key, EVP_sha256());
    }
    ~SelfSignedCertificate() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
};

TEST(HttpsTest, AnUntrustedCertificateIsRefused) {
    // Declared before the server, so the handles outlive the server that was given them.
    SelfSignedCertificate self;
    LoopbackHttpsServer server(self.certificate, self.key);
    server.Reply("GET", "/secret", ScriptedReply{200, "must not arrive"});
    HttpClient http;
    HttpRequest request;
    request.url = server.Origin() + "/secret";
    std::optional<HttpResponse> response;
    http.Send(request, [&](const HttpResponse& r) { response = r; });
    ASSERT_TRUE(PumpUntil(http, [&] { return response.has_value(); }));
    EXPECT_FALSE(response->connected);
    // The text must mention the certificate; otherwise a failure of another kind, such as a
    // refused connection, would pass this test. The server's empty request list shows that the
    // request was never sent over the untrusted connection.
    EXPECT_NE(response->failure.find("certificate"), std::string::npos) << response->failure;
    EXPECT_TRUE(server.Requests().empty());
}

// ---- Percent-encoding of path segments and query values -----------------------------------------

TEST(PercentEncodeTest, KeepsOnlyUnreservedLettersDigitsAndMarks) {
    struct Case {
        std::string value;
        std::string encoded;
    };
    for (const Case& c :
         {Case{"abcXYZ019-_~", "abcXYZ019-_~"}, Case{"", ""}, Case{"..", "%2E%2E"},
          Case{"a/b?c=d&e#f", "a%2Fb%3Fc%3Dd%26e%23f"}, Case{"char:NeonRay", "char%3ANeonRay"},
          Case{"w_plazma@2", "w_plazma%402"}, Case{"%41 +", "%2541%20%2B"}, Case{"\xC5\x9F\r\n", "%C5%9F%0D%0A"}}) {
        EXPECT_EQ(PercentEncode(c.value), c.encoded) << c.value;
    }
}

} // namespace
} // namespace Quorvane::Host
