#include "gameserver/store/PostgresStore.h"

#include "gameserver/store/Migrations.h"
#include "gameserver/store/SqlConnection.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Quorvane::GameServer {

namespace {

// Any number; every process that migrates this database takes the same one.
constexpr const char* BeginMigration = "BEGIN; SELECT pg_advisory_xact_lock(7305150311)";
constexpr int WriteAttempts = 12;

// A failed statement, with PostgreSQL's SQLSTATE so that a lost race can be told apart.
class PostgresError : public std::runtime_error {
public:
    PostgresError(const std::string& what, std::string state) : std::runtime_error(what), _state(std::move(state)) {}
    // Serialization failure, deadlock, or a unique key taken by a transaction that committed first.
    bool LostRace() const { return _state == "40001" || _state == "40P01" || _state == "23505"; }

private:
    std::string _state;
};

[[noreturn]] void Fail(const std::string& what, PGresult* result, PGconn* connection) {
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = what + ": " + (result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection));
    PostgresError error(message, state != nullptr ? state : "");
    PQclear(result);
    throw error;
}

// The rows of a finished statement.
class Rows final : public ResultRow {
public:
    explicit Rows(PGresult* result) : _result(result), _rows(PQntuples(result)) {}

    bool Next() override { return ++_row < _rows; }
    int64_t Int64(int column) const override { return std::strtoll(PQgetvalue(_result, _row, column), nullptr, 10); }
    int32_t Int32(int column) const override { return int32_t(Int64(column)); }
    bool Bool(int column) const override {
        const char* value = PQgetvalue(_result, _row, column);
        return std::strcmp(value, "t") == 0 || std::strcmp(value, "1") == 0;
    }
    std::string Text(int column) const override { return PQgetvalue(_result, _row, column); }

private:
    PGresult* _result;
    int _rows;
    int _row = -1;
};

// Clears a result when its run ends, returned or thrown.
struct ResultGuard {
    PGresult* result;
    ~ResultGuard() { PQclear(result); }
};

} // namespace

struct PostgresStore::Connection final : SqlConnection {
    PGconn* db = nullptr;
    // Prepared statement names by statement.
    std::unordered_map<const Statement*, std::string> statements;

    ~Connection() { PQfinish(db); }

    void Run(const Statement& statement, std::span<const SqlValue> parameters,
             const std::function<void(ResultRow&)>& read) override {
        std::vector<std::string> numbers;
        numbers.reserve(parameters.size());
        std::vector<const char*> values;
        values.reserve(parameters.size());
        for (const auto& value : parameters) {
            if (const auto* number = std::get_if<int64_t>(&value)) {
                values.push_back(numbers.emplace_back(std::to_string(*number)).c_str());
            } else if (const auto* text = std::get_if<std::string_view>(&value)) {
                values.push_back(text->data());
            } else {
                values.push_back(nullptr);
            }
        }
        const std::string& name = Prepared(statement);
        const ResultGuard result{
            Checked(PQexecPrepared(db, name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0))};
        if (read) {
            Rows rows(result.result);
            read(rows);
        }
    }

    void RunScript(const std::string& sql) override { const ResultGuard result{Checked(PQexec(db, sql.c_str()))}; }

    void Rollback() noexcept override { PQclear(PQexec(db, "ROLLBACK")); }

    // A table lock takes no snapshot, unlike a query, so it may come first in a transaction whose
    // later reads must see what the previous holder committed.
    void LockForWriters(const char* table) override {
        RunScript(std::string("LOCK TABLE ") + table + " IN SHARE ROW EXCLUSIVE MODE");
    }

private:
    // The result of a statement that succeeded; a failed one throws (and is cleared).
    PGresult* Checked(PGresult* result) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            Fail("PostgreSQL", result, db);
        }
        return result;
    }

    const std::string& Prepared(const Statement& statement) {
        auto& name = statements[&statement];
        if (name.empty()) {
            std::string fresh("q");
            fresh += std::to_string(statements.size());
            const std::string text = RenderSql(statement.text, SqlDialect::Postgres);
            PGresult* result = PQprepare(db, fresh.c_str(), text.c_str(), 0, nullptr);
            if (PQresultStatus(result) != PGRES_COMMAND_OK) {
                statements.erase(&statement);
                Fail("PostgreSQL prepare", result, db);
            }
            PQclear(result);
            name = fresh;
        }
        return name;
    }
};

