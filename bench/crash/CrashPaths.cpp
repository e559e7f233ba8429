/*
 * Defines the five write paths the crash harness kills and how each trial is judged.
 * MakeCrashTemplates uses the command-line tool itself to build a plain and an encrypted demo
 * budget, and writes a CSV statement. CrashPaths wires up each path: prepare copies from the
 * templates, call is the run that gets killed, check judges what the kill left, and nextRun and
 * expected decide which files may remain. budgetProblem gives the shared verdict on a budget: it
 * opens the file through Connection, runs a full budget check, and compares the transaction count
 * with the allowed values.
 */
#include "CrashPaths.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "filecheck/BudgetCheck.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// The password of the encrypted template and of the backup_encrypted path; it is fed on stdin
// followed by a newline.
const QString Password = QStringLiteral("crash test");
// The --map value maps each CSV column to a field of the same name.
const QString CsvMap = QStringLiteral("date=date,amount=amount,notes=notes,id=id");

QString budgetName() {
    return QStringLiteral("home.tvdb");
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A file that cannot be read yields an empty array, so two unreadable files compare equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void copyFresh(const QString& from, const QString& to) {
    // The old file is removed first because QFile::copy does not overwrite.
    QFile::remove(to);
    QFile::copy(from, to);
}

// The problem with the budget at path, opened as the program opens it (a hot journal is rolled back); none
// when it is sound, has the program's tables and holds one of the allowed transaction counts.
QString budgetProblem(const QString& path, const QString& key, const QList<qint64>& allowed) {
    try {
        {
            // The connection is closed at the end of this block, before CheckBudgetFile reads the
            // file.
            Connection opened;
            opened.open(path, key);
        }
        const TBudgetCheck check = CheckBudgetFile(path, key, CheckDepth::Full, true);
        if (!check.IsSound())
            return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), check.Problems.first());
        // With 20000 transactions and 2000 entries, an import accepts 20000 (nothing committed) or
        // 22000 (all committed); any other count means a partial write.
        if (!allowed.contains(check.Transactions))
            return QStringLiteral("%1 holds %2 transactions").arg(QFileInfo(path).fileName()).arg(check.Transactions);
        return QString();
    } catch (const DbError& error) {
        return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error.message());
    }
}

bool isBackup(const QString& name) {
    // Only names of the form backups/home_backup_ followed by digits and underscores and ending in
    // .tvdb pass; any other file in backups counts as a stray.
    static const QRegularExpression pattern(QStringLiteral(R"(^backups/home_backup_[0-9_]+\.tvdb$)"));
    return pattern.match(name).hasMatch();
}

CrashPath newBudgetPath(const QString& name, const QStringList& extra, qint64 transactions) {
    CrashPath path;
    path.name = name;
    path.prepare = [](const TrialFolder&) {};
    path.call = {QStringList{name, QStringLiteral("new.tvdb")} + extra, {}};
    path.check = [transactions](const TrialFolder& folder) {
        const QString made = folder.file(QStringLiteral("new.tvdb"));
        // A missing new.tvdb is no problem: a kill before the file exists leaves the state from
        // before the run.
        if (!QFileInfo::exists(made))
            return QStringList();
        const QString problem = budgetProblem(made, QString(), {transactions});
        return problem.isEmpty() ? QStringList() : QStringList{problem};
    };
    // The next run creates a second budget in the same folder; afterwards only the two budgets may
    // remain.
    path.nextRun = {{QStringLiteral("create"), QStringLiteral("other.tvdb")}, {}};
    path.expected = [](const QString& file) {
        return file == QLatin1String("new.tvdb") || file == QLatin1String("other.tvdb");
    };
    return path;
}

