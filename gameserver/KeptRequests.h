#pragma once

#include "gameserver/Context.h"

#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace Quorvane::GameServer {

// A write sent with an `Idempotency-Key` header: the key, the scope its answers are kept in (the
// account, or `RegisterScope` for a sign-up) and a keyed hash of the request, which tells a repeat
// from another request sent under the same key.
struct KeyedRequest {
    std::string scope;
    std::string key;
    std::string fingerprint;
};

// A sign-up has no account yet. Its keys share one scope; a repeat is answered only when its body,
// password included, is the same, so knowing someone's key gives nothing.
inline constexpr const char* RegisterScope = "register";

// Thrown out of the write that decides a request when the same request was answered before: the
// answer it got then. The write rolls back, so the repeat changes nothing.
class KeptAnswer : public std::exception {
public:
    explicit KeptAnswer(std::string answer) : _answer(std::move(answer)) {}
    const std::string& Answer() const { return _answer; }
    const char* what() const noexcept override { return "answered before"; }

private:
    std::string _answer;
};

// Makes `request` the keyed request this thread answers while the guard lives. The key arrives
// with the request while the write that decides it lies deep in the route logic, which runs on the
// thread that took the request (an I/O thread, or a hashing thread for the routes it runs).
class KeyedRequestGuard {
public:
    explicit KeyedRequestGuard(const KeyedRequest& request);
    ~KeyedRequestGuard();
    KeyedRequestGuard(const KeyedRequestGuard&) = delete;
    KeyedRequestGuard& operator=(const KeyedRequestGuard&) = delete;
};

// The keyed request this thread answers; none for a request without a key.
const KeyedRequest* CurrentKeyedRequest();

// Inside the transaction that decides the request: what was kept for it, none when the request
// carries no key or is new. Refuses with 422 when the key was used for another request.
std::optional<std::string> KeptAnswerOf(AccountsTransaction& tx);
// Keeps the answer under the request's key, in the deciding transaction; nothing without a key.
void KeepAnswer(AccountsTransaction& tx, const std::string& answer, int64_t now);
// Throws the kept answer of a repeat before costly work (a password hash) is done for it.
void ThrowIfAnswered(Store& store);

// The plain success answer, `{"ok":true}`.
const std::string& OkAnswerText();

// The write that decides a request, in one transaction, kept under the request's key in the same
// transaction: the text `work` returns is the answer; a route whose work returns anything else (or
// nothing) answers the plain success answer. A repeat throws the kept answer without running `work`.
template <class F>
auto WriteOnce(ServerContext& context, F&& work) {
    using Result = std::invoke_result_t<F&, StoreTransaction&>;
    return context.store.Writing([&](StoreTransaction& tx) {
        if (auto kept = KeptAnswerOf(tx)) {
            throw KeptAnswer(std::move(*kept));
        }
        if constexpr (std::is_void_v<Result>) {
            work(tx);
            KeepAnswer(tx, OkAnswerText(), context.clock.NowSeconds());
        } else {
            Result result = work(tx);
            if constexpr (std::is_same_v<Result, std::string>) {
                KeepAnswer(tx, result, context.clock.NowSeconds());
            } else {
                KeepAnswer(tx, OkAnswerText(), context.clock.NowSeconds());
            }
            return result;
        }
    });
}

// Kept answers, and the readiness marks of servers long gone, are kept a day (`Trims` removes them).
inline constexpr int64_t KeptRequestSeconds = SecondsPerDay;

} // namespace Quorvane::GameServer
