/*
 * Answers HTTP requests with one fixed body from several event loops, each run by a single thread.
 * Accepted connections are dealt to the loops in turn, and each becomes a Session that alternates
 * between reading and writing on its loop. Sessions share the body by reference, so it has to
 * outlive the loops that hold their pending handlers.
 */
#include "ReferenceServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <optional>
#include <thread>
#include <vector>

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;
using tcp = boost::asio::ip::tcp;

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, const std::string& body) : _stream(std::move(socket)), _body(body) {}

    void Read() {
        _request = {};
        // The handler's shared pointer is what keeps the session alive between steps; when no
        // further step is started, the last one goes and the socket closes. _buffer is kept across
        // reads because it may already hold bytes of the next request.
        http::async_read(_stream, _buffer, _request, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (!ec) {
                self->Write();
            }
        });
    }

private:
    void Write() {
        _response = {};
        _response.result(http::status::ok);
        _response.version(11);
        _response.set(http::field::content_type, "application/json");
        _response.keep_alive(_request.keep_alive());
        _response.body() = _body;
        // Sets Content-Length from the body, which tells a keep-alive client where the answer
        // ends.
        _response.prepare_payload();
        http::async_write(_stream, _response, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (!ec && self->_response.keep_alive()) {
                self->Read();
            }
        });
    }

    beast::tcp_stream _stream;
    const std::string& _body;
    beast::flat_buffer _buffer;
    http::request<http::string_body> _request;
    http::response<http::string_body> _response;
};

} // namespace

struct ReferenceServer::Impl {
    Impl(std::string text, int threadCount, uint16_t port) : body(std::move(text)) {
        for (int i = 0; i < threadCount; ++i) {
            contexts.push_back(std::make_unique<net::io_context>(1));
        }
        acceptor.emplace(*contexts.front(), tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        Accept();
        for (auto& context : contexts) {
            threads.emplace_back([&context] {
                // Without the guard, run() would return at once on a loop that has no connection
                // yet.
                const auto work = net::make_work_guard(*context);
                context->run();
            });
        }
    }

    ~Impl() {
        // stop() makes run() return despite the work guards, so the joins below can finish.
        for (auto& context : contexts) {
            context->stop();
        }
        for (auto& thread : threads) {
            thread.join();
        }
    }

    void Accept() {
        // With 4 loops, connections go to loops 0, 1, 2, 3, then 0 again. The handler itself runs
        // on the acceptor's loop, the first one, so later changes to next stay on one thread.
        net::io_context& home = *contexts[next++ % contexts.size()];
        acceptor->async_accept(home, [this](beast::error_code ec, tcp::socket socket) {
            if (ec) {
                return;
            }
            socket.set_option(tcp::no_delay(true));
            std::make_shared<Session>(std::move(socket), body)->Read();
            Accept();
        });
    }

    // Members are destroyed in reverse order: the acceptor before the loop it uses, and the loops
    // with their sessions before the body.
    std::string body;
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::optional<tcp::acceptor> acceptor;
    std::vector<std::thread> threads;
    size_t next = 0;
};

ReferenceServer::ReferenceServer(std::string body, int threads, uint16_t port)
    : _impl(std::make_unique<Impl>(std::move(body), threads, port)) {}

ReferenceServer::~ReferenceServer() = default;

// Asks the bound socket, so a server started with port 0 reports the port it was given.
uint16_t ReferenceServer::Port() const { return _impl->acceptor->local_endpoint().port(); }
