#pragma once

#include "CliCommands.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The arguments of one command, read once: the words that are not options, the flags given, and the values of the
// options that take one ("--name value" or "--name=value"). Every problem is one line on the error stream,
// "tallyvine-cli COMMAND: PROBLEM", and the functions that report one return false so the command can end at once.
class CliArguments {
public:
    CliArguments(const QString& command, const QString& usage, CliStreams& streams);

    // Reads the arguments against the flags and the options with a value the command knows; false after a line on an
    // unknown option or an option without its value.
    bool read(const QStringList& arguments, const QStringList& flags, const QStringList& valued);

    // The one word that is not an option, called what ("BUDGET"); false after "missing BUDGET" or "more than one
    // BUDGET given".
    bool one(const QString& what, QString& word) const;

    const QStringList& words() const { return m_words; }
    bool has(const QString& flag) const { return m_flags.contains(flag); }
    std::optional<QString> value(const QString& name) const;

    // The option's whole number from low to high, left as it was when the option is not given; false after a line
    // saying what it must be.
    bool number(const QString& name, qint64 low, qint64 high, std::optional<qint64>& result) const;

    // "PROBLEM; USAGE": the command was used wrongly. Returns false.
    bool usageError(const QString& problem) const;
    // "PROBLEM": an option's value cannot be used. Returns false.
    bool valueError(const QString& problem) const;

private:
    QString m_prefix;
    QString m_usage;
    CliStreams& m_streams;
    QStringList m_words;
    QSet<QString> m_flags;
    QHash<QString, QString> m_values;
};
