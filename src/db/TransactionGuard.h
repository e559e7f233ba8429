#pragma once

#include "db/Connection.h"

// Releases or rolls back a transaction unless committed.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection& connection)
        : m_connection(connection) {
        m_connection.begin();
    }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    ~TransactionGuard() {
        if (m_committed)
            return;
        // Runs while an exception unwinds: a failed rollback must not end the program.
        try {
            m_connection.rollback();
        } catch (...) {
        }
    }
    void commit() {
        m_connection.commit();
        m_committed = true;
    }

private:
    Connection& m_connection;
    bool m_committed = false;
};
