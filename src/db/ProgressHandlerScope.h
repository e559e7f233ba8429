#pragma once

#include "db/Connection.h"

#include <functional>

// Calls proceed every steps engine instructions of the connection's statements while it lives; once proceed
// returns false the running statement stops with an interruption. An empty proceed sets no handler.
class ProgressHandlerScope {
public:
    ProgressHandlerScope(Connection& connection, int steps, std::function<bool()> proceed)
        : m_connection(connection) {
        m_connection.setProgressHandler(steps, std::move(proceed));
    }
    ~ProgressHandlerScope() { m_connection.setProgressHandler(0, {}); }
    ProgressHandlerScope(const ProgressHandlerScope&) = delete;
    ProgressHandlerScope& operator=(const ProgressHandlerScope&) = delete;

private:
    Connection& m_connection;
};
