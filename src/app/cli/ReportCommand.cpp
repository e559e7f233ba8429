/*
 * Runs the report command. It parses and checks the arguments, then opens the budget read-only
 * through the same Tdm data module the main window uses and loads the chosen month. From that it
 * builds rows for either a transactions list or a category summary. The same rows become CSV text
 * and a BandReport, and one of the two is turned into bytes for a file or standard output. Usage
 * errors return ExitUsage; database, PDF and write failures return ExitFailed.
 */
#include "CliCommands.h"

#include "CliArguments.h"
#include "CliBudget.h"
#include "data/Tdm.h"
#include "NewBudgetFile.h"
#include "report/CategorySummaryReport.h"
#include "report/ReportCsv.h"
#include "report/ReportPdf.h"
#include "report/ReportPeriod.h"
#include "report/TransactionsReport.h"
#include "schema/ApplicationSchema.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const QString Usage = QStringLiteral("usage: tallyvine-cli report transactions|summary BUDGET --month YYYY-MM "
                                     "[--format csv|pdf] [--output FILE] [--password-stdin]");

// The parsed command line. format starts as csv, and an empty output means standard output.
struct ReportArguments {
    QString kind;
    QString budget;
    QDate month;
    QString format = QStringLiteral("csv");
    QString output;
    bool passwordFromStdin = false;
};

// Fills parsed and returns true. Otherwise it returns what usageError returns, after that call has
// printed the problem.
bool parseArguments(const QStringList& arguments, ReportArguments& parsed, CliStreams& streams) {
    CliArguments asked(QStringLiteral("report"), Usage, streams);
    if (!asked.read(arguments, {QStringLiteral("--password-stdin")},
                    {QStringLiteral("--month"), QStringLiteral("--format"), QStringLiteral("--output")}))
        return false;
    if (asked.words().size() != 2)
        return asked.usageError(QStringLiteral("expected a report and a BUDGET"));
    parsed.kind = asked.words().at(0);
    parsed.budget = asked.words().at(1);
    if (parsed.kind != QLatin1String("transactions") && parsed.kind != QLatin1String("summary"))
        return asked.usageError(QStringLiteral("unknown report \"%1\"").arg(parsed.kind));
    const std::optional<QString> month = asked.value(QStringLiteral("--month"));
    if (!month)
        return asked.usageError(QStringLiteral("missing --month"));
    // Two tests are needed. The pattern fixes the shape (four digits, a dash, two digits), and the
    // date test rejects shapes whose month does not exist, such as "2024-13". For example,
    // "2024-03" becomes 1 March 2024.
    static const QRegularExpression monthPattern(QStringLiteral("^\\d{4}-\\d{2}$"));
    parsed.month = QDate::fromString(*month + QStringLiteral("-01"), Qt::ISODate);
    if (!monthPattern.match(*month).hasMatch() || !parsed.month.isValid())
        return asked.usageError(QStringLiteral("\"%1\" is not a month YYYY-MM").arg(*month));
    // value_or keeps the csv default when --format is absent.
    parsed.format = asked.value(QStringLiteral("--format")).value_or(parsed.format);
    if (parsed.format != QLatin1String("csv") && parsed.format != QLatin1String("pdf"))
        return asked.usageError(QStringLiteral("unknown format \"%1\"").arg(parsed.format));
    parsed.output = asked.value(QStringLiteral("--output")).value_or(QString());
    parsed.passwordFromStdin = asked.has(QStringLiteral("--password-stdin"));
    return true;
}

// The report's bytes: CSV text in UTF-8, or a PDF document.
QByteArray reportBytes(BandReport& report, const QString& csv, const QString& format) {
    // CSV ignores the report object; its text was already made from the same rows. An empty result
    // stands for a failed PDF, and runReport checks for it.
    if (format == QLatin1String("csv"))
        return csv.toUtf8();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!WriteReportPdf(report, buffer))
        return QByteArray();
    return buffer.data();
}

// An empty path means standard output. streams.out is flushed first so that anything it buffered
// comes before the report. The bytes are written through a QFile on stdout, not the text stream,
// so a PDF arrives byte for byte. A named file goes through QSaveFile: the target is replaced only
// on commit, so a failed write leaves an existing file untouched.
bool writeOutput(const QString& path, const QByteArray& bytes, CliStreams& streams) {
    if (path.isEmpty()) {
        streams.out.flush();
        QFile out;
        if (out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush())
            return true;
        streams.err << "tallyvine-cli report: could not write to standard output: " << out.errorString() << '\n';
        return false;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    streams.err << "tallyvine-cli report: could not write \"" << path << "\": " << file.errorString() << '\n';
    return false;
}

} // namespace

int runReport(const QStringList& arguments, CliStreams& streams) {
    ReportArguments parsed;
    if (!parseArguments(arguments, parsed, streams))
        return ExitUsage;
    // Read only after parsing succeeds, so a usage error never waits on standard input.
    const QString password = parsed.passwordFromStdin ? readPasswordLine() : QString();

    // The data module as the main window uses it, on settings that stay in a temporary folder. The file is only
    // read: no schema upgrade, no backup.
    QTemporaryDir settingsFolder;
    // The ini file lives inside settingsFolder, which QTemporaryDir removes when runReport
    // returns.
    SettingsStore settings(settingsFolder.filePath(QStringLiteral("tallyvine.ini")));
    CliDialogs dialogs;
    Tdm dm(settings, dialogs);
    std::unique_ptr<BandReport> report;
    QString csv;
    try {
        dm.connection().openReadOnly(parsed.budget, password, BudgetFileOwner());
        dm.RebuildCategoryLists();
        dm.SetMonthPeriod(parsed.month);
        if (parsed.kind == QLatin1String("transactions")) {
            dm.ReloadTransactions(0);
            // The rows are built once. They feed the CSV text and are then moved into the report
            // object, so both formats show the same data.
            QVector<TransactionsReportRow> rows = TransactionsReportRows(dm.tmTransactions);
            csv = TransactionsReportCsv(rows);
            report = std::make_unique<TransactionsReport>(std::move(rows));
        } else {
            dm.RefreshCategoryTotals(-1);
            QVector<CategorySummaryRow> rows = CategorySummaryRows(dm.quCategories);
            csv = CategorySummaryCsv(rows);
            report = std::make_unique<CategorySummaryReport>(std::move(rows));
        }
        // Closing happens inside the try, so a DbError raised while closing is reported like any
        // other.
        dm.CloseDatabase();
    } catch (const DbError& error) {
        streams.err << "tallyvine-cli report: " << error.message() << '\n';
        return ExitFailed;
    }
    report->PeriodText = ReportPeriodText(false, QDate(), parsed.month, QString());
    // report is never null here: each branch above assigns it, and every exception path returns.
    const QByteArray bytes = reportBytes(*report, csv, parsed.format);
    if (bytes.isEmpty()) {
        streams.err << "tallyvine-cli report: the PDF could not be written\n";
        return ExitFailed;
    }
    return writeOutput(parsed.output, bytes, streams) ? ExitOk : ExitFailed;
}
