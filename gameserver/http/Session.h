/*
 * Carries one client connection through a loop: Read waits for a request, OnRead turns it into a
 * Request and calls the handler, Respond builds the reply, Send writes it, and OnWrite goes back
 * to Read or on to Close. A deferred answer leaves the loop in Defer and rejoins it at Respond.
 * Pending operations hold a shared_ptr to the session, which is destroyed when the last reference
 * is gone. Sessions keeps the callbacks through which a drain reaches the open connections.
 */
#pragma once

#include "gameserver/ApiError.h"
#include "gameserver/http/Addresses.h"
#include "gameserver/http/Caps.h"
#include "gameserver/http/HttpServer.h"
#include "gameserver/http/Target.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// One connection from its first byte to its close: reading requests, handing them to the
// handler, writing the answers, and the drain.
namespace Quorvane::GameServer::HttpParts {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

// The open sessions, so that a drain reaches each one, on its own thread.
class Sessions {
public:
    using Drain = std::function<void()>;

    // False when a drain has begun: the session is then to drain at once.
    bool Add(const void* session, Drain drain) {
        // Entering the map and reading _draining under one lock leaves no gap: a session is either
        // in the map when DrainAll copies it, or gets false here.
        std::lock_guard lock(_mutex);
        _sessions.emplace(session, std::move(drain));
        return !_draining;
    }
    void Remove(const void* session) {
        std::lock_guard lock(_mutex);
        _sessions.erase(session);
    }
    // Marks every later session as draining and asks each open one to drain.
    void DrainAll() {
        // The callbacks are copied and run without the lock. One may release the last reference to
        // a session, whose destructor calls Remove, and Remove would wait forever for a mutex this
        // thread already held.
        std::vector<Drain> drains;
        {
            std::lock_guard lock(_mutex);
            _draining = true;
            for (const auto& [session, drain] : _sessions) {
                drains.push_back(drain);
            }
        }
        for (const Drain& drain : drains) {
            drain();
        }
    }

private:
    std::mutex _mutex;
    std::unordered_map<const void*, Drain> _sessions;
    bool _draining = false;
};

// Sessions hold this through a shared_ptr to const, so it outlives them; that const is why
// `sessions` is mutable.
struct Shared {
    Shared(HttpServerOptions o, HttpServer::Handler h, HttpServer::Observer w)
        : options(std::move(o)), handler(std::move(h)), observer(std::move(w)) {}

    HttpServerOptions options;
    HttpServer::Handler handler;
    HttpServer::Observer observer;
    // Changed by the sessions as they open and close; the rest is fixed once the server starts.
    mutable Sessions sessions;

    bool IsTrustedProxy(const net::ip::address& peer) const {
        // Compared as text, so an entry in trustedProxies matches only when written exactly as
        // PlainAddress writes the peer.
        const std::string text = PlainAddress(peer);
        return std::find(options.trustedProxies.begin(), options.trustedProxies.end(), text) !=
               options.trustedProxies.end();
    }
};

// Must be owned by a shared_ptr before Run, which calls shared_from_this. _waitingForRequest, set
// by Read and cleared by OnRead, tells Drain and Evict whether they may end the connection.
template <class Stream>
class Session final : public Evictable, public std::enable_shared_from_this<Session<Stream>> {
    static constexpr bool IsTls = !std::is_same_v<Stream, beast::tcp_stream>;

public:
    // `fromProxy`: the peer is a trusted balancer, which names each request's player address.
    Session(Stream stream, std::shared_ptr<const Shared> shared, std::string remoteAddress, bool fromProxy,
            std::unique_ptr<ConnectionSlot> slot, IdleList& idle)
        : _stream(std::move(stream)), _shared(std::move(shared)), _remoteAddress(std::move(remoteAddress)),
          _fromProxy(fromProxy), _timer(_stream.get_executor()), _slot(std::move(slot)), _idle(idle) {}
    ~Session() override {
        _shared->sessions.Remove(this);
        if (_idlePlace) {
            _idle.Remove(*_idlePlace);
        }
    }

    // `opened`: when the listener accepted the connection, from which it counts as idle.
    void Run(SteadyClock::time_point opened) {
        // The idle list and the drain callback below get only weak references, so neither keeps a
        // finished session alive.
        _idlePlace = _idle.Add(opened, this->weak_from_this());
        const std::weak_ptr<Session> weak = this->shared_from_this();
        const bool open = _shared->sessions.Add(this, [weak] {
            if (const auto self = weak.lock()) {
                // DrainAll may run on another thread; posting makes Drain run on the session's own
                // executor, and the captured self keeps the session alive until then.
                net::post(self->_timer.get_executor(), [self] { self->Drain(); });
            }
        });
        if constexpr (IsTls) {
            if (!open) {
                Drain(); // the connection closes after its handshake
            }
            beast::get_lowest_layer(_stream).expires_after(_shared->options.idleTimeout);
            _stream.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                if (!ec) {
                    self->Read();
                }
            });
        } else {
            // A connection accepted just before the drain may hold a request already: it is read.
            Read();
            // Comes after Read, since Read closes at once when _draining is already set.
            if (!open) {
                Drain();
            }
        }
    }

    bool Evict() override {
        if (!_waitingForRequest) {
            return false;
        }
        beast::error_code ignored;
        beast::get_lowest_layer(_stream).socket().close(ignored);
        return true;
    }

