/*
 * Builds the store, the game services, the hashing pool and the HTTP listener into one object,
 * maps each route to a service call, and starts and stops the whole. A request passes the rate
 * limits, then the router, then the wrappers its route was registered with: sign-in, idempotency
 * key, password hashing pool. Refusals and failures thrown inside a route become error responses
 * in `Answer`. I/O threads, hashing threads and a once-a-second sweeper share the same services.
 * The order of the members and of the steps in `Stop` is part of the design, since later parts use
 * the earlier ones.
 */
#include "gameserver/App.h"

#include "foundation/Text.h"
#include "gameserver/AccessLog.h"
#include "gameserver/AccountRules.h"
#include "gameserver/Accounts.h"
#include "gameserver/ApiError.h"
#include "gameserver/Downloads.h"
#include "gameserver/Economy.h"
#include "gameserver/FailureLog.h"
#include "gameserver/KeptRequests.h"
#include "gameserver/Metrics.h"
#include "gameserver/Pvp.h"
#include "gameserver/RateLimiter.h"
#include "gameserver/Replays.h"
#include "gameserver/Social.h"
#include "gameserver/Solo.h"
#include "gameserver/Trims.h"
#include "gameserver/WebSite.h"
#include "gameserver/WorkerPool.h"
#include "gameserver/http/HttpServer.h"
#include "gameserver/http/Router.h"
#include "gameserver/store/PostgresStore.h"
#include "gameserver/store/SqliteStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

namespace Quorvane::GameServer {

namespace {

// The answer to forgot is held back to this floor, so a known and an unknown account take alike.
constexpr std::chrono::milliseconds ForgotAnswerTime{400};
const std::string& OkAnswer = OkAnswerText();
constexpr const char* TooManyRegistrations =
    "Bu adresten kısa sürede çok fazla hesap açıldı. Biraz sonra yeniden dene.";
constexpr const char* BadRequestKey = "İstek anahtarı geçersiz.";
constexpr const char* StatusOk = "{\"status\":\"ok\"}";
constexpr const char* NotReady = "Sunucu şu anda yazamıyor. Biraz sonra yeniden dene.";

// An idempotency key: 1 to 128 visible ASCII characters (the game sends 32 hex digits).
bool IsRequestKey(const std::string& key) {
    // Bytes from 0x80 up are refused whether `char` is signed or not: as negative values they fail
    // the first test, as positive ones the second. Spaces, control characters and DEL fail too.
    return !key.empty() && key.size() <= 128 &&
           std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 127; });
}
// How often the sweeper pairs the queue and runs out the timers nobody polls.
constexpr std::chrono::seconds SweepInterval{1};

// Only the first line counts, without its newline. A file that cannot be opened leaves `secret`
// empty and ends in the same error as a short one: 31 characters are refused, 32 pass.
std::string ReadSecretFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string secret;
    std::getline(file, secret);
    if (secret.size() < 32) {
        throw std::runtime_error(path.string() + " holds no usable secret (32+ characters)");
    }
    return secret;
}

