#include "host/net/HttpClient.h"
#include "host/net/Completions.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <cmath>

namespace Quorvane::Host {

namespace {

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

void InitialiseCurlOnce() {
    // curl_global_init is not thread-safe and must run before any handle exists; the game has one
    // thread, so a function-local static is enough. It is never undone: the process owns it.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

// A header line must not smuggle a second header or end the header block: a token or value that
// came from outside could otherwise rewrite the request.
bool IsSafeHeaderText(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

} // namespace

struct HttpClient::Transfer {
    Transfer(void* multiHandle, HttpDone completion) : multi(multiHandle), done(std::move(completion)) {}
    ~Transfer() {
        if (added) {
            curl_multi_remove_handle(Multi(multi), easy);
        }
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void* multi;
    HttpDone done;
    CURL* easy = nullptr;
    bool added = false; // to the multi handle
    curl_slist* headers = nullptr;
    std::string body;
    char error[CURL_ERROR_SIZE] = {};
};

namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (body->size() + bytes > HttpClient::MaxBodyBytes) {
        return 0; // curl ends the transfer with a write error
    }
    body->append(data, bytes);
    return bytes;
}

// Configures the easy handle; false when the request cannot be expressed safely.
bool Configure(CURL* easy, curl_slist*& headers, const HttpRequest& request, std::string& body, char* error) {
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const long timeoutMs = std::max(1L, std::lround(static_cast<double>(request.timeoutSeconds) * 1000.0));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        if (request.method == "POST" || !request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        }
        if (request.method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    }

    // An empty "Expect:" stops curl from waiting for "100 Continue" before a larger body.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || !IsSafeHeaderText(name) || !IsSafeHeaderText(value)) {
            return false;
        }
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    return true;
}

} // namespace

HttpResponse HttpClient::Result(Transfer& transfer, int code) {
    HttpResponse response;
    const auto curlCode = static_cast<CURLcode>(code);
    if (curlCode != CURLE_OK) {
        // Only our own write callback refuses data, and only for an oversized answer.
        response.failure = curlCode == CURLE_WRITE_ERROR ? "answer too large"
                           : transfer.error[0] != '\0'   ? transfer.error
                                                         : curl_easy_strerror(curlCode);
        return response;
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.connected = true;
    response.status = status;
    response.body = std::move(transfer.body);
    return response;
}

HttpClient::HttpClient() {
    InitialiseCurlOnce();
    _multi = curl_multi_init();
    curl_multi_setopt(Multi(_multi), CURLMOPT_SOCKETFUNCTION, OnSocket);
    curl_multi_setopt(Multi(_multi), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(Multi(_multi), CURLMOPT_TIMERFUNCTION, OnTimer);
    curl_multi_setopt(Multi(_multi), CURLMOPT_TIMERDATA, this);
}

HttpClient::~HttpClient() {
    _transfers.clear(); // removes every easy handle before the multi handle goes
    curl_multi_cleanup(Multi(_multi));
}

int HttpClient::OnSocket(void*, int socket, int what, void* client, void*) {
    auto& sockets = static_cast<HttpClient*>(client)->_sockets;
    if (what == CURL_POLL_REMOVE) {
        sockets.erase(socket);
    } else {
        sockets[socket] = what;
    }
    return 0;
}

int HttpClient::OnTimer(void*, long timeoutMs, void* client) {
    auto& due = static_cast<HttpClient*>(client)->_timerDue;
    due = timeoutMs < 0 ? std::nullopt : std::optional(Clock::now() + std::chrono::milliseconds(timeoutMs));
    return 0;
}

// By value for the browser's backend, which keeps the request while the page fetches it.
HttpRequestId HttpClient::Send(HttpRequest request, HttpDone done) { // NOLINT(performance-unnecessary-value-param)
    const HttpRequestId id = _nextId++;
    auto transfer = std::make_unique<Transfer>(_multi, std::move(done));
    transfer->easy = curl_easy_init();
    const bool configured = transfer->easy != nullptr &&
                            Configure(transfer->easy, transfer->headers, request, transfer->body, transfer->error) &&
                            curl_easy_setopt(transfer->easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(id)) == CURLE_OK;
    if (configured) {
        _waiting.push_back(id);
    } else {
        HttpResponse failed;
        failed.failure = "request could not be started";
        _finished.emplace_back(id, std::move(failed));
    }
    _transfers.emplace(id, std::move(transfer));
    return id;
}

void HttpClient::Cancel(HttpRequestId id) { _transfers.erase(id); }

void HttpClient::Step() {
    const auto deadline = Clock::now() + StepBudget;
    StartWaiting();
    RunDueTimer();
    const size_t served = ServeReadySockets(deadline);
    CollectFinished();
    // A step that moved a socket has made its progress; its completions may wait for a frame
    // with time left rather than push this one past its budget.
    Detail::RunCompletions(_transfers, _finished, deadline, served == 0);
}

void HttpClient::StartWaiting() {
    for (size_t started = 0; started < StartsPerStep && !_waiting.empty();) {
        const HttpRequestId id = _waiting.front();
        _waiting.pop_front();
        const auto found = _transfers.find(id);
        if (found == _transfers.end()) {
            continue; // cancelled before it started
        }
        Transfer& transfer = *found->second;
        transfer.added = curl_multi_add_handle(Multi(_multi), transfer.easy) == CURLM_OK;
        if (!transfer.added) {
            HttpResponse failed;
            failed.failure = "request could not be started";
            _finished.emplace_back(id, std::move(failed));
        }
        ++started;
    }
}

void HttpClient::RunDueTimer() {
    if (_timerDue && Clock::now() >= *_timerDue) {
        _timerDue.reset();
        int running = 0;
        curl_multi_socket_action(Multi(_multi), CURL_SOCKET_TIMEOUT, 0, &running);
        // curl calls the timer function only when its next expiry changes; when it stays what it
        // was, nothing re-arms the timer we just cleared, and a transfer on a silent connection
        // would never reach its time-out. Ask for the expiry instead of waiting to be told.
        long next = -1;
        if (!_timerDue && curl_multi_timeout(Multi(_multi), &next) == CURLM_OK && next >= 0) {
            _timerDue = Clock::now() + std::chrono::milliseconds(next);
        }
    }
}

size_t HttpClient::ServeReadySockets(Clock::time_point deadline) {
    if (_sockets.empty()) {
        return 0;
    }
    // Poll in socket order starting where the last cut-short step stopped, so that under load
    // every connection gets its turn.
    std::vector<pollfd>& polled = _polled;
    polled.clear();
    const auto first = _sockets.lower_bound(_resumeSocket);
    const auto add = [&](auto from, auto to) {
        for (auto it = from; it != to; ++it) {
            const short events = static_cast<short>(((it->second & CURL_POLL_IN) ? POLLIN : 0) |
                                                    ((it->second & CURL_POLL_OUT) ? POLLOUT : 0));
            polled.push_back(pollfd{it->first, events, 0});
        }
    };
    add(first, _sockets.end());
    add(_sockets.begin(), first);
    _resumeSocket = 0;
    if (poll(polled.data(), polled.size(), 0) <= 0) {
        return 0;
    }
    size_t served = 0;
    for (const pollfd& entry : polled) {
        if (entry.revents == 0) {
            continue;
        }
        if (served > 0 && Clock::now() >= deadline) {
            _resumeSocket = entry.fd;
            return served;
        }
        const int flags = ((entry.revents & POLLIN) ? CURL_CSELECT_IN : 0) |
                          ((entry.revents & POLLOUT) ? CURL_CSELECT_OUT : 0) |
                          ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) ? CURL_CSELECT_ERR : 0);
        int running = 0;
        curl_multi_socket_action(Multi(_multi), entry.fd, flags, &running);
        ++served;
    }
    return served;
}

void HttpClient::CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        void* privateData = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
        const auto id = static_cast<HttpRequestId>(reinterpret_cast<uintptr_t>(privateData));
        const auto found = _transfers.find(id);
        if (found == _transfers.end()) {
            continue;
        }
        Transfer& transfer = *found->second;
        _finished.emplace_back(id, Result(transfer, message->data.result));
        // Detach now: the connection goes back to the pool and its socket stops being polled.
        curl_multi_remove_handle(Multi(_multi), transfer.easy);
        transfer.added = false;
    }
}

} // namespace Quorvane::Host
