#pragma once

#include "model/Failure.h"

#include <QString>

// A failure of the database engine or of a file operation, carrying the engine's or the system's own message and
// its code.
class DbError : public Failure {
public:
    explicit DbError(const QString& message, int code = 0)
        : Failure(message)
        , m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// The file is encrypted and the key given was wrong or missing.
class PasswordFailure : public DbError {
public:
    using DbError::DbError;
};

// The file carries the mark of another program; it was left unchanged.
class ForeignFile : public DbError {
public:
    using DbError::DbError;
};

// The file carries no program's mark and holds tables that are not ours; it was left unchanged.
class UnmarkedFile : public DbError {
public:
    using DbError::DbError;
};

// The file is a plain SQLite file that the engine cannot read: damaged or truncated.
class DamagedFile : public DbError {
public:
    using DbError::DbError;
};

// Another program holds the budget file locked, for longer than the connection waits: not a fault, the user
// tries again later. The message says so in plain words.
class FileInUse : public DbError {
public:
    using DbError::DbError;
};

// The budget is open for reading only (it is damaged, or a backup): a change was refused and nothing was written.
class ReadOnlyBudget : public DbError {
public:
    using DbError::DbError;
};
