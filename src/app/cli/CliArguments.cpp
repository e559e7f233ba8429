/*
 * Sorts a command's arguments into words, flags and option values, and turns each misuse into one
 * prefixed line on the error stream with false returned. read must come first; one, value and
 * number only look up what it kept.
 */
#include "CliArguments.h"

CliArguments::CliArguments(const QString& command, const QString& usage, CliStreams& streams)
    : m_prefix(QStringLiteral("tallyvine-cli %1: ").arg(command))
    , m_usage(usage)
    , m_streams(streams) {}

bool CliArguments::read(const QStringList& arguments, const QStringList& flags, const QStringList& valued) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Only a leading "--" makes an option, so "-h" or a lone "-" is kept as a word.
        if (!argument.startsWith(QLatin1String("--"))) {
            m_words << argument;
            continue;
        }
        // Flags match whole: "--flag=x" for a flag that takes no value is not found among the
        // valued names either and is reported as unknown.
        if (flags.contains(argument)) {
            m_flags.insert(argument);
            continue;
        }
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (!valued.contains(name))
            return usageError(QStringLiteral("unknown option \"%1\"").arg(argument));
        QString value;
        // Without "=", the next argument is the value even if it starts with "--", and i moves
        // past it so it is not read again as an argument of its own.
        if (equals >= 0)
            value = argument.mid(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments.at(++i);
        if (value.isEmpty())
            return usageError(name + QStringLiteral(" needs a value"));
        // A repeated option keeps its last value, since insert replaces the earlier one.
        m_values.insert(name, value);
    }
    return true;
}

bool CliArguments::one(const QString& what, QString& word) const {
    if (m_words.isEmpty())
        return usageError(QStringLiteral("missing ") + what);
    if (m_words.size() > 1)
        return usageError(QStringLiteral("more than one %1 given").arg(what));
    word = m_words.first();
    return true;
}

std::optional<QString> CliArguments::value(const QString& name) const {
    const auto found = m_values.constFind(name);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

bool CliArguments::number(const QString& name, qint64 low, qint64 high, std::optional<qint64>& result) const {
    const std::optional<QString> text = value(name);
    if (!text)
        return true;
    bool ok = false;
    const qint64 number = text->toLongLong(&ok);
    // toLongLong fails on trailing text or on numbers beyond qint64; with low 1 and high 12, "13"
    // and "3x" both get this line, and result stays as it was.
    if (!ok || number < low || number > high)
        return valueError(QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                              .arg(name)
                              .arg(low)
                              .arg(high)
                              .arg(*text));
    result = number;
    return true;
}

bool CliArguments::usageError(const QString& problem) const {
    m_streams.err << m_prefix << problem << "; " << m_usage << '\n';
    return false;
}

bool CliArguments::valueError(const QString& problem) const {
    m_streams.err << m_prefix << problem << '\n';
    return false;
}
