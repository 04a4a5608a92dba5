#pragma once

#include "gameserver/store/AccountsTransaction.h"
#include "gameserver/store/EconomyTransaction.h"
#include "gameserver/store/MatchesTransaction.h"
#include "gameserver/store/SocialTransaction.h"
#include "gameserver/store/TrimTransaction.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Quorvane::GameServer {

// One transaction's operations, by domain. Every method works inside the transaction it was
// handed in; nothing is visible to others before the transaction commits, and an exception thrown
// by the caller's function undoes all of it. A function that needs one domain only may take that
// part (an `EconomyTransaction&`, say); a `StoreTransaction` is each of them.
class StoreTransaction final : public AccountsTransaction,
                               public EconomyTransaction,
                               public MatchesTransaction,
                               public SocialTransaction,
                               public TrimTransaction {
public:
    explicit StoreTransaction(SqlConnection& sql)
        : AccountsTransaction(sql), EconomyTransaction(sql), MatchesTransaction(sql), SocialTransaction(sql),
          TrimTransaction(sql) {}
};

// A write that lost its race with others every time it was tried: the store is too busy for it
// now, which the request's answer says (503) rather than calling it a fault.
class StoreBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server's storage. `Read` runs a function in a read-only transaction, `Write` in one that
// may change data; both commit when the function returns and roll back when it throws.
class Store {
public:
    virtual ~Store() = default;

    virtual void Read(const std::function<void(StoreTransaction&)>& work) = 0;
    virtual void Write(const std::function<void(StoreTransaction&)>& work) = 0;
    // A write whose only conflict with a concurrent one is a new row's unique key (a sign-up): the
    // unique index decides between them. PostgreSQL runs it without serializable isolation, whose
    // read conflicts a crowd of sign-ups would spend its retries on.
    virtual void WriteNewKeys(const std::function<void(StoreTransaction&)>& work) { Write(work); }
    // For a function that runs one statement, which sees a snapshot of its own: where the database
    // allows, no transaction is opened around it (on PostgreSQL that saves BEGIN and COMMIT, two
    // of its three round trips). Every read of one statement goes this way: a signed-in request's
    // token on PostgreSQL, the friend list, the history, the catalog, a poll.
    virtual void ReadStatement(const std::function<void(StoreTransaction&)>& work) { Read(work); }

    template <class F>
    auto Reading(F&& work) {
        return Run(&Store::Read, std::forward<F>(work));
    }
    template <class F>
    auto Writing(F&& work) {
        return Run(&Store::Write, std::forward<F>(work));
    }
    template <class F>
    auto WritingNewKeys(F&& work) {
        return Run(&Store::WriteNewKeys, std::forward<F>(work));
    }
    template <class F>
    auto ReadingStatement(F&& work) {
        return Run(&Store::ReadStatement, std::forward<F>(work));
    }

private:
    template <class F>
    auto Run(void (Store::*mode)(const std::function<void(StoreTransaction&)>&), F&& work) {
        using Result = std::invoke_result_t<F&, StoreTransaction&>;
        if constexpr (std::is_void_v<Result>) {
            (this->*mode)([&](StoreTransaction& tx) { work(tx); });
        } else {
            std::optional<Result> result;
            (this->*mode)([&](StoreTransaction& tx) { result.emplace(work(tx)); });
            return std::move(*result);
        }
    }
};

} // namespace Quorvane::GameServer