namespace {

std::unique_ptr<PostgresStore::Connection> OpenConnection(const std::string& uri) {
    auto connection = std::make_unique<PostgresStore::Connection>();
    connection->db = PQconnectdb(uri.c_str());
    if (PQstatus(connection->db) != CONNECTION_OK) {
        throw std::runtime_error(std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(connection->db));
    }
    // Notices (a ROLLBACK with nothing to roll back) are not errors and would only clutter stderr.
    PQsetNoticeProcessor(
        connection->db, [](void*, const char*) {}, nullptr);
    return connection;
}

// A connection, tried again with back-off (a quarter of a second, doubling up to five) until
// `until` while PostgreSQL cannot be reached or has no connection to spare: after a reboot it may
// come up after the server. Each failure is logged with the time to the next try.
std::unique_ptr<PostgresStore::Connection> PatientConnection(const std::string& uri,
                                                             std::chrono::steady_clock::time_point until) {
    std::chrono::milliseconds pause{250};
    while (true) {
        try {
            return OpenConnection(uri);
        } catch (const std::runtime_error& error) {
            if (std::chrono::steady_clock::now() + pause > until) {
                throw;
            }
            const std::string reason = error.what();
            std::clog << "quorvane-server: " << reason.substr(0, reason.find('\n')) << "; trying again in "
                      << pause.count() << " ms\n";
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::milliseconds>(pause * 2, std::chrono::seconds(5));
        }
    }
}

} // namespace

PostgresStore::PostgresStore(const std::string& uri, int connections, std::chrono::seconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    auto first = PatientConnection(uri, until);
    Migrate(*first, SqlDialect::Postgres, BeginMigration);
    _pool.Add(std::move(first));
    for (int i = 1; i < std::max(1, connections); ++i) {
        _pool.Add(PatientConnection(uri, until));
    }
}

PostgresStore::~PostgresStore() = default;

int PostgresStore::SchemaVersion() {
    auto connection = _pool.Take();
    return GameServer::SchemaVersion(*connection);
}

void PostgresStore::Run(const char* begin, bool writing, const std::function<void(StoreTransaction&)>& work) {
    auto connection = _pool.Take();
    for (int attempt = 1;; ++attempt) {
        try {
            // A connection the server dropped (a restart of PostgreSQL) is opened again.
            if (PQstatus(connection->db) != CONNECTION_OK) {
                PQreset(connection->db);
                connection->statements.clear();
            }
            if (*begin == '\0') {
                StoreTransaction statement(*connection);
                work(statement);
                return;
            }
            connection->RunScript(begin);
            StoreTransaction transaction(*connection);
            work(transaction);
            connection->RunScript("COMMIT");
            return;
        } catch (const PostgresError& error) {
            connection->Rollback();
            if (!writing || !error.LostRace()) {
                throw;
            }
            if (attempt == WriteAttempts) {
                throw StoreBusy(error.what());
            }
        } catch (...) {
            connection->Rollback();
            throw;
        }
        // Let the winner of the race finish before this transaction runs again.
        thread_local std::minstd_rand jitter(std::random_device{}());
        std::this_thread::sleep_for(std::chrono::microseconds(200 * attempt + int(jitter() % 500)));
    }
}

void PostgresStore::Read(const std::function<void(StoreTransaction&)>& work) {
    Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", false, work);
}

void PostgresStore::ReadStatement(const std::function<void(StoreTransaction&)>& work) { Run("", false, work); }

void PostgresStore::Write(const std::function<void(StoreTransaction&)>& work) {
    Run("BEGIN ISOLATION LEVEL SERIALIZABLE", true, work);
}

// Each statement sees what committed before it; a unique key taken meanwhile fails the insert,
// and the next attempt reads the row that took it.
void PostgresStore::WriteNewKeys(const std::function<void(StoreTransaction&)>& work) {
    Run("BEGIN ISOLATION LEVEL READ COMMITTED", true, work);
}

} // namespace Quorvane::GameServer
