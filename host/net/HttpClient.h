#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Quorvane::Host {

// One HTTP request: everything the game's server client and the version check need to say.
struct HttpRequest {
    std::string method = "GET"; // "GET", "POST", "DELETE", ...
    std::string url;            // absolute http:// or https:// address
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;           // sent as given (raw bytes); only used when the method carries one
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

// Asynchronous HTTP(S) on libcurl's multi interface, driven by the main loop: `Step()` once per
// frame moves every transfer forward without blocking and runs the completions of those that
// ended. Nothing happens on another thread, so completions may touch game state freely.
//
// A completion never runs inside `Send`: even a request that cannot start reports on the next
// `Step()`, so callers see one rule. `https://` verifies the peer's certificate and host name;
// `http://` is accepted (the local reference server speaks it). Redirects are not followed.
class HttpClient {
public:
    // Answers larger than this are cut off and reported as a transport failure.
    static constexpr size_t MaxBodyBytes = 16u * 1024u * 1024u;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestId Send(HttpRequest request, HttpDone done);

    // Drops a request without calling its completion; harmless for one that already ended.
    void Cancel(HttpRequestId id);

    // One frame's worth of work: non-blocking socket work, then the completions of finished
    // transfers in the order curl reports them. Completions may send new requests; those start
    // moving on the next step.
    void Step();

    size_t InFlight() const { return _transfers.size(); }

private:
    struct Transfer;

    static HttpResponse Result(Transfer& transfer, int curlCode);
    void Finish(HttpRequestId id, HttpResponse response);

    void* _multi = nullptr; // CURLM*, kept opaque so that users need no curl header
    HttpRequestId _nextId = 1;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> _transfers;
    std::vector<std::pair<HttpRequestId, HttpResponse>> _failedToStart;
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
