#pragma once

// A scripted HTTP server on 127.0.0.1 for client tests and benchmarks. Each case says how the
// server answers a method and path (status and body); the server records every request exactly as
// it arrived. A held route keeps its answers until the test releases them, so "the answer comes
// after the cancel" is a step of the test, never a guess about how long a frame takes. It runs on
// its own threads, which is fine here: the client under test still runs on the test's thread only,
// stepped by `PumpUntil`.

#include "host/net/HttpClient.h"
#include "tests/support/Waits.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Quorvane::Testing {

struct RecordedRequest {
    std::string method;
    std::string target; // the request target as sent: encoded path and query
    std::string path;   // the target before "?", still encoded
    std::string body;
    httplib::Headers headers;

    bool HasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

struct ScriptedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

class LoopbackServer : public Activity {
public:
    // Without keep-alive every answer closes its connection, so the server can be stopped at once
    // while a client lives on (a test of a server that goes away).
    explicit LoopbackServer(size_t threads = 16, bool keepAlive = true)
        : LoopbackServer(std::make_unique<httplib::Server>(), threads, "http", keepAlive) {}

    ~LoopbackServer() override {
        {
            // Held answers go out at once, or their threads would keep the server from stopping.
            const std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        _server->stop();
        if (_thread.joinable()) {
            _thread.join();
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Origin() const { return _scheme + "://127.0.0.1:" + std::to_string(_port); }
    int Port() const { return _port; }

    // How to answer `method` on `path` (encoded, without the query). Unscripted requests get 404.
    void Reply(const std::string& method, const std::string& path, ScriptedReply reply) {
        const std::lock_guard lock(_mutex);
        _replies[{method, path}] = std::move(reply);
    }

    // From now on the answers on `method` `path` wait until `Release` lets them go, in the order
    // their requests came.
    void Hold(const std::string& method, const std::string& path) {
        const std::lock_guard lock(_mutex);
        _gates[{method, path}].held = true;
    }
    // Lets the next `count` answers of a held route go: those waiting now first, then later ones.
    void Release(const std::string& method, const std::string& path, size_t count = 1) {
        Change([&] { _gates[{method, path}].released += count; });
    }
    // Lets the answer to the route's `turn`-th held request (counting from 0) go ahead of the
    // earlier ones, so a test can make answers arrive in the opposite order of their requests.
    void ReleaseOutOfTurn(const std::string& method, const std::string& path, size_t turn) {
        Change([&] { _gates[{method, path}].releasedOutOfTurn.insert(turn); });
    }
    // Lets every waiting answer of the route go and holds no later one.
    void Open(const std::string& method, const std::string& path) {
        Change([&] { _gates[{method, path}].held = false; });
    }
    // Answers waiting at a held route now.
    size_t Held() const {
        const std::lock_guard lock(_mutex);
        return _waiting;
    }

    // Activity: every request arriving, answer leaving or release is a change.
    uint64_t Changes() const override {
        const std::lock_guard lock(_mutex);
        return _changes;
    }
    void AwaitChange(uint64_t seen, std::chrono::microseconds most) const override {
        std::unique_lock lock(_mutex);
        _changed.wait_for(lock, most, [&] { return _changes != seen; });
    }

    std::vector<RecordedRequest> Requests() const {
        const std::lock_guard lock(_mutex);
        return _requests;
    }

    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const RecordedRequest& request : Requests()) {
            paths.push_back(request.method + " " + request.path);
        }
        return paths;
    }

protected:
    LoopbackServer(std::unique_ptr<httplib::Server> server, size_t threads, std::string scheme, bool keepAlive = true)
        : _server(std::move(server)), _scheme(std::move(scheme)) {
        if (!keepAlive) {
            _server->set_keep_alive_max_count(1);
        }
        _server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response);
        };
        _server->Get(".*", handler);
        _server->Post(".*", handler);
        _server->Delete(".*", handler);
        // The library calls its logger once the answer is written: from then on the client can
        // read it, which a waiting test wants to hear about.
        _server->set_logger([this](const httplib::Request&, const httplib::Response&) { Change([] {}); });
        // The library listens with a backlog of 5, which drops connections when a test opens a
        // hundred at once; listening again on the same socket raises it.
        int listening = -1;
        _server->set_socket_options([&listening](socket_t socket) {
            httplib::default_socket_options(socket);
            listening = socket;
        });
        _port = _server->bind_to_any_port("127.0.0.1");
        _server->set_socket_options(httplib::default_socket_options);
        ::listen(listening, 1024);
        _thread = std::thread([this] { _server->listen_after_bind(); });
        while (!_server->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    struct Gate {
        bool held = false;
        size_t arrived = 0;  // requests that came while the route was held
        size_t released = 0; // how many of those may be answered
        std::set<size_t> releasedOutOfTurn;
    };

    void Answer(const httplib::Request& request, httplib::Response& response) {
        RecordedRequest recorded{request.method, request.target, request.target.substr(0, request.target.find('?')),
                                 request.body, request.headers};
        ScriptedReply reply{404, "", "text/plain"};
        const std::pair<std::string, std::string> route{recorded.method, recorded.path};
        {
            std::unique_lock lock(_mutex);
            const auto found = _replies.find(route);
            if (found != _replies.end()) {
                reply = found->second;
            }
            _requests.push_back(std::move(recorded));
            ++_changes;
            Gate& gate = _gates[route];
            if (gate.held) {
                const size_t turn = gate.arrived++;
                ++_waiting;
                _changed.notify_all();
                _changed.wait(lock, [&] {
                    return _stopping || !gate.held || turn < gate.released || gate.releasedOutOfTurn.contains(turn);
                });
                --_waiting;
                ++_changes;
            }
        }
        _changed.notify_all();
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType);
    }

    template <class Edit>
    void Change(Edit edit) {
        {
            const std::lock_guard lock(_mutex);
            edit();
            ++_changes;
        }
        _changed.notify_all();
    }

    std::unique_ptr<httplib::Server> _server;
    std::string _scheme;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::map<std::pair<std::string, std::string>, ScriptedReply> _replies;
    std::map<std::pair<std::string, std::string>, Gate> _gates;
    std::vector<RecordedRequest> _requests;
    size_t _waiting = 0;
    uint64_t _changes = 0;
    bool _stopping = false;
};

// Steps the client like the frame loop does until `done()` holds; between steps it waits for the
// server's next change. False only when the hang guard ran out.
inline bool PumpUntil(Host::HttpClient& http, const std::function<bool()>& done, const Activity* server = nullptr) {
    return StepUntil([&http] { http.Step(); }, done, server);
}

// Steps until the client has nothing in flight.
inline bool PumpUntilIdle(Host::HttpClient& http) {
    return PumpUntil(http, [&http] { return http.InFlight() == 0; });
}

} // namespace Quorvane::Testing
