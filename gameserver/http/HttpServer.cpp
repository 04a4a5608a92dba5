#include "gameserver/http/HttpServer.h"

#include "gameserver/ApiError.h"
#include "gameserver/http/Router.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Quorvane::GameServer {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

namespace {

// An address as text, IPv4 written plainly even where a dual-stack socket sees it as ::ffff:a.b.c.d.
std::string PlainAddress(const net::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

// The open sessions, so that a drain reaches each one, on its own thread.
class Sessions {
public:
    using Drain = std::function<void()>;

    // False when a drain has begun: the session is then to drain at once.
    bool Add(const void* session, Drain drain) {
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
} // namespace

std::string CountedAddress(const net::ip::address& address) {
    if (address.is_v4() || address.to_v6().is_v4_mapped()) {
        return PlainAddress(address);
    }
    // One subscriber gets a whole /64 and picks any address in it; the zone (fe80::1%eth0) names
    // only the interface it came through.
    auto bytes = address.to_v6().to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return net::ip::address_v6(bytes).to_string() + "/64";
}

namespace {

struct Shared {
    Shared(HttpServerOptions o, HttpServer::Handler h, HttpServer::Observer w)
        : options(std::move(o)), handler(std::move(h)), observer(std::move(w)) {}

    HttpServerOptions options;
    HttpServer::Handler handler;
    HttpServer::Observer observer;
    // Changed by the sessions as they open and close; the rest is fixed once the server starts.
    mutable Sessions sessions;

    bool IsTrustedProxy(const net::ip::address& peer) const {
        const std::string text = PlainAddress(peer);
        return std::find(options.trustedProxies.begin(), options.trustedProxies.end(), text) !=
               options.trustedProxies.end();
    }
};

// Open connections, overall and per address. `Release` tells whether accepting had stopped at the
// overall cap and may go on.
class ConnectionCounts {
public:
    explicit ConnectionCounts(const HttpServerOptions& options)
        : _max(options.maxConnections), _maxPerAddress(options.maxConnectionsPerAddress) {}

    // A balancer's connections count towards the overall cap only.
    bool TryAdd(const std::string& address, bool balancer) {
        std::lock_guard lock(_mutex);
        size_t& count = _perAddress[address];
        if (!balancer && count >= _maxPerAddress) {
            if (count == 0) {
                _perAddress.erase(address);
            }
            ++_refusedByAddress;
            return false;
        }
        ++count;
        ++_open;
        return true;
    }

    bool Release(const std::string& address) {
        std::lock_guard lock(_mutex);
        const auto it = _perAddress.find(address);
        if (it != _perAddress.end() && --it->second == 0) {
            _perAddress.erase(it);
        }
        --_open;
        if (_open == 0) {
            _none.notify_all();
        }
        const bool resume = _stopped && _open < _max;
        _stopped = _stopped && !resume;
        return resume;
    }

    // Waits until no connection is open or the deadline has passed; true in the first case.
    bool AwaitNone(SteadyClock::time_point deadline) {
        std::unique_lock lock(_mutex);
        return _none.wait_until(lock, deadline, [this] { return _open == 0; });
    }

    // Whether another connection may be accepted now: under the cap, or at it when an idle one can
    // make room. If not, accepting counts as stopped until a release.
    bool MayAccept(bool roomCanBeMade) {
        std::lock_guard lock(_mutex);
        _stopped = _open >= _max && !roomCanBeMade;
        return !_stopped;
    }

    bool Full() const {
        std::lock_guard lock(_mutex);
        return _open >= _max;
    }

    void CountEviction() {
        std::lock_guard lock(_mutex);
        ++_evicted;
    }

    uint64_t CountPause() {
        std::lock_guard lock(_mutex);
        return ++_pauses;
    }

    ConnectionFigures Figures() const {
        std::lock_guard lock(_mutex);
        return {_open, _pauses, _refusedByAddress, _evicted};
    }

private:
    const size_t _max;
    const size_t _maxPerAddress;
    mutable std::mutex _mutex;
    std::condition_variable _none;
    std::unordered_map<std::string, size_t> _perAddress;
    size_t _open = 0;
    bool _stopped = false;
    uint64_t _pauses = 0;
    uint64_t _refusedByAddress = 0;
    uint64_t _evicted = 0;
};

// Holds one connection's place in the counts for the life of its session.
class ConnectionSlot {
public:
    ConnectionSlot(std::function<void()> release) : _release(std::move(release)) {}
    ~ConnectionSlot() { _release(); }
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;

private:
    std::function<void()> _release;
};

// A connection the listener may close to make room for a new one.
class Evictable {
public:
    virtual ~Evictable() = default;
    // Runs on the connection's own thread: closes it unless it has begun on a request meanwhile;
    // false when it was kept.
    virtual bool Evict() = 0;
};

// The connections of one I/O thread in the order they fell idle, the longest idle first. A
// connection is idle from the moment it opened or its last answer went out until a whole request
// has arrived, so one that trickles a request in byte by byte counts as idle all along. Only its
// own thread changes an entry; the listener's thread reads the front when the server is full.
class IdleList {
public:
    struct Entry {
        SteadyClock::time_point since;
        bool busy = false;
        std::weak_ptr<Evictable> connection;
    };
    using Place = std::list<Entry>::iterator;

    Place Add(SteadyClock::time_point since, std::weak_ptr<Evictable> connection) {
        std::lock_guard lock(_mutex);
        return _entries.insert(_entries.end(), Entry{since, false, std::move(connection)});
    }
    void Remove(Place place) {
        std::lock_guard lock(_mutex);
        _entries.erase(place);
    }
    // Splicing moves the entry without allocating, so a request costs no memory here.
    void MarkIdle(Place place, SteadyClock::time_point since) {
        std::lock_guard lock(_mutex);
        place->since = since;
        place->busy = false;
        _entries.splice(_entries.end(), _entries, place);
    }
    void MarkBusy(Place place) {
        std::lock_guard lock(_mutex);
        place->busy = true;
    }

    // The longest idle connection's start of idleness, if any is idle.
    std::optional<SteadyClock::time_point> Oldest() const {
        std::lock_guard lock(_mutex);
        const auto it = FirstIdle();
        return it == _entries.end() ? std::nullopt : std::optional(it->since);
    }
    // Takes the longest idle connection out of the running (it counts as busy until it is gone).
    std::weak_ptr<Evictable> TakeOldest() {
        std::lock_guard lock(_mutex);
        const auto it = FirstIdle();
        if (it == _entries.end()) {
            return {};
        }
        it->busy = true;
        return it->connection;
    }

private:
    std::list<Entry>::iterator FirstIdle() {
        return std::find_if(_entries.begin(), _entries.end(), [](const Entry& entry) { return !entry.busy; });
    }
    std::list<Entry>::const_iterator FirstIdle() const {
        return std::find_if(_entries.begin(), _entries.end(), [](const Entry& entry) { return !entry.busy; });
    }

    mutable std::mutex _mutex;
    std::list<Entry> _entries;
};

// Accepting fails for want of resources rather than because of the one connection.
bool OutOfResources(const beast::error_code& ec) {
    return ec == net::error::no_descriptors || ec == boost::system::errc::too_many_files_open_in_system ||
           ec == net::error::no_buffer_space || ec == net::error::no_memory;
}

// A balancer appends its own X-Forwarded-For line below any the client sent, so the entry it wrote
// is the last of the last line; the lines before it are the client's words.
template <class Message>
std::string_view LastForwardedLine(const Message& message) {
    std::string_view last;
    const auto [begin, end] = message.equal_range("X-Forwarded-For");
    for (auto it = begin; it != end; ++it) {
        last = std::string_view(it->value().data(), it->value().size());
    }
    return last;
}

void SplitTarget(std::string_view target, Request& request) {
    const size_t question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question == std::string_view::npos) {
        return;
    }
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        bool keyOk = true;
        bool valueOk = true;
        std::string key = PercentDecode(std::string(pair.substr(0, eq)), keyOk);
        std::string value =
            eq == std::string_view::npos ? std::string() : PercentDecode(std::string(pair.substr(eq + 1)), valueOk);
        if (keyOk && valueOk && !key.empty()) {
            request.query.emplace(std::move(key), std::move(value));
        }
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
}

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
        _idlePlace = _idle.Add(opened, this->weak_from_this());
        const std::weak_ptr<Session> weak = this->shared_from_this();
        const bool open = _shared->sessions.Add(this, [weak] {
            if (const auto self = weak.lock()) {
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
        _parser.emplace();
        _parser->body_limit(_shared->options.bodyLimit);
        _parser->header_limit(16 * 1024);
        beast::get_lowest_layer(_stream).expires_after(_shared->options.idleTimeout);
        http::async_read(_stream, _buffer, *_parser,
                         [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        _started = SteadyClock::now();
        _waitingForRequest = false;
        _idle.MarkBusy(*_idlePlace);
        if (ec == http::error::body_limit) {
            RespondToUnreadable(413, Texts::BodyTooLarge);
            return;
        }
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
    void Defer(Request request, std::function<void(Response::Completion)> work, bool keepAlive) {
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
        beast::get_lowest_layer(_stream).expires_after(_shared->options.idleTimeout);
        if (_fileReply) {
            http::async_write(_stream, *_fileReply, std::move(done));
        } else {
            http::async_write(_stream, *_stringReply, std::move(done));
        }
    }

    void OnWrite(beast::error_code ec) {
        _stringReply.reset();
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
            _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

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
    std::optional<IdleList::Place> _idlePlace;
};

} // namespace

struct HttpServer::Impl {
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

std::string ForwardedClient(std::string_view header) {
    const size_t comma = header.rfind(',');
    std::string last(comma == std::string_view::npos ? header : header.substr(comma + 1));
    boost::algorithm::trim(last);
    beast::error_code ec;
    const auto address = net::ip::make_address(last, ec);
    return ec ? std::string() : CountedAddress(address);
}

uint64_t RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    return uint64_t(limit.rlim_cur);
}

namespace {

// The balancers' addresses written the way peers' addresses are, so that a plain comparison finds them.
HttpServerOptions WithPlainProxyAddresses(HttpServerOptions options) {
    for (std::string& proxy : options.trustedProxies) {
        beast::error_code ec;
        const auto address = net::ip::make_address(proxy, ec);
        if (ec) {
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

void HttpServer::Stop() {
    if (_impl->threads.empty()) {
        return;
    }
    _impl->stopping = true;
    net::post(*_impl->contexts.front(), [this] {
        beast::error_code ignored;
        _impl->acceptor->close(ignored);
        _impl->pause->cancel();
    });
    for (auto& context : _impl->contexts) {
        context->stop();
    }
    for (auto& thread : _impl->threads) {
        thread.join();
    }
    _impl->threads.clear();
}

uint16_t HttpServer::Port() const { return _impl->port; }

ConnectionFigures HttpServer::Connections() const { return _impl->counts.Figures(); }

} // namespace Quorvane::GameServer