// The data folder holds the database, live reset codes and the secret: a folder made here is the
// owner's alone. One that exists already keeps the modes its operator chose.
void CreatePrivateFolder(const std::filesystem::path& folder) {
    // `create_directories` returns true only when it made the folder, which is how an existing one
    // skips the change of mode.
    if (std::filesystem::create_directories(folder)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
}

// Holds the SQLite database's lock file for the server's life, so a second server process on the
// same database refuses to start: this one keeps sign-ins and live matches in memory, which is
// exact only while every change of the database passes through it. A separate file, because
// closing any descriptor of the database itself would drop SQLite's own locks on it.
class DatabaseLock {
public:
    // With PostgreSQL no file is opened and `_fd` stays -1, so the object holds nothing and the
    // destructor does nothing.
    explicit DatabaseLock(const ServerSettings& settings) {
        if (settings.UsesPostgres()) {
            return;
        }
        const std::string path = settings.SqlitePath() + ".lock";
        // `O_CLOEXEC` keeps the descriptor out of programs this process might execute. An flock
        // belongs to the open file, so an inherited copy would hold the lock after the server had
        // ended.
        _fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (_fd < 0) {
            throw std::runtime_error("cannot open " + path);
        }
        // `LOCK_NB` makes a second server fail at once instead of waiting. The descriptor is
        // closed by hand before the throw because a constructor that throws never gets its
        // destructor run.
        if (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(_fd);
            throw std::runtime_error(settings.SqlitePath() + " is in use by another quorvane-server");
        }
    }
    // Closing the descriptor releases the lock, and the kernel does the same when the process
    // dies. The file stays on disk, but a leftover one does not stop the next start, as only the
    // lock counts.
    ~DatabaseLock() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    // A copy would close the same descriptor twice and drop the lock while the other object still
    // relies on it.
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

private:
    // -1 means that no lock is held.
    int _fd = -1;
};

// The test is for the presence of a seed, not its value, so a configured seed of 0 also selects
// the seeded source.
std::unique_ptr<Foundation::IRandomSource> RandomFor(const ServerSettings& settings) {
    if (settings.seed) {
        return std::make_unique<Foundation::SeededRandom>(*settings.seed);
    }
    return std::make_unique<Foundation::TimeSeededRandom>();
}

// An SMTP URL is optional: without one the mail goes to the mail folder of the settings, and
// `mailFrom` is not used by that mailer.
std::unique_ptr<IMailer> MailerFor(const ServerSettings& settings) {
    if (!settings.smtpUrl.empty()) {
        return std::make_unique<SmtpMailer>(settings.smtpUrl, settings.mailFrom);
    }
    return std::make_unique<MailDirMailer>(settings.MailDir());
}

// The account a sign-in body names, folded as accounts are found; empty for a body that does not
// read (the sign-in itself refuses it).
std::string SignInShare(const std::string& body) {
    // Trimming and folding make " Bob " and "bob" one share of the hashing queue. Bodies that do
    // not read all return the empty string, so together they fill one share as well.
    try {
        return CaseFoldKey(Foundation::TrimUnicode(ReadBody<LoginBody>(body).userName));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

// The secret comes from the settings, else from the configured file, else from `server.secret` in
// the data folder, which is made on the first start and reused later. Keyed hashes kept in the
// store match only while the secret stays the same. The last case needs the data folder to exist;
// `LockDatabase` makes it earlier in the construction of `Impl`.
std::string ResolveSecret(const ServerSettings& settings) {
    if (!settings.secret.empty()) {
        return settings.secret;
    }
    if (!settings.secretFile.empty()) {
        return ReadSecretFile(settings.secretFile);
    }
    const std::filesystem::path path = std::filesystem::path(settings.dataDir) / "server.secret";
    // `O_EXCL` lets the open succeed only when it creates the file, so an existing secret is never
    // overwritten, and mode 0600 holds from the first moment. When the open fails for whatever
    // reason, the read below decides: it returns the existing secret or throws.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        const std::string secret = RandomSecretHex() + "\n";
        const bool written = ::write(fd, secret.data(), secret.size()) == ssize_t(secret.size());
        ::close(fd);
        // A partly written file must go, because `O_EXCL` would keep every later start from
        // writing a whole one in its place.
        if (!written) {
            std::filesystem::remove(path);
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    // A new secret is read back too, so the first start and later ones use exactly the same text,
    // with the newline removed and the length checked.
    return ReadSecretFile(path);
}

// Owns everything that lives as long as the server. Members are built in the order they are
// declared at the end of the struct and destroyed in reverse, so a member may use only those
// declared above it. The route handlers and callbacks keep `this`, so the object must not move;
// `App` holds it by pointer for that reason.
struct App::Impl {
    // Overrides replace the clock, the random source and the mailer. The random source and the
    // mailer are taken over, but the clock stays the caller's and must outlive this object;
    // `ownedClock` is then null. The last value of `context` says that the store belongs to this
    // process alone, which holds for SQLite under its lock and not for PostgreSQL.
    Impl(ServerSettings s, AppOverrides overrides)
        : settings(std::move(s)), ownedClock(overrides.clock ? nullptr : new SystemClock()),
          random(overrides.random ? std::move(overrides.random) : RandomFor(settings)),
          mailer(overrides.mailer ? std::move(overrides.mailer) : MailerFor(settings)),
          databaseLock(LockDatabase(settings)),
          store(Open(settings)), context{*store,
                                         overrides.clock ? *overrides.clock : *ownedClock,
                                         random,
                                         KeyedHasher(ResolveSecret(settings)),
                                         settings.passwordCost,
                                         *mailer,
                                         settings.mailFrom,
                                         settings.seasonStartDay,
                                         !settings.UsesPostgres()},
          accounts(context), economy(context), solo(context), pvp(context), social(context, pvp), replays(context),
          addressLimiter(settings.ratePerAddress), tokenLimiter(settings.ratePerToken),
          // New accounts from one address: all of an hour's at once (a family, a classroom behind
          // one address), then refilled over the hour. Each costs a hash and a starting player.
          registrationLimiter(settings.registrationsPerAddress / 3600.0, settings.registrationsPerAddress),
          hashing(settings.hashThreads, size_t(settings.hashQueue), size_t(settings.hashQueuePerShare)),
          accessLog(settings.accessLog ? std::make_unique<AccessLog>(context.clock) : nullptr) {
        AddRoutes();
        AddWebSite(); // last: every other one-segment route wins over its "/{file}"
        HttpServerOptions options;
        options.host = settings.listenHost;
        options.port = settings.listenPort;
        options.threads = settings.threads;
        options.tlsCertFile = settings.tlsCertFile;
        options.tlsKeyFile = settings.tlsKeyFile;
        options.maxConnections = size_t(settings.maxConnections);
        options.maxConnectionsPerAddress = size_t(settings.maxConnectionsPerAddress);
        options.trustedProxies = settings.trustedProxies;
        http = std::make_unique<HttpServer>(
            options, [this](Request& r) { return Handle(r); },
            [this](const Request& r, const Response& response, double seconds) {
                // Each answer passed to this callback is counted, under "-" when the request has
                // no method.
                metrics.Record(r.method.empty() ? "-" : r.method, r.route, response.status, seconds);
                if (accessLog) {
                    accessLog->Write(r, response.status, seconds);
                }
                // From 500 up the cause goes to the failure log, so a 503 for a full hashing queue
                // is logged there and a 429 is not. Only the first line is taken, which keeps a
                // multi-line database error to one entry.
                if (response.status >= 500) {
                    failureLog.Write(r, response.status, FirstLine(response.failure));
                }
            });
    }

    // Must run before `Open`, so that SQLite is opened only while this process holds the lock. The
    // data folder is made for PostgreSQL too, since a generated secret goes there. The method is
    // static because it runs while the members are still being built.
    static std::unique_ptr<DatabaseLock> LockDatabase(const ServerSettings& settings) {
        CreatePrivateFolder(settings.dataDir);
        if (!settings.UsesPostgres()) {
            const auto parent = std::filesystem::path(settings.SqlitePath()).parent_path();
            // The database may lie outside the data folder, so its own folder is made as well. A
            // bare file name such as "game.db" has an empty parent path, and then there is nothing
            // to make.
            if (!parent.empty()) {
                std::filesystem::create_directories(parent);
            }
        }
        return std::make_unique<DatabaseLock>(settings);
    }

    static std::unique_ptr<Store> Open(const ServerSettings& settings) {
        if (settings.UsesPostgres()) {
            // One connection per I/O thread, one for the sweeper.
            return std::make_unique<PostgresStore>(settings.database, settings.threads + 1,
                                                   std::chrono::seconds(settings.storeConnectSeconds));
        }
        return std::make_unique<SqliteStore>(settings.SqlitePath(), settings.threads + 1);
    }

    // Runs for each request before routing. The address is checked first, and `&&` stops there on
    // a refusal, so such a request takes nothing from its token's bucket and costs no token
    // lookup. A request without an "Authorization" header is limited by address alone.
    Response Handle(Request& request) {
        // Monitoring routes too: a pipelined /healthz kept a core busy and filled the log, and each
        // /readyz writes.
        const bool allowed =
            addressLimiter.Allow(request.remoteAddress) &&
            (request.authorization.empty() || tokenLimiter.Allow(accounts.LimitKey(request.authorization)));
        if (!allowed) {
            // Refused requests never reach the router, so they get one common route name for the
            // metrics and logs.
            request.route = "limited";
            return Response::Error(429, Texts::TooManyRequests);
        }
        return Answer([&] { return router.Dispatch(request); });
    }

    // The answer of a route's work, refusals included; a failure carries its cause for the log.
    static Response Answer(const std::function<Response()>& work) {
        // `ApiError` is a `std::runtime_error`, so it has to be caught before `std::exception` or
        // every refusal would turn into a 500. Its text goes to the client as it is; for the other
        // two the client gets a fixed sentence and the real cause travels only in
        // `response.failure`.
        try {
            return work();
        } catch (const ApiError& error) {
            return Response::Error(error.Status(), error.what());
        } catch (const StoreBusy& error) {
            return Failure(503, Texts::ServerBusy, error.what());
        } catch (const std::exception& error) {
            return Failure(500, Texts::InternalError, error.what());
        }
    }

    static Response Failure(int status, const char* text, std::string cause) {
        Response response = Response::Error(status, text);
        response.failure = std::move(cause);
        return response;
    }

    // Whether the store takes a write now: this process's mark is written in a transaction of its
    // own, so a full disk or a database that is gone or read-only fails it.
    bool StoreWrites(std::string* cause = nullptr) {
        // A failed write is reported as false rather than thrown. `cause` may be null and is left
        // untouched on success.
        try {
            store->Write([this](StoreTransaction& tx) { tx.MarkServer(serverId, context.clock.NowSeconds()); });
            return true;
        } catch (const std::exception& error) {
            if (cause != nullptr) {
                *cause = error.what();
            }
            return false;
        }
    }

    // Routes that hash or verify a password run on the hashing pool, so an I/O thread never waits
    // on Argon2id; a full queue, or a full share of it, answers 503 at once. The caller's address is
    // always a share; `extraShare` may name another (the account a sign-in is for).
    template <class F>
    Router::Handler Hashing(HashLane lane, F handler,
                            const std::function<std::string(const Request&)>& extraShare = {}) {
        // The handler built here does no hashing: it returns a response whose `deferred` function
        // starts the work once it is given the completion. The request is copied into that
        // function because the work runs on a pool thread after this call has returned, when `r`
        // may be gone.
        return [this, lane, handler, extraShare](Request& r) {
            std::vector<std::string> shares{"address:" + r.remoteAddress};
            if (extraShare) {
                shares.push_back(extraShare(r));
            }
            Response response;
            response.deferred = [this, lane, handler, request = r, shares](const Response::Completion& done) {
                // The task calls `Answer` itself, since the one in `Handle` has already returned
                // by the time the pool runs it and could not catch its exceptions.
                const bool queued = hashing.TrySubmit(
                    [handler, request, done]() mutable { done(Answer([&] { return handler(request); })); }, lane,
                    shares);
                // `done` must be called once in either case, by the task when it was queued and
                // here when it was not; otherwise the client would wait for an answer that never
                // comes.
                if (!queued) {
                    done(Failure(503, Texts::ServerBusy, "the password hashing queue is full"));
                }
            };
            return response;
        };
    }

    // Routes that need a signed-in player get its account id first; the request also counts as
    // the player's presence.
    template <class F>
    Router::Handler Signed(F handler) {
        // `Authenticate` throws 401 for a bad header, so neither the presence nor the handler is
        // reached without a valid sign-in. Inside `Hashing` all of this runs on the pool thread.
        return [this, handler](Request& r) {
            const std::string id = accounts.Authenticate(r.authorization);
            social.Seen(id);
            return handler(r, id);
        };
    }

    // A write whose repeat (the same `Idempotency-Key` in the scope) gets the first answer again and
    // changes nothing; without a key it runs as it always did.
    Response Once(const std::string& scope, Request& request, const std::function<Response()>& work) {
        // Without a key there is nothing to recognise a repeat by, so a request sent twice does
        // its work twice.
        if (request.idempotencyKey.empty()) {
            return work();
        }
        if (!IsRequestKey(request.idempotencyKey)) {
            throw ApiError(400, BadRequestKey);
        }
        // The query is rebuilt from its parsed pairs. For two of an item "x" and an empty body,
        // the hashed text is "POST /api/shop/buy/x?count=2&", a newline and nothing more.
        std::string query;
        for (const auto& [name, value] : request.query) {
            query += name + "=" + value + "&";
        }
        // The hash covers method, path, query and body, so a key used again for a different
        // request can be told from a true repeat.
        const KeyedRequest keyed{
            scope, request.idempotencyKey,
            context.hasher.Hash("request", request.method + " " + request.path + "?" + query + "\n" + request.body)};
        // `work` takes no key as an argument; the guard is what ties the key to it, so it must
        // live until `work` has returned. `keyed` is declared first and therefore outlives the
        // guard.
        const KeyedRequestGuard guard(keyed);
        try {
            return work();
        } catch (const KeptAnswer& kept) {
            // A repeat shows itself as this exception, which leaves `work` early and carries the
            // text of the first answer. Refusals are not caught here and go on to `Answer`.
            return Response::Json(kept.Answer());
        }
    }

    template <class F>
    Router::Handler SignedOnce(F handler) {
        // The scope is the account id, so two players who send the same key do not get each
        // other's answers. The sign-in is checked before the key, for a repeat as well.
        return Signed(
            [this, handler](Request& r, const std::string& id) { return Once(id, r, [&] { return handler(r, id); }); });
    }

    void StartSweeper() {
        sweeper = std::thread([this] {
            std::unique_lock lock(sweepMutex);
            // `wait_for` returns the value of `stopping`: false after a quiet second, which runs a
            // sweep, and true once a stop is asked for, which ends the thread. The flag is tested
            // before each wait, so a stop requested during a sweep takes effect right after it.
            while (!sweepStop.wait_for(lock, SweepInterval, [this] { return stopping; })) {
                // The mutex is free during the sweep so that `StopSweeper` can set the flag
                // without waiting for the store work to end.
                lock.unlock();
                try {
                    // An exception ends this round only: if writing the presence fails, the other
                    // two steps wait for the next round a second later. Letting it leave the
                    // thread function would end the whole process.
                    social.WritePresence();
                    pvp.Sweep();
                    trims.Sweep();
                } catch (const std::exception& error) {
                    std::clog << "quorvane-server: sweep failed: " << error.what() << "\n";
                }
                lock.lock();
            }
        });
    }

    void StopSweeper() {
        {
            // The flag is set under the mutex because the sweeper could otherwise test it, find it
            // false and miss the notification just before going to sleep.
            std::lock_guard lock(sweepMutex);
            stopping = true;
        }
        sweepStop.notify_all();
        // Not joinable when the sweeper was never started or has been joined already, so calling
        // this again does no harm.
        if (sweeper.joinable()) {
            sweeper.join();
        }
    }

    // What presence still waits in memory is kept for the next start (once no request comes in).
    void WriteLastPresence() {
        // Runs from `Stop` and so also from the destructor of `App`, where an escaping exception
        // would end the process.
        try {
            social.WritePresence();
        } catch (const std::exception& error) {
            std::clog << "quorvane-server: presence not written: " << error.what() << "\n";
        }
    }

    void Add(const char* method, const char* pattern, Router::Handler handler) {
        router.Add(method, pattern, std::move(handler));
    }

    void AddRoutes() {
        using R = Request;
        using Id = const std::string&;
        const auto ok = [] { return Response::Json(OkAnswer); };
        // A sign-up has no account yet to serve as the scope of its key, so all of them use the
        // one fixed scope.
        const auto registering = Hashing(HashLane::Registration, [this](R& r) {
            return Once(RegisterScope, r,
                        [&] { return Response::Json(accounts.Register(ReadBody<RegisterBody>(r.body))); });
        });
        Add("POST", "/api/auth/register", [this, registering](R& r) {
            // Checked before the hashing queue, so a refused sign-up takes no place in it. Each
            // attempt counts, including a repeat with the same key and one that later fails. With
            // `registrationsPerAddress` at 60, an address may make 60 at once and then one more
            // each minute.
            if (!registrationLimiter.Allow(r.remoteAddress)) {
                return Response::Error(429, TooManyRegistrations);
            }
            return registering(r);
        });
        // The account is a second share beside the address, so attempts on one account from many
        // addresses still meet the limit per share of the hashing queue.
        Add("POST", "/api/auth/login",
            Hashing(
                HashLane::SignIn,
                [this](R& r) { return Response::Json(accounts.SignIn(ReadBody<LoginBody>(r.body), r.remoteAddress)); },
                [](const R& r) { return "account:" + SignInShare(r.body); }));
        // `RequestPasswordCode` returns nothing, and the answer is the plain OK text with the
        // delay set on it, so a caller cannot read from its body whether a code was sent.
        Add("POST", "/api/auth/forgot", [this, ok](R& r) {
            accounts.RequestPasswordCode(ReadBody<ForgotBody>(r.body));
            Response response = ok();
            response.minimumDelay = ForgotAnswerTime;
            return response;
        });
        Add("POST", "/api/auth/verify-code",
            [this](R& r) { return Response::Json(accounts.VerifyPasswordCode(ReadBody<VerifyBody>(r.body))); });
        Add("POST", "/api/auth/reset-password", Hashing(HashLane::SignIn, [this, ok](R& r) {
                accounts.ResetPassword(ReadBody<ResetBody>(r.body));
                return ok();
            }));
        Add("POST", "/api/auth/logout", Signed([this, ok](R& r, Id) {
                accounts.SignOut(r.authorization);
                return ok();
            }));
        Add("GET", "/api/player/profile", Signed([this](R&, Id id) { return Response::Json(economy.Profile(id)); }));
        Add("POST", "/api/account/display-name", SignedOnce([this, ok](R& r, Id id) {
                accounts.SetDisplayName(id, ReadBody<NameBody>(r.body));
                return ok();
            }));
        // `Hashing` has to be the outer wrapper. With `SignedOnce` outside, `Once` would return as
        // soon as it had the deferred response, and its guard would be gone before the change ran
        // on the pool thread.
        Add("POST", "/api/account/email",
            Hashing(HashLane::SignIn, SignedOnce([this, ok](R& r, Id id) {
                        accounts.SetEmail(id, ReadBody<EmailBody>(r.body), {r.authorization, r.remoteAddress});
                        return ok();
                    })));
        Add("POST", "/api/account/phone", SignedOnce([this, ok](R& r, Id id) {
                accounts.SetPhone(id, ReadBody<PhoneBody>(r.body));
                return ok();
            }));
        Add("POST", "/api/account/password",
            Hashing(HashLane::SignIn, SignedOnce([this, ok](R& r, Id id) {
                        accounts.ChangePassword(id, ReadBody<PasswordBody>(r.body), {r.authorization, r.remoteAddress});
                        return ok();
                    })));
        Add("POST", "/api/account/code", SignedOnce([this, ok](R&, Id id) {
                accounts.EnsurePlayerCode(id);
                return ok();
            }));
        // Only the exact text "false" makes a match unranked; a missing parameter, "0" or "False"
        // all start a ranked one.
        Add("POST", "/api/match/solo/start", Signed([this](R& r, Id id) {
                return Response::Json(solo.Start(id, r.Query("ranked").value_or("true") != "false"));
            }));
        Add("POST", "/api/match/solo/report",
            Signed([this](R& r, Id id) { return Response::Json(solo.Report(id, ReadBody<ReportBody>(r.body))); }));
        AddPvpRoutes();
        AddSocialRoutes();
        Add("GET", "/api/player/rewards", Signed([this](R&, Id id) { return Response::Json(economy.Rewards(id)); }));
        Add("POST", "/api/player/rewards/{grantId}/claim",
            SignedOnce([this](R& r, Id id) { return Response::Json(economy.ClaimReward(id, r.Param("grantId"))); }));
        Add("POST", "/api/player/daily",
            SignedOnce([this](R&, Id id) { return Response::Json(economy.ClaimDaily(id)); }));
        Add("GET", "/api/shop/catalog", Signed([this](R&, Id id) { return Response::Json(economy.Catalog(id)); }));
        // The count is passed on as text, "1" when absent, so `Economy::Buy` is where it has to be
        // read and checked.
        Add("POST", "/api/shop/buy/{sku}", SignedOnce([this](R& r, Id id) {
                return Response::Json(economy.Buy(id, r.Param("sku"), r.Query("count").value_or("1")));
            }));
        Add("GET", "/api/forge/recipes", Signed([](R&, Id) { return Response::Json(Economy::Recipes()); }));
        Add("POST", "/api/forge/synthesize", SignedOnce([this](R& r, Id id) {
                return Response::Json(economy.Synthesize(id, ReadBody<SynthesizeBody>(r.body)));
            }));
        Add("POST", "/api/player/setup", SignedOnce([this, ok](R& r, Id id) {
                economy.SaveSetup(id, ReadBody<SetupBody>(r.body));
                return ok();
            }));
        Add("GET", "/indir/{file}", [this](R& r) { return ServeDownload(settings.downloadsDir, r.Param("file")); });
        // Liveness: the process answers and its store reads.
        Add("GET", "/healthz", [this](R&) {
            // The empty read only makes the store begin and end a transaction. If that throws,
            // `Answer` turns it into an error status.
            store->Read([](StoreTransaction&) {});
            return Response::Json(StatusOk);
        });
        // Readiness, for the balancer and the service manager: the store takes writes as well.
        Add("GET", "/readyz", [this](R&) {
            // `StoreWrites` fills `cause` before the conditional picks its branch, so the failure
            // text already holds it.
            std::string cause;
            return StoreWrites(&cause) ? Response::Json(StatusOk) : Failure(503, NotReady, "not ready: " + cause);
        });
        Add("GET", "/metrics", [this](R&) {
            Response response;
            response.contentType = "text/plain; version=0.0.4";
            // Taken once, so the four connection figures below come from the same call. `http` is
            // still null when this route is added; it is read only when a request arrives, and by
            // then it is set.
            const ConnectionFigures connections = http->Connections();
            response.body =
                metrics.Text({{"quorvane_open_connections", double(connections.open)},
                              {"quorvane_accept_pauses_total", double(connections.acceptPauses)},
                              {"quorvane_connections_refused_by_address_total", double(connections.refusedByAddress)},
                              {"quorvane_idle_connections_closed_total", double(connections.evictedIdle)},
                              {"quorvane_active_solo_matches", double(solo.OpenSetups())},
                              {"quorvane_active_pvp_matches", double(pvp.RunningMatches())},
                              {"quorvane_queue_length", double(pvp.QueueLength())}});
            return response;
        });
    }

    // The browser build of the game: the page at "/", its files beside it.
    void AddWebSite() {
        // An empty name stands for the page itself. The encoding and `If-None-Match` headers are
        // passed along for `ServeWebFile` to choose its answer by.
        const auto serve = [this](Request& r, std::string name) {
            return ServeWebFile(settings.webRoot, WebRequest{std::move(name), r.acceptEncoding, r.ifNoneMatch});
        };
        Add("GET", "/", [serve](Request& r) { return serve(r, ""); });
        Add("GET", "/{file}", [serve](Request& r) { return serve(r, r.Param("file")); });
    }

    // These routes use `Signed` and not `SignedOnce`: an idempotency key sent with them is
    // ignored, and a repeated request reaches `Pvp` again.
    void AddPvpRoutes() {
        using R = Request;
        using Id = const std::string&;
        Add("POST", "/api/match/queue", Signed([this](R& r, Id id) {
                pvp.Queue(id, ReadBody<QueueBody>(r.body));
                return Response::Json(OkAnswer);
            }));
        Add("DELETE", "/api/match/queue", Signed([this](R&, Id id) {
                pvp.LeaveQueue(id);
                return Response::Json(OkAnswer);
            }));
        // Added before "/api/match/{matchId}", whose pattern would fit this path too, with
        // "active" as the match id.
        Add("GET", "/api/match/active", Signed([this](R&, Id id) { return Response::Json(pvp.Active(id)); }));
        Add("GET", "/api/match/{matchId}/setup",
            Signed([this](R& r, Id id) { return Response::Json(pvp.Setup(id, r.Param("matchId"))); }));
        // `since` is passed on as an optional value, so `Poll` can tell a missing parameter from
        // an empty one.
        Add("GET", "/api/match/{matchId}",
            Signed([this](R& r, Id id) { return Response::Json(pvp.Poll(id, r.Param("matchId"), r.Query("since"))); }));
        Add("POST", "/api/match/{matchId}/commands", Signed([this](R& r, Id id) {
                return Response::Json(pvp.Commands(id, r.Param("matchId"), ReadBody<CommandsBody>(r.body)));
            }));
        Add("POST", "/api/match/{matchId}/surrender",
            Signed([this](R& r, Id id) { return Response::Json(pvp.Surrender(id, r.Param("matchId"))); }));
    }

    // The writes here go through `SignedOnce`, so a client may repeat one under the same key after
    // losing the answer; the reads need no key and use `Signed`.
    void AddSocialRoutes() {
        using R = Request;
        using Id = const std::string&;
        const auto ok = [] { return Response::Json(OkAnswer); };
        Add("GET", "/api/friends", Signed([this](R&, Id id) { return Response::Json(social.Friends(id)); }));
        Add("POST", "/api/friends/request", SignedOnce([this, ok](R& r, Id id) {
                social.RequestFriend(id, ReadBody<FriendRequestBody>(r.body));
                return ok();
            }));
        Add("POST", "/api/friends/{friendshipId}/accept", SignedOnce([this, ok](R& r, Id id) {
                social.AcceptFriend(id, r.Param("friendshipId"));
                return ok();
            }));
        Add("DELETE", "/api/friends/{friendshipId}", SignedOnce([this, ok](R& r, Id id) {
                social.RemoveFriend(id, r.Param("friendshipId"));
                return ok();
            }));
        Add("GET", "/api/friends/challenges",
            Signed([this](R&, Id id) { return Response::Json(social.Challenges(id)); }));
        Add("POST", "/api/friends/{friendshipId}/challenge", SignedOnce([this, ok](R& r, Id id) {
                social.Challenge(id, r.Param("friendshipId"));
                return ok();
            }));
        Add("POST", "/api/friends/challenges/{challengeId}/accept", SignedOnce([this](R& r, Id id) {
                return Response::Json(social.AcceptChallenge(id, r.Param("challengeId")));
            }));
        Add("DELETE", "/api/friends/challenges/{challengeId}", SignedOnce([this, ok](R& r, Id id) {
                social.CancelChallenge(id, r.Param("challengeId"));
                return ok();
            }));
        Add("GET", "/api/history", Signed([this](R&, Id id) { return Response::Json(social.History(id)); }));
        Add("GET", "/api/matches/{matchId}/replay",
            Signed([this](R& r, Id id) { return Response::Json(replays.Get(id, r.Param("matchId"))); }));
    }

    // Declared first because the initialisers of most members below read it; the constructor's
    // parameter `s` has been moved from by then.
    ServerSettings settings;
    std::unique_ptr<IClock> ownedClock;
    SharedRandom random;
    std::unique_ptr<IMailer> mailer;
    // Stands before `store`, so the lock is taken before the database is opened and released only
    // after the store has been destroyed.
    std::unique_ptr<DatabaseLock> databaseLock;
    std::unique_ptr<Store> store;
    // Built from the store, clock, random source and mailer above, and handed to the services
    // below, so it has to stay between them.
    ServerContext context;
    Accounts accounts;
    Economy economy;
    Solo solo;
    Pvp pvp;
    Social social;
    Replays replays;
    Trims trims{context};
    RateLimiter addressLimiter;
    RateLimiter tokenLimiter;
    RateLimiter registrationLimiter;
    WorkerPool hashing;
    std::unique_ptr<AccessLog> accessLog;
    FailureLog failureLog;
    // Names this process's readiness mark in the store.
    const std::string serverId = Foundation::NewRandomIdHex();
    Metrics metrics;
    Router router;
    // Made at the end of the constructor, after the routes, because its callbacks use the router,
    // limiters, services and logs.
    std::unique_ptr<HttpServer> http;
    // Must be joined before it is destroyed, as a `std::thread` that is still joinable ends the
    // process. `App::~App` sees to it through `Stop`.
    std::thread sweeper;
    std::mutex sweepMutex;
    std::condition_variable sweepStop;
    // Guarded by `sweepMutex` and never set back to false, so a sweeper started after a stop would
    // end at once.
    bool stopping = false;
};

// Construction throws when the database is locked by another server or no usable secret can be
// had. Requests and sweeps begin only with `Start`.
App::App(ServerSettings settings, AppOverrides overrides)
    : _impl(std::make_unique<Impl>(std::move(settings), std::move(overrides))) {}

// `Stop` runs here even after an explicit call to it, or when `Start` never ran, so each of its
// steps has to bear both cases.
App::~App() { Stop(); }

// The listener goes first: if it throws, no sweeper thread has been started that would need
// joining.
void App::Start() {
    _impl->http->Start();
    _impl->StartSweeper();
}

// A drain that runs out of time does not hold up the shutdown: it is logged and the remaining
// steps follow. The sweeper runs on during the drain, so match timers still advance while the last
// requests are answered. Presence is written last, when neither a request nor a sweep can add to
// it or write it at the same time.
void App::Stop() {
    // First the requests already read are answered (hashing included), then the rest stops.
    if (!_impl->http->Drain(std::chrono::seconds(_impl->settings.drainSeconds))) {
        std::clog << "quorvane-server: stopped with " << _impl->http->Connections().open
                  << " connections still busy after " << _impl->settings.drainSeconds << " s\n";
    }
    _impl->StopSweeper();
    // Before the listener: a hash finishing later would answer into a server that is gone.
    _impl->hashing.Stop();
    _impl->http->Stop();
    _impl->WriteLastPresence();
}

uint16_t App::Port() const { return _impl->http->Port(); }

// Makes the same test as /readyz, so each call writes to the store.
bool App::Ready(std::string* cause) { return _impl->StoreWrites(cause); }

} // namespace Quorvane::GameServer
