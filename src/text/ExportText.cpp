/*
 * Builds account-name parts and one-line descriptions for a plain-text journal export.
 * journalAccountPart walks the name one code point at a time, copying most characters and writing
 * the rest as %XX per UTF-8 byte through appendEscaped. alwaysEscaped holds the fixed set of such
 * characters; whether a blank is escaped depends on its position and its neighbour.
 */
#include "text/ExportText.h"

#include <QByteArray>

namespace ExportText {

namespace {

bool alwaysEscaped(char16_t c) {
    return c < 0x20 || c == 0x7F || c == u'%' || c == u':' || c == u';' || c == u'[' || c == u']' || c == u'(' ||
           c == u')';
}

void appendEscaped(QString& out, QStringView character) {
    for (const char byte : character.toUtf8()) {
        out += u'%';
        // Two upper-case hex digits per byte: ':' gives "%3A", 'é' (two UTF-8 bytes) gives
        // "%C3%A9".
        out += QString::number(quint8(byte), 16).toUpper().rightJustified(2, u'0');
    }
}

} // namespace

QString journalAccountPart(const QString& category, int catid) {
    if (category.isEmpty())
        return QStringLiteral("(unnamed %1)").arg(catid);
    QString out;
    out.reserve(category.size());
    for (qsizetype i = 0; i < category.size(); ++i) {
        const char16_t c = category.at(i).unicode();
        // A character outside the basic plane is a pair of halves, written as one.
        const qsizetype length = QChar::isHighSurrogate(c) && i + 1 < category.size() ? 2 : 1;
        const QStringView character = QStringView(category).mid(i, length);
        const bool blank = c == u' ';
        const bool blankToEscape =
            blank && (i == 0 || i + 1 == category.size() || category.at(i - 1) == QLatin1Char(' '));
        if (alwaysEscaped(c) || blankToEscape)
            appendEscaped(out, character);
        else
            out += character;
        // Skips the low surrogate already written; the loop's ++i covers the rest.
        i += length - 1;
    }
    return out;
}

QString uncategorisedAccountPart() {
    return QStringLiteral("(no category)");
}

QString journalDescription(const QString& notes) {
    QString out = notes;
    // Each QChar is replaced by one QChar, so the length stays the same until the trim.
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
        else if (c == QLatin1Char(';'))
            c = QLatin1Char(',');
    }
    return out.trimmed();
}

} // namespace ExportText
