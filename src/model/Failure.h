#pragma once

#include <QString>

#include <stdexcept>

// A failure the user is told about: of the database engine, of a file, of a text that cannot be read. The
// message says what went wrong, in the words shown to the user.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
