/*
 * Runs the backup and check commands, which share their arguments, BUDGET and --password-stdin,
 * read by budgetArgument. Backup sets up a Tdm data module on the program's settings file with the
 * budget as its current file, lets it make the backup, and prints the newest entry of that
 * budget's backup history. Check runs a full file check and lists each problem it reports.
 */
#include "CliCommands.h"

#include "CliArguments.h"
#include "CliBudget.h"
#include "data/Tdm.h"
#include "filecheck/BudgetCheck.h"
#include "NewBudgetFile.h"
#include "schema/ApplicationSchema.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The program's messages become lines on standard error.
class CollectingDialogs : public CliDialogs {
public:
    // Messages are kept instead of shown, and are printed on err only when the backup fails.
    void ShowMessage(const QString& text) override { messages << text; }
    QStringList messages;
};

// BUDGET and --password-stdin; false after a usage line on err.
bool budgetArgument(const QString& command, const QStringList& arguments, QString& path, bool& passwordFromStdin,
                    CliStreams& streams) {
    CliArguments asked(command, QStringLiteral("usage: tallyvine-cli %1 BUDGET [--password-stdin]").arg(command),
                       streams);
    if (!asked.read(arguments, {QStringLiteral("--password-stdin")}, {}) || !asked.one(QStringLiteral("BUDGET"), path))
        return false;
    passwordFromStdin = asked.has(QStringLiteral("--password-stdin"));
    return true;
}

} // namespace

int runBackup(const QStringList& arguments, CliStreams& streams) {
    QString path;
    bool passwordFromStdin = false;
    if (!budgetArgument(QStringLiteral("backup"), arguments, path, passwordFromStdin, streams))
        return ExitUsage;
    // The path is made absolute before it is looked up among the registered budget files and
    // recorded as the opened file name.
    path = QFileInfo(path).absoluteFilePath();
    const QString password = passwordFromStdin ? readPasswordLine() : QString();

    // The program's settings file: its backup settings, and the history of the budget's registered alias.
    SettingsStore settings(SettingsStore::defaultPath());
    CollectingDialogs dialogs;
    Tdm dm(settings, dialogs);
    dm.LoadBudgetFiles();
    // A budget that is not registered gets its file name without the last suffix as its alias,
    // e.g. "/data/home.2024.tvb" gives "home.2024".
    TBudgetFile unregistered{path, QFileInfo(path).completeBaseName()};
    TBudgetFile* registered = dm.FindFileByName(path);
    // dm may point at unregistered, which is destroyed before dm, so every return below first sets
    // CurrentFile back to nullptr.
    dm.CurrentFile = registered ? registered : &unregistered;
    try {
        dm.connection().open(path, password, BudgetFileOwner(), false);
    } catch (const DbError& error) {
        dm.CurrentFile = nullptr;
        streams.err << "tallyvine-cli backup: " << error.message() << '\n';
        return ExitFailed;
    }
    dm.SetOpenedFileName(path);
    dm.FilePassword = password;
    const bool made = dm.MakeBackup(true);
    const QStringList history = settings.ReadStringList(FileMaintenance::HistoryPath(dm.CurrentFile->Alias));
    dm.CurrentFile = nullptr;
    if (!made) {
        for (const QString& message : dialogs.messages)
            streams.err << "tallyvine-cli backup: " << message << '\n';
        return ExitFailed;
    }
    // The last entry of the history is printed as the path of the backup just made.
    streams.out << QDir::toNativeSeparators(history.last()) << '\n';
    return ExitOk;
}

int runCheck(const QStringList& arguments, CliStreams& streams) {
    QString path;
    bool passwordFromStdin = false;
    if (!budgetArgument(QStringLiteral("check"), arguments, path, passwordFromStdin, streams))
        return ExitUsage;
    const QString password = passwordFromStdin ? readPasswordLine() : QString();
    TBudgetCheck check;
    try {
        check = CheckBudgetFile(path, password, CheckDepth::Full, true);
    } catch (const DbError& error) {
        streams.err << "tallyvine-cli check: " << error.message() << '\n';
        return ExitFailed;
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (check.IsSound()) {
        // A negative transaction count is printed as 0.
        streams.out << shown << ": sound, " << qMax<qint64>(0, check.Transactions) << " transactions.\n";
        return ExitOk;
    }
    streams.out << shown << ": " << check.Problems.size() << " problem(s) found:\n";
    for (const QString& problem : check.Problems)
        streams.out << "  " << problem << '\n';
    // Any problem found ends with ExitFailed, even though the check itself ran.
    return ExitFailed;
}
