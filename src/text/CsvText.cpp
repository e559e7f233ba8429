/*
 * Turns amounts, dates and free text into CSV field texts and joins fields into CRLF-ended
 * records. text() neutralises formula starts, field() quotes where needed, and record() applies
 * field() to each item, so callers pass the raw texts.
 */
#include "text/CsvText.h"

#include "model/Dates.h"

namespace CsvText {

QString amount(Money value) {
    const qint64 units = value.units();
    // Negated in unsigned arithmetic so that the smallest qint64 does not overflow.
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    const quint64 whole = magnitude / Money::Scale;
    quint64 fraction = magnitude % Money::Scale;
    int decimals = 4;
    // Two decimals always; the third and fourth only when they are not zero.
    while (decimals > 2 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    QString text =
        QString::number(whole) + QLatin1Char('.') + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    // The sign comes from units, not whole, so an amount between -1 and 0 still gets its '-'.
    return units < 0 ? QLatin1Char('-') + text : text;
}

QString date(const QDate& value) {
    return Dates::toIso(value);
}

QString text(const QString& value) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The emptiness test comes first because front() on an empty string is not allowed.
    if (value.isEmpty() || !formulaStarts.contains(value.front()))
        return value;
    return QLatin1Char('\'') + value;
}

QString field(const QString& text) {
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quoted)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString record(const QStringList& fields) {
    QStringList written;
    written.reserve(fields.size());
    for (const QString& text : fields)
        written.append(field(text));
    return written.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace CsvText
