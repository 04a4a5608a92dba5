#pragma once

namespace Quorvane::GameServer {

class SqlConnection;

// One domain's part of a store transaction: the connection its statements run on. Only the
// transaction that combines the parts makes them.
class TransactionPart {
protected:
    explicit TransactionPart(SqlConnection& sql) : _sql(sql) {}
    TransactionPart(const TransactionPart&) = delete;
    TransactionPart& operator=(const TransactionPart&) = delete;
    ~TransactionPart() = default;

    SqlConnection& _sql;
};

} // namespace Quorvane::GameServer
