/*
 * Creates a PostgreSQL database under a random name on construction and drops it on destruction.
 * Both statements go through a short-lived connection to the postgres database, since a database
 * cannot be dropped over a connection to itself. A failed create throws; a failed drop becomes a
 * test failure, because an exception leaving the destructor would end the whole test run.
 */
#include "tests/gameserver/ScratchDatabase.h"

#include "foundation/Random.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <stdexcept>

namespace Quorvane::GameServer::Testing {

namespace {

// Runs one statement on the cluster's maintenance database.
void AdminSql(const std::string& sql) {
    PGconn* connection = PQconnectdb((TestPostgresServer() + "/postgres").c_str());
    std::string error;
    if (PQstatus(connection) != CONNECTION_OK) {
        error = PQerrorMessage(connection);
    } else {
        PGresult* result = PQexec(connection, sql.c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            // The text belongs to the result, so it is copied before PQclear frees it.
            error = PQresultErrorMessage(result);
        }
        PQclear(result);
    }
    PQfinish(connection);
    if (!error.empty()) {
        throw std::runtime_error(sql + ": " + error);
    }
}

} // namespace

std::string TestPostgresServer() {
    const char* url = std::getenv("QUORVANE_TEST_POSTGRES");
    return url != nullptr ? url : "";
}

ScratchDatabase::ScratchDatabase() : _name("quorvane_test_" + Foundation::NewRandomIdHex()) {
    AdminSql("CREATE DATABASE " + _name);
    _url = TestPostgresServer() + "/" + _name;
}

ScratchDatabase::~ScratchDatabase() {
    try {
        // FORCE ends sessions still open on the database, which would otherwise make the drop
        // fail.
        AdminSql("DROP DATABASE IF EXISTS " + _name + " WITH (FORCE)");
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

} // namespace Quorvane::GameServer::Testing
