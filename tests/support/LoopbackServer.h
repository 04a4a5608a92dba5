#pragma once

// A scripted HTTP server on 127.0.0.1 for client tests and benchmarks. Each case says how the
// server answers a method and path (status, body, an optional delay before answering); the server
// records every request exactly as it arrived. It runs on its own threads, which is fine here: the
// client under test still runs on the test's thread only, stepped by `PumpUntil`.

#include "host/net/HttpClient.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
    std::string Header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

struct ScriptedReply {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
    std::string contentType = "application/json";
};

class LoopbackServer {
public:
    // Without keep-alive every answer closes its connection, so the server can be stopped at once
    // while a client lives on (a test of a server that goes away).
    explicit LoopbackServer(size_t threads = 16, bool keepAlive = true)
        : LoopbackServer(std::make_unique<httplib::Server>(), threads, "http", keepAlive)
    {
    }

    ~LoopbackServer()
    {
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
    void Reply(const std::string& method, const std::string& path, ScriptedReply reply)
    {
        const std::lock_guard lock(_mutex);
        _replies[{method, path}] = std::move(reply);
    }

    std::vector<RecordedRequest> Requests() const
    {
        const std::lock_guard lock(_mutex);
        return _requests;
    }

    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const RecordedRequest& request : Requests()) {
            paths.push_back(request.method + " " + request.path);
        }
        return paths;
    }

protected:
    LoopbackServer(std::unique_ptr<httplib::Server> server, size_t threads, std::string scheme, bool keepAlive = true)
        : _server(std::move(server)), _scheme(std::move(scheme))
    {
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
    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        RecordedRequest recorded{request.method, request.target, request.target.substr(0, request.target.find('?')),
                                 request.body, request.headers};
        ScriptedReply reply{404, "", std::chrono::milliseconds(0), "text/plain"};
        {
            const std::lock_guard lock(_mutex);
            const auto found = _replies.find({recorded.method, recorded.path});
            if (found != _replies.end()) {
                reply = found->second;
            }
            _requests.push_back(std::move(recorded));
        }
        std::this_thread::sleep_for(reply.delay);
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType);
    }

    std::unique_ptr<httplib::Server> _server;
    std::string _scheme;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::map<std::pair<std::string, std::string>, ScriptedReply> _replies;
    std::vector<RecordedRequest> _requests;
};

// Steps the client like the frame loop does until `done()` holds; false after `limit`.
inline bool PumpUntil(Host::HttpClient& http, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        http.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Steps until the client has nothing in flight.
inline bool PumpUntilIdle(Host::HttpClient& http)
{
    return PumpUntil(http, [&http] { return http.InFlight() == 0; });
}

} // namespace Quorvane::Testing