private:
    // The server is stopping: a request already read, or arriving in the socket's buffer, is still
    // read and answered, on a connection that then closes; an idle connection closes now.
    void Drain() {
        _draining = true;
        if (!_waitingForRequest) {
            return; // a request is being answered; the connection closes after the answer
        }
        beast::error_code ec;
        const size_t arriving = beast::get_lowest_layer(_stream).socket().available(ec);
        // Cancelling makes the pending read fail, and OnRead then closes. Bytes in either buffer
        // belong to a request under way, so the read goes on; it is also left alone when available
        // itself fails.
        if (_buffer.size() == 0 && !ec && arriving == 0) {
            beast::get_lowest_layer(_stream).socket().cancel(ec);
        }
    }

    void Read() {
        if (_draining) {
            Close();
            return;
        }
        _waitingForRequest = true;
        // A parser takes in one message only, so each request gets a new one. _buffer is kept,
        // since it may already hold the start of the next request.
        _parser.emplace();
        _parser->body_limit(_shared->options.bodyLimit);
        _parser->header_limit(16 * 1024);
        // The limit covers the wait and the whole request, not each piece of it: with idleTimeout
        // at 30 seconds, a request still incomplete after 30 seconds ends in a timeout error.
        beast::get_lowest_layer(_stream).expires_after(_shared->options.idleTimeout);
        http::async_read(_stream, _buffer, *_parser,
                         [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        // The clock starts when the read is over, so neither Seconds nor minimumDelay counts the
        // time the request took to arrive.
        _started = SteadyClock::now();
        _waitingForRequest = false;
        _idle.MarkBusy(*_idlePlace);
        // Tested first because this error is of the same category as the parse errors below and
        // would otherwise answer 400.
        if (ec == http::error::body_limit) {
            RespondToUnreadable(413, Texts::BodyTooLarge);
            return;
        }
        // HTTP parse errors share one category, reached here through bad_target. Of them,
        // end_of_stream and partial_message mean the client stopped sending, so they join timeouts
        // and socket errors in closing without an answer. A header over the 16 KiB limit is a
        // parse error and answers 400.
        if (ec && ec.category() == beast::http::make_error_code(http::error::bad_target).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message) {
            RespondToUnreadable(400, Texts::BadRequest);
            return;
        }
        if (ec) {
            Close();
            return;
        }
        auto& message = _parser->get();
        Request request;
        request.method = std::string(message.method_string());
        SplitTarget(std::string_view(message.target().data(), message.target().size()), request);
        request.authorization = std::string(message[http::field::authorization]);
        request.acceptEncoding = std::string(message[http::field::accept_encoding]);
        request.ifNoneMatch = std::string(message[http::field::if_none_match]);
        request.idempotencyKey = std::string(message["Idempotency-Key"]);
        request.body = std::move(message.body());
        request.remoteAddress = ClientAddress(LastForwardedLine(message));
        const bool keepAlive = message.keep_alive();
        Response response = Handle(request);
        if (response.deferred) {
            Defer(std::move(request), std::move(response.deferred), keepAlive);
            return;
        }
        _shared->observer(request, response, Seconds());
        Respond(std::move(response), keepAlive);
    }

    // The handler finishes elsewhere; its answer comes back to this connection's thread.
    void Defer(Request request, const std::function<void(Response::Completion)>& work, bool keepAlive) {
        // Shared, so the completion and the step it posts use one request without copying its
        // body. The captured self keeps the session alive while no operation is pending on it.
        auto pending = std::make_shared<Request>(std::move(request));
        auto self = this->shared_from_this();
        work([self, pending, keepAlive](Response response) {
            net::post(self->_timer.get_executor(),
                      [self, pending, keepAlive, response = std::move(response)]() mutable {
                          self->_shared->observer(*pending, response, self->Seconds());
                          self->Respond(std::move(response), keepAlive);
                      });
        });
    }

    Response Handle(Request& request) {
        try {
            return _shared->handler(request);
        } catch (const std::exception& error) {
            Response response = Response::Error(500, Texts::InternalError);
            response.failure = error.what();
            return response;
        }
    }

    // The connection closes after this answer, since where the next request begins in the stream
    // is unknown. No forwarded header is read, so the address is _remoteAddress even behind a
    // balancer.
    void RespondToUnreadable(int status, const char* text) {
        Request request;
        request.route = "unreadable";
        request.remoteAddress = _remoteAddress;
        Response response = Response::Error(status, text);
        _shared->observer(request, response, Seconds());
        Respond(std::move(response), false);
    }

    std::string ClientAddress(std::string_view forwardedFor) const {
        if (_fromProxy) {
            std::string forwarded = ForwardedClient(forwardedFor);
            if (!forwarded.empty()) {
                return forwarded;
            }
        }
        return _remoteAddress;
    }

    double Seconds() const { return std::chrono::duration<double>(SteadyClock::now() - _started).count(); }

    void Respond(Response response, bool keepAlive) {
        _keepAlive = keepAlive && !_draining;
        if (response.file) {
            // When the file cannot be opened, PrepareFile replaces response with a 404 and
            // _fileReply stays empty, so the test below builds a string reply instead.
            PrepareFile(response);
        }
        if (!_fileReply) {
            _stringReply.emplace(http::status(response.status), 11);
            _stringReply->set(http::field::content_type, response.contentType);
            for (const auto& [name, value] : response.headers) {
                _stringReply->set(name, value);
            }
            _stringReply->keep_alive(_keepAlive);
            _stringReply->body() = std::move(response.body);
            _stringReply->prepare_payload();
        }
        // With minimumDelay at 200 ms and a handler that took 50, the reply waits 150 more. At 0
        // the due time has already passed and the reply goes out at once.
        const auto due = _started + response.minimumDelay;
        if (SteadyClock::now() >= due) {
            Send();
            return;
        }
        _timer.expires_at(due);
        _timer.async_wait([self = this->shared_from_this()](beast::error_code) { self->Send(); });
    }

    void PrepareFile(Response& response) {
        beast::error_code ec;
        http::file_body::value_type file;
        file.open(response.file->c_str(), beast::file_mode::scan, ec);
        if (ec) {
            response = Response::Error(404, Texts::NotFound);
            return;
        }
        _fileReply.emplace(http::status(response.status), 11);
        _fileReply->set(http::field::content_type, response.contentType);
        for (const auto& [name, value] : response.headers) {
            _fileReply->set(name, value);
        }
        _fileReply->keep_alive(_keepAlive);
        _fileReply->body() = std::move(file);
        _fileReply->prepare_payload();
    }

    void Send() {
        // A drain that began while the answer waited tells the client the connection ends with it.
        if (_draining && _keepAlive) {
            _keepAlive = false;
            if (_fileReply) {
                _fileReply->keep_alive(false);
            } else {
                _stringReply->keep_alive(false);
            }
        }
        auto done = [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnWrite(ec); };
        // Renewed because the deadline set before the read still stands and may have passed while
        // the handler or the delay ran.
        beast::get_lowest_layer(_stream).expires_after(_shared->options.idleTimeout);
        if (_fileReply) {
            // async_write takes the reply by reference, so the reply lives in a member until
            // OnWrite resets it.
            http::async_write(_stream, *_fileReply, std::move(done));
        } else {
            http::async_write(_stream, *_stringReply, std::move(done));
        }
    }

    void OnWrite(beast::error_code ec) {
        _stringReply.reset();
        // Must be empty before the next request: Respond and Send choose the kind of reply by
        // whether _fileReply is set.
        _fileReply.reset();
        if (ec || !_keepAlive || _draining) {
            Close();
            return;
        }
        _idle.MarkIdle(*_idlePlace, SteadyClock::now());
        Read();
    }

    void Close() {
        if constexpr (IsTls) {
            beast::get_lowest_layer(_stream).expires_after(std::chrono::seconds(5));
            _stream.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                beast::get_lowest_layer(self->_stream).close();
            });
        } else {
            beast::error_code ignored;
            // Ends only the sending side; the socket itself closes when the session is destroyed.
            _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    // Declared before _timer, which takes its executor from it: members are built in declaration
    // order.
    Stream _stream;
    std::shared_ptr<const Shared> _shared;
    std::string _remoteAddress;
    bool _fromProxy;
    net::steady_timer _timer;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::response<http::string_body>> _stringReply;
    std::optional<http::response<http::file_body>> _fileReply;
    SteadyClock::time_point _started{};
    bool _keepAlive = false;
    // Between requests (or before the first one is whole, the TLS handshake included): the listener
    // may close it for room, and a drain closes it unless a request is arriving.
    bool _waitingForRequest = true;
    bool _draining = false;
    std::unique_ptr<ConnectionSlot> _slot;
    IdleList& _idle;
    // Empty until Run; OnRead and OnWrite dereference it, so Run must come first.
    std::optional<IdleList::Place> _idlePlace;
};

} // namespace Quorvane::GameServer::HttpParts
