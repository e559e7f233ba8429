#pragma once

#include "db/Connection.h"

#include <functional>

// While it lives, the rows changed through the connection are not reported to its change listener: for the
// connection's own TEMP objects, which are no change of the budget.
class ChangeListenerPause {
public:
    explicit ChangeListenerPause(Connection& connection)
        : m_connection(connection)
        , m_listener(connection.changeListener()) {
        m_connection.setChangeListener({});
    }
    ~ChangeListenerPause() { m_connection.setChangeListener(std::move(m_listener)); }
    ChangeListenerPause(const ChangeListenerPause&) = delete;
    ChangeListenerPause& operator=(const ChangeListenerPause&) = delete;

private:
    Connection& m_connection;
    std::function<void(int)> m_listener;
};
