// The store opened directly, below the routes: one schema for both databases that only ever grows,
// so that a database written by an earlier release keeps opening; and the dialect that turns the
// one set of statements into each database's SQL.
#include "foundation/Random.h"
#include "gameserver/store/Migrations.h"
#include "gameserver/store/PostgresStore.h"
#include "gameserver/store/SqlDialect.h"
#include "gameserver/store/SqliteStore.h"
#include "tests/gameserver/ScratchDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Quorvane::GameServer::Testing {
namespace {

TEST(SqlDialectTest, EachDatabaseGetsItsOwnSpelling) {
    struct Case {
        const char* text;
        const char* sqlite;
        const char* postgres;
    };
    const Case cases[] = {
        {"SELECT a FROM t WHERE b = $1 AND c = $2", "SELECT a FROM t WHERE b = ?1 AND c = ?2",
         "SELECT a FROM t WHERE b = $1 AND c = $2"},
        // A parameter used twice is one value in both.
        {"x = $1 OR y = $1 LIMIT $12", "x = ?1 OR y = ?1 LIMIT ?12", "x = $1 OR y = $1 LIMIT $12"},
        // Quoted text stays as it is, braces and dollars included.
        {"SELECT '$1 {time}', COALESCE(a, '') FROM t WHERE b = $1",
         "SELECT '$1 {time}', COALESCE(a, '') FROM t WHERE b = ?1",
         "SELECT '$1 {time}', COALESCE(a, '') FROM t WHERE b = $1"},
        {"at {time} NOT NULL{seq}\n)", "at INTEGER NOT NULL\n)", "at BIGINT NOT NULL,\n    seq BIGSERIAL\n)"},
        {"ORDER BY created_at, {order}", "ORDER BY created_at, rowid", "ORDER BY created_at, seq"},
        {"WHERE {row} = $1", "WHERE rowid = ?1", "WHERE ctid = $1"},
        {"WHERE id = $1{lock}", "WHERE id = ?1", "WHERE id = $1 FOR UPDATE"},
        {"ORDER BY q.{order}{lock_skip_locked}", "ORDER BY q.rowid", "ORDER BY q.seq FOR UPDATE SKIP LOCKED"},
        {"{add_seq_to_solo_setups}CREATE INDEX", "CREATE INDEX",
         "ALTER TABLE solo_setups ADD COLUMN seq BIGSERIAL;\nCREATE INDEX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderSql(c.text, SqlDialect::Sqlite), c.sqlite) << c.text;
        EXPECT_EQ(RenderSql(c.text, SqlDialect::Postgres), c.postgres) << c.text;
    }
}

TEST(SqlDialectTest, AnUnknownOrUnclosedWordIsRefused) {
    for (const char* text : {"SELECT {nothing}", "SELECT {time"}) {
        EXPECT_THROW(RenderSql(text, SqlDialect::Sqlite), std::logic_error) << text;
        EXPECT_THROW(RenderSql(text, SqlDialect::Postgres), std::logic_error) << text;
    }
}

// What the schema is made of, one fact a line: every column with its type, constraints and default,
// every index and key. (Each query in parentheses: its text is joined from several literals.)
constexpr const char* SqliteFacts[] = {
    ("SELECT 'column ' || m.name || '.' || p.name || ' ' || p.type || "
     "CASE WHEN p.\"notnull\" THEN ' NOT NULL' ELSE '' END || COALESCE(' DEFAULT ' || p.dflt_value, '') || "
     "CASE WHEN p.pk > 0 THEN ' KEY ' || p.pk ELSE '' END "
     "FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table'"),
    ("SELECT 'index ' || m.name || ' ' || l.name || CASE WHEN l.\"unique\" THEN ' UNIQUE' ELSE '' END || ' (' || "
     "(SELECT group_concat(name, ', ') FROM (SELECT name FROM pragma_index_info(l.name) ORDER BY seqno)) || ')' "
     "FROM sqlite_master m, pragma_index_list(m.name) l WHERE m.type = 'table'"),
    ("SELECT 'reference ' || m.name || '.' || f.\"from\" || ' -> ' || f.\"table\" || '.' || COALESCE(f.\"to\", '') "
     "FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table'"),
};
constexpr const char* PostgresFacts[] = {
    ("SELECT 'column ' || table_name || '.' || column_name || ' ' || data_type || "
     "CASE WHEN is_nullable = 'NO' THEN ' NOT NULL' ELSE '' END || COALESCE(' DEFAULT ' || column_default, '') "
     "FROM information_schema.columns WHERE table_schema = 'public'"),
    ("SELECT 'index ' || indexdef FROM pg_indexes WHERE schemaname = 'public'"),
    ("SELECT 'constraint ' || conrelid::regclass || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
     "WHERE connamespace = 'public'::regnamespace"),
};

// A store on a scratch database of its own: PostgreSQL when the with-postgres script provides a
// cluster, SQLite in a temporary folder otherwise.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestPostgresServer().empty()) {
            _database = std::make_unique<ScratchDatabase>();
        } else {
            _folder = std::filesystem::temp_directory_path() / ("quorvane-store-" + Foundation::NewRandomIdHex());
            std::filesystem::create_directories(_folder);
        }
    }
    void TearDown() override {
        if (!_folder.empty()) {
            std::filesystem::remove_all(_folder);
        }
    }

    bool OnPostgres() const { return _database != nullptr; }
    std::string SqlitePath() const { return (_folder / "store.db").string(); }

    // Opens the store, which brings the schema up to date, and answers its version.
    int OpenStore(const std::function<void(StoreTransaction&)>& work = {}) {
        if (OnPostgres()) {
            PostgresStore store(_database->Url(), 1);
            return WriteAndTell(store, work);
        }
        SqliteStore store((_folder / "store.db").string(), 1);
        return WriteAndTell(store, work);
    }

    // Runs SQL on the database itself, past the store; answers the first column of every row.
    std::vector<std::string> Sql(const std::string& sql) { return OnPostgres() ? PostgresSql(sql) : SqliteSql(sql); }

    std::set<std::string> SchemaFacts() {
        std::set<std::string> facts;
        const std::span<const char* const> queries = OnPostgres() ? std::span(PostgresFacts) : std::span(SqliteFacts);
        for (const char* query : queries) {
            for (auto& fact : Sql(query)) {
                facts.insert(std::move(fact));
            }
        }
        return facts;
    }

    // The facts of the schema as the releases so far made it, kept beside the tests.
    std::vector<std::string> ReleasedFacts() {
        std::ifstream file(std::string(QUORVANE_TEST_DATA) +
                           (OnPostgres() ? "/schema-postgres.txt" : "/schema-sqlite.txt"));
        std::vector<std::string> facts;
        for (std::string line; std::getline(file, line);) {
            facts.push_back(line);
        }
        return facts;
    }

