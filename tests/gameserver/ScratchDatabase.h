#pragma once

#include <string>

namespace Quorvane::GameServer::Testing {

// The PostgreSQL cluster the tests may use: QUORVANE_TEST_POSTGRES, e.g.
// "postgresql://postgres@127.0.0.1:5433" (the with-postgres script sets it); empty when unset.
std::string TestPostgresServer();

// A fresh database on that cluster for one test, dropped again at the end.
class ScratchDatabase {
public:
    ScratchDatabase();
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    const std::string& Url() const { return _url; }

private:
    std::string _name;
    std::string _url;
};

} // namespace Quorvane::GameServer::Testing
