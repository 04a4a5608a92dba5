#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct pollfd;

namespace Quorvane::Host {

// One HTTP request: everything the game's server client and the version check need to say.
struct HttpRequest {
    std::string method = "GET"; // "GET", "POST", "DELETE", ...
    std::string url;            // absolute http:// or https:// address
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body; // sent as given (raw bytes); only used when the method carries one
    float timeoutSeconds = 20.0f;
};

// What came back. `connected` is false for every transport failure (refused connection, time-out,
// bad certificate, unknown host, an answer too large); then `status` is 0 and `failure` says why in
// curl's words, for logs only.
struct HttpResponse {
    bool connected = false;
    int64_t status = 0;
    std::string body;
    std::string failure;
};

using HttpRequestId = uint64_t;
using HttpDone = std::function<void(const HttpResponse&)>;

// Asynchronous HTTP(S) driven by the main loop, on libcurl's multi interface (in the browser, on
// its Fetch API, FetchHttpClient.cpp, where the rest of this note holds but for sockets): `Step()` once per
// frame moves transfers forward without blocking and runs the completions of those that ended.
// Nothing happens on another thread, so completions may touch game state freely.
//
// A frame must never stall on the network, however many requests are out. So a step polls the
// sockets once and lets curl work only on those that are ready (the socket interface rather than
// `curl_multi_perform`, which visits every transfer), starts at most `StartsPerStep` new transfers,
// and stops taking on socket work and completions once `StepBudget` is spent; whatever is left
// waits for the next frame. Each step still makes progress: it always serves at least one ready
// socket, or else runs at least one completion.
//
// A completion never runs inside `Send`: even a request that cannot start reports from `Step()`,
// so callers see one rule. `https://` verifies the peer's certificate and host name;
// `http://` is accepted (the local reference server speaks it). Redirects are not followed.
class HttpClient {
public:
    // Answers larger than this are cut off and reported as a transport failure.
    static constexpr size_t MaxBodyBytes = 16u * 1024u * 1024u;
    // Time one step may spend on socket work and completions before it leaves the rest.
    static constexpr std::chrono::microseconds StepBudget{300};
    // Opening a connection costs the most; a burst of requests starts over several frames.
    static constexpr size_t StartsPerStep = 2;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestId Send(HttpRequest request, HttpDone done);

    // Drops a request without calling its completion; harmless for one that already ended.
    void Cancel(HttpRequestId id);

    // One frame's worth of work (see above). Completions run in the order the transfers ended and
    // may send new requests, which start on a later step.
    void Step();

    // Requests whose completion has not run yet.
    size_t InFlight() const { return _transfers.size(); }

private:
    struct Transfer;
    using Clock = std::chrono::steady_clock;

    HttpRequestId _nextId = 1;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> _transfers;
    std::deque<HttpRequestId> _waiting;                           // configured, not yet started
    std::deque<std::pair<HttpRequestId, HttpResponse>> _finished; // ended, completion not yet run

#if defined(__EMSCRIPTEN__)
public:
    // The page's fetch ended (FetchHttpClient.cpp); its completion runs on a later Step.
    void Finished(HttpRequestId id, HttpResponse response);

private:
#else
    static int OnSocket(void* easy, int socket, int what, void* client, void* socketData);
    static int OnTimer(void* multi, long timeoutMs, void* client);
    static HttpResponse Result(Transfer& transfer, int curlCode);

    void StartWaiting();
    void RunDueTimer();
    size_t ServeReadySockets(Clock::time_point deadline); // how many sockets it served
    void CollectFinished();

    void* _multi = nullptr;      // CURLM*, kept opaque so that users need no curl header
    std::map<int, int> _sockets; // socket -> what curl waits for
    int _resumeSocket = 0;       // where a cut-short step stopped
    std::vector<pollfd> _polled; // the step's poll list, its capacity kept from step to step
    std::optional<Clock::time_point> _timerDue;
#endif
};

// The requests one owner has in flight. Dropping the group cancels them, so an owner's completions
// never run after the owner is gone (a server client closed with a poll under way, say).
class HttpRequestGroup {
public:
    explicit HttpRequestGroup(HttpClient& client) : _client(client) {}
    ~HttpRequestGroup();
    HttpRequestGroup(const HttpRequestGroup&) = delete;
    HttpRequestGroup& operator=(const HttpRequestGroup&) = delete;

    void Send(HttpRequest request, HttpDone done);

private:
    HttpClient& _client;
    std::unordered_set<HttpRequestId> _inFlight;
};

// Percent-encodes a value as one URL path segment or one query value: only letters, digits, "-",
// "_" and "~" stay as they are, so no value can add a segment ("/"), climb out of one (".."), start
// a query ("?", "&", "=") or a fragment ("#").
std::string PercentEncode(std::string_view value);

} // namespace Quorvane::Host
