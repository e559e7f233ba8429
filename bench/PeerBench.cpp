/*
 * Checks and times this program's category totals for one month against hledger and ledger.
 * writeJournal exports the budget as a journal, runProcess runs a program and captures its
 * standard output, and parseTotals turns that output into a map from account to units. On every
 * run, each peer's map must equal this program's own map, which comes from running itself as a
 * child process in the --category-totals mode that printCategoryTotals serves. Both sides share
 * the NoCategory key and the sign rule: income is negative and zero totals are absent.
 */
#include "PeerBench.h"

#include "BenchBudgets.h"
#include "BenchFigures.h"
#include "BenchPairs.h"
#include "data/TransactionExport.h"
#include "db/Connection.h"
#include "model/Dates.h"
#include "text/CsvText.h"
#include "text/ExportText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

constexpr double MaxPeerRatio = 1;
// Ten minutes per child process; runProcess kills a process that has not finished by then and
// throws.
constexpr int PeerLimitMs = 600000;
const QString NoCategory = ExportText::uncategorisedAccountPart();

using Totals = QMap<QString, qint64>; // account: units spent (income is negative)

// Income and expenses without a category are one row in the program's totals: one key here too.
QString totalsKey(const QString& account) {
    // "expenses:" + NoCategory and "income:" + NoCategory both become NoCategory, so parseTotals
    // sums them into the single line printCategoryTotals prints for a row without a name.
    return account.endsWith(QLatin1Char(':') + NoCategory) ? NoCategory : account;
}

// An amount as the peers print it ("-23.5", "1234.56", "2"); false for anything else.
bool parseAmount(QString text, qint64& units) {
    // Example "-23.5": the sign is taken off, whole is "23" and fraction "5" is padded to "5000",
    // giving -(23 * Money::Scale + 5000). For "2" the fraction is "0000".
    text = text.trimmed();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // More than four decimals cannot fit the padded digits, so such text is rejected, not rounded.
    if (fraction.size() > 4)
        return false;
    fraction = fraction.leftJustified(4, QLatin1Char('0'));
    bool wholeOk = false;
    bool fractionOk = false;
    const qint64 value = whole.toLongLong(&wholeOk) * Money::Scale + fraction.toLongLong(&fractionOk);
    if (!wholeOk || !fractionOk)
        return false;
    units = negative ? -value : value;
    return true;
}

// Lines "ACCOUNT<separator>AMOUNT"; only the expenses and income accounts count, zero totals are left out.
Totals parseTotals(const QString& output, const QString& separator, const QString& peer) {
    Totals totals;
    for (QString line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (separator == QLatin1String(",")) {
            // hledger's CSV quotes every field; once the quotes are removed it splits like a plain
            // line, and its header row "account,balance" is not a counted account.
            line.remove(QLatin1Char('"'));
        }
        // Splitting at the last separator keeps account names that contain the separator whole.
        const qsizetype at = line.lastIndexOf(separator);
        const QString account = totalsKey(line.left(at));
        const bool counted = account == NoCategory || account.startsWith(QLatin1String("expenses:")) ||
                             account.startsWith(QLatin1String("income:"));
        if (at < 0 || !counted)
            continue;
        qint64 units = 0;
        if (!parseAmount(line.mid(at + separator.size()), units))
            throw DbError(QStringLiteral("%1 printed an amount that is not a number: \"%2\"").arg(peer, line));
        // += because several lines can map to one key through totalsKey.
        totals[account] += units;
    }
    // Zero totals are erased so that a category netting to zero on one side and missing on the
    // other still compares equal.
    for (auto it = totals.begin(); it != totals.end();)
        it = it.value() == 0 ? totals.erase(it) : std::next(it);
    return totals;
}

struct ProcessRun {
    double milliseconds = -1;
    QString output;
};

// The timer starts before the process does, so process creation counts. A timeout, a crash or a
// non-zero exit kills the process and throws with the full command line.
ProcessRun runProcess(const QString& program, const QStringList& arguments) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(PeerLimitMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        throw DbError(QStringLiteral("\"%1 %2\" failed.").arg(program, arguments.join(QLatin1Char(' '))));
    }
    ProcessRun run;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    return run;
}

void writeJournal(const QString& budgetPath, const QString& journalPath) {
    Connection connection;
    connection.open(budgetPath, QString());
    QFile file(journalPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("Cannot write \"%1\": %2").arg(journalPath, file.errorString()));
    QTextStream out(&file);
    ExportTransactions(connection, ExportFormat::Journal, QDate(), QDate(), out);
    // QTextStream reports write failures only through its status, hence the flush before the
    // check.
    out.flush();
    if (out.status() != QTextStream::Ok)
        throw DbError(QStringLiteral("Cannot write \"%1\".").arg(journalPath));
}

// Text for the mismatch error: "key=amount" pairs in QMap's key order.
QString describe(const Totals& totals) {
    QStringList lines;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        lines << it.key() + QLatin1Char('=') + CsvText::amount(Money::fromUnits(it.value()));
    return lines.join(QStringLiteral(", "));
}

struct Peer {
    QString name;
    QString program;
    QStringList arguments;
    QString separator;
};

} // namespace

