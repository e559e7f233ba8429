/*
 * Builds the text of an error report. The message is split at any kind of line break: its first
 * line follows the label, and the rest follow as lines of their own. The lines are then joined
 * with CR LF into the posted form.
 */
#include "support/ErrorReport.h"

#include "support/ProgramVersion.h"

#include <QRegularExpression>

QStringList TextLines(const QString& text) {
    // U+2029, the Unicode paragraph separator, counts as a line break too.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n|\u2029"));
    return text.split(lineBreak);
}

QStringList ErrorReportLines(const QString& osText, const QString& message) {
    QStringList lines{QStringLiteral("OS: ") + osText};
    const QStringList messageLines = TextLines(message);
    // split always yields at least one part, even for an empty message, so constFirst always has
    // an element.
    lines << QStringLiteral("Error Message: ") + messageLines.constFirst();
    lines << messageLines.mid(1);
    return lines;
}

QList<FormField> ErrorReportFields(int type, const QStringList& reportLines, const QString& notes) {
    return {
        {QByteArrayLiteral("type"), QString::number(type)},
        {QByteArrayLiteral("version"), ProgramVersion()},
        {QByteArrayLiteral("report"), reportLines.join(QStringLiteral("\r\n"))},
        {QByteArrayLiteral("notes"), notes},
    };
}
