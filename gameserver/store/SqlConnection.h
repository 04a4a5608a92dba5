#pragma once

// What the store's transactions need of a database connection, so that one set of statements and
// one implementation of every store operation serve SQLite and PostgreSQL alike. Each store's
// connection runs statements over its own library; the texts are written once, in the form
// `SqlDialect.h` describes, and each connection renders them for its database.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace Quorvane::GameServer {

// One statement of the store. Connections prepare it once and know it by its address, so every
// statement is a constant that lives as long as the program.
struct Statement {
    const char* text;
};

// A bound value: NULL, an integer, or a text. A text is a view of a std::string or a string literal,
// so it always ends in a NUL, which libpq's text parameters need.
using SqlValue = std::variant<std::monostate, int64_t, std::string_view>;

// The current row of a statement's result, columns counted from 0. Each store implements it over
// its own library.
class ResultRow {
public:
    // Advances to the next row; false when there is none.
    virtual bool Next() = 0;
    virtual std::string Text(int column) const = 0;
    virtual int64_t Int64(int column) const = 0;
    virtual int32_t Int32(int column) const = 0;
    virtual bool Bool(int column) const = 0;

protected:
    ~ResultRow() = default;
};

// A parameter that binds as NULL when the text is empty: the optional unique keys (e-mail, player
// code), where many accounts have none.
struct NullIfEmpty {
    const std::string& text;
};

namespace SqlParameters {

// How many values an argument binds: a tuple binds its elements in order.
template <class T>
struct Width : std::integral_constant<std::size_t, 1> {};
template <class... T>
struct Width<std::tuple<T...>> : std::integral_constant<std::size_t, (Width<T>::value + ... + 0)> {};

template <std::size_t N>
class Values {
public:
    template <class... Args>
    explicit Values(const Args&... args) {
        (Add(args), ...);
    }
    std::span<const SqlValue> All() const { return _values; }

private:
    void Add(const std::string& value) { _values[_next++] = std::string_view(value); }
    void Add(const char* value) { _values[_next++] = std::string_view(value); }
    void Add(int64_t value) { _values[_next++] = value; }
    void Add(int32_t value) { _values[_next++] = int64_t(value); }
    void Add(bool value) { _values[_next++] = int64_t(value ? 1 : 0); }
    void Add(NullIfEmpty value) {
        if (value.text.empty()) {
            _values[_next++] = std::monostate();
        } else {
            Add(value.text);
        }
    }
    template <class... T>
    void Add(const std::tuple<T...>& values) {
        std::apply([this](const auto&... value) { (this->Add(value), ...); }, values);
    }

    std::array<SqlValue, N> _values;
    std::size_t _next = 0;
};

template <class... Args>
auto Of(const Args&... args) {
    return Values<(Width<Args>::value + ... + 0)>(args...);
}

} // namespace SqlParameters

// A connection inside a transaction.
class SqlConnection {
public:
    // Runs a statement with its parameters, in order ($1 first). `read`, when given, is handed the
    // result, whose rows are valid during that call only; without it the statement runs to its end.
    virtual void Run(const Statement& statement, std::span<const SqlValue> parameters,
                     const std::function<void(ResultRow&)>& read) = 0;
    // Runs the SQL text of one or more statements without parameters (the schema's migrations).
    virtual void RunScript(const std::string& sql) = 0;
    // Undoes the open transaction, if any; never throws.
    virtual void Rollback() noexcept = 0;
    // Makes every other transaction that locks the same table this way wait until this one ends, in
    // this process and in any other sharing the database; it takes no snapshot of its own, so what
    // the transaction reads after it includes whatever the previous holder committed.
    virtual void LockForWriters(const char* table) = 0;

    template <class... Args>
    void Execute(const Statement& statement, const Args&... args) {
        Run(statement, SqlParameters::Of(args...).All(), {});
    }

    // The first row as a record; none when the result is empty.
    template <class Record, class... Args>
    std::optional<Record> First(const Statement& statement, Record (*read)(const ResultRow&), const Args&... args) {
        std::optional<Record> record;
        Run(statement, SqlParameters::Of(args...).All(), [&](ResultRow& rows) {
            if (rows.Next()) {
                record = read(rows);
            }
        });
        return record;
    }

    // Every row as a record, in the result's order.
    template <class Record, class... Args>
    std::vector<Record> All(const Statement& statement, Record (*read)(const ResultRow&), const Args&... args) {
        std::vector<Record> records;
        Run(statement, SqlParameters::Of(args...).All(), [&](ResultRow& rows) {
            while (rows.Next()) {
                records.push_back(read(rows));
            }
        });
        return records;
    }

    template <class... Args>
    bool Exists(const Statement& statement, const Args&... args) {
        bool found = false;
        Run(statement, SqlParameters::Of(args...).All(), [&](ResultRow& rows) { found = rows.Next(); });
        return found;
    }

protected:
    ~SqlConnection() = default;
};

} // namespace Quorvane::GameServer