private:
    template <class ConcreteStore>
    static int WriteAndTell(ConcreteStore& store, const std::function<void(StoreTransaction&)>& work) {
        if (work) {
            store.Write(work);
        }
        return store.SchemaVersion();
    }

    std::vector<std::string> SqliteSql(const std::string& sql) {
        sqlite3* db = nullptr;
        std::vector<std::string> rows;
        std::string error;
        if (sqlite3_open_v2((_folder / "store.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
        } else {
            char* message = nullptr;
            const auto collect = [](void* out, int, char** values, char**) {
                static_cast<std::vector<std::string>*>(out)->push_back(values[0] != nullptr ? values[0] : "");
                return 0;
            };
            if (sqlite3_exec(db, sql.c_str(), collect, &rows, &message) != SQLITE_OK) {
                error = message;
                sqlite3_free(message);
            }
        }
        sqlite3_close(db);
        if (!error.empty()) {
            throw std::runtime_error(sql + ": " + error);
        }
        return rows;
    }

    std::vector<std::string> PostgresSql(const std::string& sql) {
        PGconn* connection = PQconnectdb(_database->Url().c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        const auto status = PQresultStatus(result);
        std::vector<std::string> rows;
        std::string error;
        if (status == PGRES_TUPLES_OK) {
            for (int row = 0; row < PQntuples(result); ++row) {
                rows.emplace_back(PQgetvalue(result, row, 0));
            }
        } else if (status != PGRES_COMMAND_OK) {
            error = PQresultErrorMessage(result);
        }
        PQclear(result);
        PQfinish(connection);
        if (!error.empty()) {
            throw std::runtime_error(sql + ": " + error);
        }
        return rows;
    }

    std::unique_ptr<ScratchDatabase> _database;
    std::filesystem::path _folder;
};

// A later version may add tables, columns and indexes, and may replace an index or rebuild a table's
// storage, never change or drop a table or a column: a database that an earlier release wrote is
// read by the same statements (which never name an index).
TEST_F(StoreTest, ANewDatabaseHasEveryTableColumnAndIndexAsTheReleasesMadeThem) {
    EXPECT_EQ(OpenStore(), MigrationCount());
    const auto released = ReleasedFacts();
    ASSERT_FALSE(released.empty());
    const auto facts = SchemaFacts();
    for (const auto& fact : released) {
        EXPECT_TRUE(facts.count(fact)) << "missing or changed: " << fact;
    }
}

// Taken back to the schema of the release that added matches and friends (version 2): the store
// applies what came after, and the rows stay.
TEST_F(StoreTest, ADatabaseOfAnEarlierVersionIsBroughtForwardWithItsRows) {
    const AccountRecord alice{"a1", "alice", "", false, "", "Alice", "", "hash", 1700000000};
    const AccountRecord bora{"b1", "bora", "", false, "", "Bora", "", "hash", 1700000000};
    MatchRecord match;
    match.id = "m1";
    match.players = {alice.id, bora.id};
    const StoredCommand move{0, "p0_NeonRay", 2, 3, ""};
    OpenStore([&](StoreTransaction& tx) {
        tx.InsertAccount(alice, "alice", "");
        tx.InsertAccount(bora, "bora", "");
        tx.PutResetBudget(alice.id, 19000, {1, 2});
        tx.InsertMatch(match);
        tx.InsertCommand(match.id, 0, move);
        tx.SetItemCount(alice.id, "NeonBlade", 2);
    });
    const auto current = SchemaFacts();
    Sql("ALTER TABLE matches DROP COLUMN friendly");
    Sql("ALTER TABLE match_results DROP COLUMN friendly");
    Sql("DROP TABLE reset_budgets");
    Sql("DROP TABLE match_replays");
    Sql("DROP TABLE kept_requests");
    Sql("DROP TABLE server_marks");
    Sql("DROP INDEX solo_setups_open_by_account");
    if (OnPostgres()) {
        Sql("ALTER TABLE solo_setups DROP COLUMN seq");
    }
    Sql("DROP INDEX matches_by_end");
    Sql("CREATE INDEX matches_by_turn ON matches(ended_at, turn_started_at)");
    for (const char* index :
         {"accounts_names", "presence_seen", "reset_tokens_by_account", "reset_tokens_by_expiry", "tokens_by_last_use",
          "sign_in_failures_by_time", "grants_claimed_by_time", "syntheses_by_time", "friendships_of_requester",
          "friendships_of_addressee", "unlocked_characters_in_order"}) {
        Sql(std::string("DROP INDEX ") + index);
    }
    Sql("CREATE INDEX friendships_by_requester ON friendships(requester_id)");
    Sql("CREATE INDEX friendships_by_addressee ON friendships(addressee_id)");
    Sql("ALTER TABLE syntheses DROP COLUMN created_at");
    if (OnPostgres()) {
        Sql("DROP INDEX match_results_newest_first");
    }
    Sql("DELETE FROM schema_migrations WHERE version > 2");
    ASSERT_NE(SchemaFacts(), current);

    std::optional<AccountRecord> kept;
    ResetBudgetRecord budget{-1, -1};
    std::vector<StoredCommand> commands;
    std::vector<ItemCount> items;
    EXPECT_EQ(OpenStore([&](StoreTransaction& tx) {
                  kept = tx.AccountById(alice.id);
                  budget = tx.ResetBudgetOf(alice.id, 19000);
                  commands = tx.CommandsOf(match.id, 0);
                  items = tx.ItemsOf(alice.id);
              }),
              MigrationCount());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->displayName, "Alice");
    EXPECT_EQ(budget.codesSent, 0);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].unitId, move.unitId);
    EXPECT_EQ(commands[0].y, move.y);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].count, 2);
    EXPECT_EQ(SchemaFacts(), current);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM schema_migrations"),
              std::vector<std::string>{std::to_string(MigrationCount())});
}

