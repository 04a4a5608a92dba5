#include "gameserver/http/HttpServer.h"

#include "gameserver/http/Session.h"

#include <boost/asio/strand.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

// The listener: it accepts within the caps, hands each connection to a session on one of the I/O
// threads, and starts, drains and stops them.
namespace Quorvane::GameServer {

using namespace HttpParts;

struct HttpServer::Impl {
    // The parameter has been moved from by the time `counts` is built, so the options are read
    // through the member, which is declared first and therefore ready.
    explicit Impl(std::shared_ptr<const Shared> shared) : shared(std::move(shared)), counts(this->shared->options) {}

    void Accept() {
        if (!counts.MayAccept(AnyIdle())) {
            return; // the release that makes room starts accepting again
        }
        // Each connection lives on one thread's own context, so its reads, handler and writes run
        // without handing work between threads.
        const size_t home = nextContext++ % contexts.size();
        acceptor->async_accept(*contexts[home], [this, home](beast::error_code ec, tcp::socket socket) {
            if (!acceptor->is_open()) {
                return;
            }
            if (ec) {
                OnAcceptFailed(ec);
                return;
            }
            if (counts.Full()) {
                EvictLongestIdle();
            }
            Serve(std::move(socket), home);
            Accept();
        });
    }

    // At the cap, idle connections (a crowd that opened them and sends nothing, or players between
    // requests) would keep a new player waiting for the idle time-out: while any is idle the
    // listener goes on accepting, and for each connection it takes at the cap the one idle longest
    // is closed. With none idle it stops until a connection closes.
    bool AnyIdle() const {
        return std::any_of(idle.begin(), idle.end(), [](const auto& list) { return list->Oldest().has_value(); });
    }

    void EvictLongestIdle() {
        std::optional<size_t> longest;
        std::optional<SteadyClock::time_point> since;
        for (size_t i = 0; i < idle.size(); ++i) {
            const auto oldest = idle[i]->Oldest();
            if (oldest && (!since || *oldest < *since)) {
                since = oldest;
                longest = i;
            }
        }
        const auto connection = longest ? idle[*longest]->TakeOldest().lock() : nullptr;
        if (!connection) {
            return;
        }
        net::post(*contexts[*longest], [this, connection] {
            if (connection->Evict()) {
                counts.CountEviction();
            } else if (!stopping) {
                // It began on a request meanwhile; another one goes instead.
                net::post(acceptor->get_executor(), [this] { EvictLongestIdle(); });
            }
        });
    }

    // Out of descriptors the pending connection stays in the backlog and the same accept would fail
    // again at once: pause instead of spinning, and serve the open connections meanwhile.
    void OnAcceptFailed(const beast::error_code& ec) {
        if (!OutOfResources(ec)) {
            Accept();
            return;
        }
        // On the log, so an operator sees why new players cannot connect.
        std::fprintf(stderr, "quorvane-server: accepting paused, %s (pause %llu)\n", ec.message().c_str(),
                     static_cast<unsigned long long>(counts.CountPause()));
        pause->expires_after(shared->options.acceptPause);
        pause->async_wait([this](beast::error_code waitError) {
            // Cancelling the timer in Stop arrives here as an error and must not start another
            // accept.
            if (!waitError && acceptor->is_open()) {
                Accept();
            }
        });
    }

    void Serve(tcp::socket socket, size_t home) {
        const auto opened = SteadyClock::now();
        beast::error_code ignored;
        const auto remote = socket.remote_endpoint(ignored);
        std::string address = CountedAddress(remote.address());
        const bool fromProxy = shared->IsTrustedProxy(remote.address());
        if (!counts.TryAdd(address, fromProxy)) {
            socket.close(ignored);
            return;
        }
        auto slot = std::make_unique<ConnectionSlot>([this, address] {
            // Sessions still open at shutdown end with the contexts, after the acceptor is gone.
            if (counts.Release(address) && !stopping) {
                net::post(acceptor->get_executor(), [this] {
                    if (acceptor->is_open()) {
                        Accept();
                    }
                });
            }
        });
        // Answers go out whole at once; waiting to coalesce them would only add latency.
        socket.set_option(tcp::no_delay(true), ignored);
        // The session is made on its own thread, so its memory comes from that thread's allocator
        // arena: made here, beside the sessions of every other thread, the lines where two of them
        // met were written by two threads on every request.
        const auto executor = socket.get_executor();
        net::post(executor, [this, socket = std::move(socket), address = std::move(address), fromProxy,
                             slot = std::move(slot), home, opened]() mutable {
            StartSession(std::move(socket), std::move(address), fromProxy, std::move(slot), *idle[home], opened);
        });
    }