// Month "2024-03" becomes 2024-03-01; text that does not parse throws. Spent is outflow minus
// inflow, so income comes out negative. A null name prints as NoCategory; otherwise ctypeid 2
// gives "income:" and anything else "expenses:". The result is the exit code.
int printCategoryTotals(const QString& budgetPath, const QString& month) {
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
    if (!first.isValid())
        throw DbError(QStringLiteral("\"%1\" is no month (YYYY-MM).").arg(month));
    OpenedBudget budget(budgetPath);
    Tdm& dm = budget.dm();
    dm.SetMonthPeriod(first);
    dm.RefreshCategoryTotals(-1);
    const Dataset& totals = dm.quCategories;
    QTextStream out(stdout);
    // The column may hold a Money or plain integer units; both become Money.
    const auto money = [](const QVariant& value) {
        return value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>()
                                                                : Money::fromUnits(value.toLongLong());
    };
    for (int row = 0; row < totals.rowCount(); ++row) {
        const Money spent =
            money(totals.value(row, QStringLiteral("outflow"))) - money(totals.value(row, QStringLiteral("inflow")));
        // Zero rows are left out, as parseTotals drops zero totals.
        if (spent.isZero())
            continue;
        const QVariant name = totals.value(row, QStringLiteral("name"));
        QString account = NoCategory;
        if (!name.isNull()) {
            const bool income = totals.value(row, QStringLiteral("ctypeid")).toInt() == 2;
            account =
                (income ? QStringLiteral("income:") : QStringLiteral("expenses:")) +
                ExportText::journalAccountPart(name.toString(), totals.value(row, QStringLiteral("catid")).toInt());
        }
        out << account << '\t' << CsvText::amount(spent) << '\n';
    }
    return 0;
}

void runPeerBench(const QString& folder, const QString& budgetPath, const QString& sizeName, const QDate& month,
                  int pairs) {
    const QString journal = folder + QStringLiteral("/peer.journal");
    QElapsedTimer timer;
    timer.start();
    writeJournal(budgetPath, journal);
    const double exportMs = double(timer.nsecsElapsed()) / 1e6;
    const QString label = QStringLiteral("_") + sizeName;
    printFigure(QStringLiteral("export_journal_") + sizeName, exportMs, QStringLiteral("ms"), 1,
                QStringLiteral("info"));

    const QString begin = Dates::toIso(Dates::firstOfMonth(month));
    // The peers' -e date is exclusive, so February 2024 gives 2024-02-01 to 2024-03-01.
    const QString end = Dates::toIso(Dates::lastOfMonth(month).addDays(1));
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList selfArguments = {QStringLiteral("--category-totals"), budgetPath,
                                       month.toString(QStringLiteral("yyyy-MM"))};
    const Totals ours =
        parseTotals(runProcess(self, selfArguments).output, QStringLiteral("\t"), QStringLiteral("Tallyvine"));
    // An empty reference would let an empty peer output pass.
    if (ours.isEmpty())
        throw DbError(QStringLiteral("The month %1 of \"%2\" has no category totals.").arg(begin, budgetPath));

    // ledger's balance format prints "account<tab>quantity", so both peers go through parseTotals.
    const Peer peers[] = {
        {QStringLiteral("hledger"),
         QStringLiteral("hledger"),
         {QStringLiteral("-f"), journal, QStringLiteral("balance"), QStringLiteral("--flat"),
          QStringLiteral("--no-total"), QStringLiteral("-b"), begin, QStringLiteral("-e"), end, QStringLiteral("-O"),
          QStringLiteral("csv")},
         QStringLiteral(",")},
        {QStringLiteral("ledger"),
         QStringLiteral("ledger"),
         {QStringLiteral("-f"), journal, QStringLiteral("balance"), QStringLiteral("--flat"),
          QStringLiteral("--no-total"), QStringLiteral("-b"), begin, QStringLiteral("-e"), end,
          QStringLiteral("--balance-format"), QStringLiteral("%(account)\t%(quantity(scrub(display_total)))\n")},
         QStringLiteral("\t")},
    };
    for (const Peer& peer : peers) {
        // Empty when the program is not on the PATH.
        const QString program = QStandardPaths::findExecutable(peer.program);
        if (program.isEmpty()) {
            QTextStream(stdout) << "figure: category_totals_vs_" << peer.name << " skipped (" << peer.name
                                << " from the Debian package " << peer.name << " is not installed)\n";
            continue;
        }
        // Every run's totals are checked, the untimed first ones included, so that a slow peer runs no extra time.
        const auto timedRun = [&ours, &begin](const QString& name, const QString& runProgram,
                                              const QStringList& arguments, const QString& separator) {
            const ProcessRun run = runProcess(runProgram, arguments);
            const Totals totals = parseTotals(run.output, separator, name);
            if (totals != ours)
                throw DbError(QStringLiteral("The category totals of %1 disagree.\nTallyvine: %2\n%3: %4")
                                  .arg(begin, describe(ours), name, describe(totals)));
            return run.milliseconds;
        };
        const PairedTimes times = pairedSelfTimed(
            pairs, [&] { return timedRun(peer.name, program, peer.arguments, peer.separator); },
            [&] { return timedRun(QStringLiteral("Tallyvine"), self, selfArguments, QStringLiteral("\t")); });
        printPairedFigures(QStringLiteral("category_totals_") + peer.name + label,
                           QStringLiteral("category_totals_tallyvine_vs_") + peer.name + label, times,
                           QStringLiteral("ms"), MaxPeerRatio);
    }
    QFile::remove(journal);
}
