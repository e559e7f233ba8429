/*
 * Tells a statement's kind from its first 4096 bytes, falling back to the file name's extension,
 * and passes the bytes to the reader of that kind. ReadStatement keeps the file in a
 * StatementBytes for the whole read, since each reader gets only a view of its bytes. A UTF-16
 * head is turned into UTF-8 before the text checks, so the same prefixes match it. A CSV file is
 * read only with a column mapping in the options; without one, the error names its columns.
 */
#include "StatementFile.h"

#include "CamtReader.h"
#include "CsvColumns.h"
#include "CsvReader.h"
#include "QifReader.h"
#include "StatementBytes.h"
#include "StatementText.h"

#include <QFileInfo>
#include <QLatin1StringView>

#include <optional>

namespace {

// Enough of a file's beginning to find its header.
constexpr qsizetype HeadSize = 4096;

bool startsWith(QByteArrayView text, const char* prefix) {
    return QLatin1StringView(text).startsWith(QLatin1StringView(prefix), Qt::CaseInsensitive);
}

bool contains(QByteArrayView text, const char* part) {
    return QLatin1StringView(text).contains(QLatin1StringView(part), Qt::CaseInsensitive);
}

// The QIF prefixes are tried first, and the OFX marks come before the bare "<". An XML OFX file
// such as "<?xml ...?><?OFX OFXHEADER=...>" also starts with "<" and would otherwise be taken for
// CAMT.
std::optional<StatementFileKind> kindOfText(QByteArrayView head) {
    qsizetype start = 0;
    if (head.startsWith("\xEF\xBB\xBF"))
        start = 3;
    // Any byte at or below a space is skipped, line ends and control bytes included.
    while (start < head.size() && static_cast<unsigned char>(head[start]) <= ' ')
        ++start;
    const QByteArrayView text = head.sliced(start);
    if (startsWith(text, "!Type:") || startsWith(text, "!Account") || startsWith(text, "!Option:") ||
        startsWith(text, "!Clear:"))
        return StatementFileKind::Qif;
    if (startsWith(text, "OFXHEADER") || contains(text, "<OFX>") || contains(text, "<?OFX "))
        return StatementFileKind::Ofx;
    if (startsWith(text, "<"))
        return StatementFileKind::Camt;
    return std::nullopt;
}

} // namespace

StatementFileKind StatementKindOf(QByteArrayView bytes, const QString& fileName) {
    QByteArrayView head = bytes.first(qMin(bytes.size(), HeadSize));
    // A UTF-16 file is told by the same text in UTF-8.
    const std::optional<QByteArray> utf8 = Utf8FromUtf16(head.first(head.size() & ~qsizetype(1)));
    if (utf8)
        head = *utf8;
    if (const std::optional<StatementFileKind> kind = kindOfText(head))
        return *kind;
    // Lower-cased, so "BANK.QIF" counts as .qif; a name with no extension ends as CSV.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("ofx") || extension == QLatin1String("qfx") || extension == QLatin1String("qbo"))
        return StatementFileKind::Ofx;
    if (extension == QLatin1String("qif"))
        return StatementFileKind::Qif;
    if (extension == QLatin1String("xml"))
        return StatementFileKind::Camt;
    return StatementFileKind::Csv;
}

int ReadStatementBytes(QByteArrayView bytes, const QString& fileName, const StatementReadOptions& options,
                       const StatementEntrySink& sink) {
    const QString source = QFileInfo(fileName).fileName();
    switch (StatementKindOf(bytes, fileName)) {
    case StatementFileKind::Ofx:
        return ReadStatementText(bytes, source, sink);
    case StatementFileKind::Csv:
        if (options.csvMapping)
            return ReadCsvText(bytes, *options.csvMapping, source, sink);
        throw StatementError(
            QStringLiteral("\"%1\" is a CSV file with the columns %2; it is read once they are mapped.")
                .arg(source, CsvColumnList(CsvColumnNames(bytes, DetectCsvDialect(bytes)))));
    case StatementFileKind::Qif:
        return ReadQifText(bytes, source, options.dayMonthOrder, sink);
    case StatementFileKind::Camt:
        return ReadCamtText(bytes, source, sink);
    }
    throw StatementError(QStringLiteral("\"%1\" is no statement the program reads.").arg(source));
}

int ReadStatement(const QString& fileName, const StatementReadOptions& options, const StatementEntrySink& sink) {
    // file must live until the read ends, since bytes() views its mapping or buffer.
    const StatementBytes file(fileName);
    return ReadStatementBytes(file.bytes(), fileName, options, sink);
}