    void StartSession(tcp::socket socket, std::string address, bool fromProxy, std::unique_ptr<ConnectionSlot> slot,
                      IdleList& idleList, SteadyClock::time_point opened) {
        if (tls) {
            std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                beast::ssl_stream<beast::tcp_stream>(std::move(socket), *tls), shared, std::move(address), fromProxy,
                std::move(slot), idleList)
                ->Run(opened);
        } else {
            std::make_shared<Session<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), shared,
                                                         std::move(address), fromProxy, std::move(slot), idleList)
                ->Run(opened);
        }
    }

    std::shared_ptr<const Shared> shared;
    ConnectionCounts counts;
    std::atomic<bool> stopping{false};
    // One per context, in the same order; made before the contexts, so the sessions that end with
    // them still find their lists.
    std::vector<std::unique_ptr<IdleList>> idle;
    std::vector<std::unique_ptr<net::io_context>> contexts;
    size_t nextContext = 0;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> pause;
    std::optional<ssl::context> tls;
    std::vector<std::thread> threads;
    uint16_t port = 0;
};

namespace {

// The balancers' addresses written the way peers' addresses are, so that a plain comparison finds them.
HttpServerOptions WithPlainProxyAddresses(HttpServerOptions options) {
    for (std::string& proxy : options.trustedProxies) {
        beast::error_code ec;
        const auto address = net::ip::make_address(proxy, ec);
        if (ec) {
            // Thrown from the constructor, so a mistyped balancer address shows before any port is
            // opened.
            throw std::invalid_argument("not an IP address: " + proxy);
        }
        proxy = PlainAddress(address);
    }
    return options;
}

} // namespace

HttpServer::HttpServer(HttpServerOptions options, Handler handler, Observer observer)
    : _impl(std::make_unique<Impl>(std::make_shared<const Shared>(WithPlainProxyAddresses(std::move(options)),
                                                                  std::move(handler), std::move(observer)))) {}

// The threads must be joined before `_impl` goes, since destroying a joinable std::thread ends the
// process.
HttpServer::~HttpServer() { Stop(); }

void HttpServer::Start() {
    const HttpServerOptions& options = _impl->shared->options;
    if (!options.tlsCertFile.empty() || !options.tlsKeyFile.empty()) {
        try {
            _impl->tls.emplace(ssl::context::tls_server);
            _impl->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                    ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
            _impl->tls->use_certificate_chain_file(options.tlsCertFile);
            _impl->tls->use_private_key_file(options.tlsKeyFile, ssl::context::pem);
        } catch (const std::exception& error) {
            throw std::runtime_error("TLS certificate or key unreadable: " + std::string(error.what()));
        }
    }
    beast::error_code ec;
    const auto address = net::ip::make_address(options.host, ec);
    if (ec) {
        throw std::runtime_error("not an IP address: " + options.host);
    }
    const tcp::endpoint endpoint(address, options.port);
    for (int i = 0; i < std::max(1, options.threads); ++i) {
        _impl->contexts.push_back(std::make_unique<net::io_context>(1));
        _impl->idle.push_back(std::make_unique<IdleList>());
    }
    auto& acceptor = _impl->acceptor.emplace(*_impl->contexts.front());
    _impl->pause.emplace(*_impl->contexts.front());
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        acceptor.set_option(net::socket_base::reuse_address(true), ec);
        acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        acceptor.listen(net::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port) + ": " +
                                 ec.message());
    }
    _impl->port = acceptor.local_endpoint().port();
    _impl->Accept();
    for (auto& context : _impl->contexts) {
        _impl->threads.emplace_back([&context] {
            const auto work = net::make_work_guard(*context);
            context->run();
        });
    }
}

bool HttpServer::Drain(std::chrono::milliseconds deadline) {
    if (_impl->threads.empty()) {
        return true;
    }
    const auto until = SteadyClock::now() + deadline;
    _impl->stopping = true;
    net::post(*_impl->contexts.front(), [this] {
        beast::error_code ignored;
        _impl->acceptor->close(ignored);
        _impl->pause->cancel();
    });
    _impl->shared->sessions.DrainAll();
    return _impl->counts.AwaitNone(until);
}

// Must not be called on one of the server's own threads, for instance from the handler, since a
// thread cannot join itself.
void HttpServer::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop, and covers a
    // server whose Start never ran or threw.
    if (_impl->threads.empty()) {
        return;
    }
    // Set first, so slots released during the teardown do not try to resume accepting.
    _impl->stopping = true;
    net::post(*_impl->contexts.front(), [this] {
        beast::error_code ignored;
        _impl->acceptor->close(ignored);
        _impl->pause->cancel();
    });
    for (auto& context : _impl->contexts) {
        // Makes run() return without waiting for open connections, so answers still being written
        // are cut off.
        context->stop();
    }
    for (auto& thread : _impl->threads) {
        thread.join();
    }
    _impl->threads.clear();
}

// Zero until Start has bound the socket.
uint16_t HttpServer::Port() const { return _impl->port; }

ConnectionFigures HttpServer::Connections() const { return _impl->counts.Figures(); }

} // namespace Quorvane::GameServer
