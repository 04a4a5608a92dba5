/*
 * Runs a blocking HTTP forwarder with one thread that accepts and one further thread for each
 * client connection. Accept hands each socket to Serve, which asks Count whether to withhold the
 * answer before it forwards a request. One mutex guards the state these threads share, and the
 * destructor stops them in a fixed order: flag, open sockets, accept thread, connection threads.
 */
#include "tests/gameserver/DroppingProxy.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <mutex>
#include <thread>

namespace Quorvane::GameServer::Testing {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct DroppingProxy::Impl {
    Impl(uint16_t serverPort, std::string prefix, int drops)
        : server(net::ip::make_address("127.0.0.1"), serverPort), prefix(std::move(prefix)), drops(drops),
          acceptor(context, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {
        accepting = std::thread([this] { Accept(); });
    }

    ~Impl() {
        {
            // The flag is set and the sockets are shut down under one lock: a Serve thread has
            // either registered its socket, whose blocked read then ends, or it finds the flag set
            // and returns. The lock is released before the joins, since the threads being joined
            // take it too.
            std::lock_guard lock(mutex);
            stopping = true;
            beast::error_code ignored;
            for (tcp::socket* socket : open) {
                socket->shutdown(tcp::socket::shutdown_both, ignored);
            }
        }
        beast::error_code ignored;
        // Wakes the accept call with a connection of its own.
        tcp::socket waker(context);
        waker.connect(acceptor.local_endpoint(), ignored);
        // Only Accept adds to the thread list, so once it is joined the list can be walked without
        // the lock.
        accepting.join();
        for (auto& thread : connections) {
            thread.join();
        }
    }

    void Accept() {
        while (true) {
            tcp::socket socket(context);
            beast::error_code ec;
            acceptor.accept(socket, ec);
            std::lock_guard lock(mutex);
            if (stopping) {
                return;
            }
            if (!ec) {
                connections.emplace_back([this, socket = std::move(socket)]() mutable { Serve(socket); });
            }
        }
    }

    // One client connection: each request goes to the server on a connection of its own.
    void Serve(tcp::socket& client) {
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                return;
            }
            open.push_back(&client);
        }
        beast::flat_buffer buffer;
        beast::error_code ec;
        while (true) {
            http::request<http::string_body> request;
            http::read(client, buffer, request, ec);
            if (ec) {
                break;
            }
            // Read before the request is rewritten to close its upstream connection; the client's
            // own wish decides whether the loop goes on.
            const bool keepAlive = request.keep_alive();
            const bool drop = Count(request);
            request.keep_alive(false);
            tcp::socket upstream(context);
            upstream.connect(server, ec);
            http::response<http::string_body> response;
            beast::flat_buffer upstreamBuffer;
            if (!ec) {
                http::write(upstream, request, ec);
            }
            if (!ec) {
                http::read(upstream, upstreamBuffer, response, ec);
            }
            if (ec || drop) {
                break;
            }
            response.keep_alive(keepAlive);
            http::write(client, response, ec);
            if (ec || !keepAlive) {
                break;
            }
        }
        // Leaving the list under the lock keeps the destructor from shutting down a socket whose
        // thread has already ended.
        std::lock_guard lock(mutex);
        beast::error_code ignored;
        client.shutdown(tcp::socket::shutdown_both, ignored);
        std::erase(open, &client);
    }

    // Notes a request with the prefix; true when its answer is to be dropped.
    bool Count(const http::request<http::string_body>& request) {
        const std::string target(request.target());
        if (target.rfind(prefix, 0) != 0) {
            return false;
        }
        std::lock_guard lock(mutex);
        keys.emplace_back(request["Idempotency-Key"]);
        // The count includes this request: with drops 2 the first and second matches are dropped
        // and the third is answered.
        return int(keys.size()) <= drops;
    }

    net::io_context context;
    const tcp::endpoint server;
    const std::string prefix;
    const int drops;
    tcp::acceptor acceptor;
    mutable std::mutex mutex;
    bool stopping = false;
    std::vector<std::string> keys;
    std::vector<tcp::socket*> open;
    std::vector<std::thread> connections;
    std::thread accepting;
};

DroppingProxy::DroppingProxy(uint16_t serverPort, std::string prefix, int drops)
    : _impl(std::make_unique<Impl>(serverPort, std::move(prefix), drops)) {}

DroppingProxy::~DroppingProxy() = default;

// The acceptor binds to port 0, so the system picks a free port and it has to be read back here.
uint16_t DroppingProxy::Port() const { return _impl->acceptor.local_endpoint().port(); }

std::string DroppingProxy::Origin() const { return "http://127.0.0.1:" + std::to_string(Port()); }

std::vector<std::string> DroppingProxy::KeysSeen() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->keys;
}

} // namespace Quorvane::GameServer::Testing