// A burst of writes grows SQLite's WAL; once the checkpointer has copied it whole, the next write
// starts it again and cuts the file down, so the burst's size is given back. (The checkpointer runs
// on its own thread; the test writes until the file is small again.)
TEST_F(StoreTest, TheWalIsCutDownAgainAfterABurstOfWrites) {
    if (OnPostgres()) {
        GTEST_SKIP() << "SQLite's journal";
    }
    const std::filesystem::path wal = SqlitePath() + "-wal";
    constexpr std::uintmax_t Limit = 8 << 20;
    SqliteStore store(SqlitePath(), 1);
    const std::string bulky(64 * 1024, 'h');
    for (int batch = 0; batch < 4; ++batch) {
        store.Write([&](StoreTransaction& tx) {
            for (int i = 0; i < 64; ++i) {
                const std::string id = "a" + std::to_string(batch * 64 + i);
                tx.InsertAccount({id, id, "", false, "", id, "", bulky, 1700000000}, id, "");
            }
        });
    }
    ASSERT_GT(std::filesystem::file_size(wal), Limit);
    for (int i = 0; std::filesystem::file_size(wal) > Limit; ++i) {
        store.Write([&](StoreTransaction& tx) { tx.SetDisplayName("a0", "Alice " + std::to_string(i)); });
    }
}

} // namespace
} // namespace Quorvane::GameServer::Testing