CrashPath backupPath(const QString& name, const QString& budget, const QString& key, qint64 transactions) {
    CrashPath path;
    path.name = name;
    path.prepare = [budget](const TrialFolder& folder) { copyFresh(budget, folder.file(budgetName())); };
    // Without a key nothing is written to stdin, even though --password-stdin is still passed.
    const QByteArray input = key.isEmpty() ? QByteArray() : key.toUtf8() + '\n';
    const QStringList arguments{QStringLiteral("backup"), budgetName(), QStringLiteral("--password-stdin")};
    path.call = {arguments, input};
    path.check = [budget, key, transactions](const TrialFolder& folder) {
        QStringList problems;
        // A backup must leave its source byte for byte as it was.
        if (bytesOf(folder.file(budgetName())) != bytesOf(budget))
            problems << QStringLiteral("the budget changed");
        for (const QString& file : folder.files()) {
            if (!isBackup(file))
                continue;
            const QString problem = budgetProblem(folder.file(file), key, {transactions});
            if (!problem.isEmpty())
                problems << problem;
        }
        return problems;
    };
    // The backup runs again as the next run; only the files it leaves are judged.
    path.nextRun = {arguments, input};
    path.expected = [](const QString& file) { return file == budgetName() || isBackup(file); };
    return path;
}

CrashPath importPath(const CrashTemplates& templates, qint64 transactions, int entries) {
    CrashPath path;
    path.name = QStringLiteral("import");
    path.prepare = [templates](const TrialFolder& folder) {
        copyFresh(templates.plain, folder.file(budgetName()));
        copyFresh(templates.statement, folder.file(QStringLiteral("statement.csv")));
    };
    path.call = {
        {QStringLiteral("import"), budgetName(), QStringLiteral("statement.csv"), QStringLiteral("--map"), CsvMap}, {}};
    // The same import again, as the user would: it finishes what was cut off, and its write clears the engine's
    // journal of the cut-off transaction.
    path.check = [transactions, entries](const TrialFolder& folder) {
        // The allowed counts are the template's count or the template's count plus every entry.
        const QString problem =
            budgetProblem(folder.file(budgetName()), QString(), {transactions, transactions + entries});
        return problem.isEmpty() ? QStringList() : QStringList{problem};
    };
    path.nextRun = path.call;
    path.expected = [](const QString& file) { return file == budgetName() || file == QLatin1String("statement.csv"); };
    return path;
}

} // namespace

CrashTemplates MakeCrashTemplates(const QString& folder, int transactions, int entries) {
    const TrialFolder made(folder);
    CrashTemplates templates{made.file(QStringLiteral("plain.tvdb")), made.file(QStringLiteral("encrypted.tvdb")),
                             made.file(QStringLiteral("statement.csv"))};
    const QString count = QString::number(transactions);
    // The demo budgets are built through CLI runs whose exit codes are not checked.
    made.run({{QStringLiteral("demo"), templates.plain, QStringLiteral("--transactions"), count}, {}});
    made.run({{QStringLiteral("demo"), templates.encrypted, QStringLiteral("--transactions"), count,
               QStringLiteral("--password-stdin")},
              Password.toUtf8() + '\n'});
    QFile statement(templates.statement);
    if (statement.open(QIODevice::WriteOnly)) {
        QTextStream out(&statement);
        out << "date,amount,notes,id\n";
        // Day 10 + i % 18 gives the days 10 to 27 of November 2026, and the amounts run -1.25 to
        // -90.25. For i = 0 the line is "2026-11-10,-1.25,Crash trial entry 0,crash-0".
        for (int i = 0; i < entries; ++i)
            out << "2026-11-" << (10 + i % 18) << ",-" << (i % 90 + 1) << ".25,Crash trial entry " << i << ",crash-"
                << i << '\n';
    }
    return templates;
}

std::vector<CrashPath> CrashPaths(const CrashTemplates& templates, int transactions, int entries) {
    // create expects 0 transactions, demo expects the requested count, and both backups expect the
    // template's count.
    return {
        newBudgetPath(QStringLiteral("create"), {}, 0),
        newBudgetPath(QStringLiteral("demo"), {QStringLiteral("--transactions"), QString::number(transactions)},
                      transactions),
        backupPath(QStringLiteral("backup"), templates.plain, QString(), transactions),
        backupPath(QStringLiteral("backup_encrypted"), templates.encrypted, Password, transactions),
        importPath(templates, transactions, entries),
    };
}
