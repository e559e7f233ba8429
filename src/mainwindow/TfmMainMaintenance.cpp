// The File and Settings menus' whole-file commands (backup, backup settings, compact, password, restore, Save
// As) and the check of an opened budget on a worker thread.
#include "mainwindow/TfmMain.h"

#include "data/BackgroundBudgetCheck.h"
#include "data/Tdm.h"
#include "files/TfmBackupSetup.h"
#include "files/TfmSetDBPassword.h"
#include "mainwindow/AddTransactionSheet.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TfmMainPageSet.h"
#include "support/Guarded.h"
#include "support/MessageBox.h"
#include "support/WaitCursor.h"
#include "widgets/CategoryBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace {

// The restore, Save As and repair dialogs all offer both extensions.
const QString kFileFilter = QStringLiteral("Tallyvine Files (*.tvdb *.mdb)");

// Every outcome message carries the program's name as its title.
void tell(const QString& text) {
    ShowMessageBox(text, QStringLiteral("Tallyvine"));
}

// The progress of a long whole-file operation, shown in the window once it has run a moment; Cancel stops the
// operation (which then leaves the budget as it was). The dialog only comes up from the operation's own reports,
// so a message the operation shows afterwards is never hidden behind it.
class FileProgress {
public:
    // The clock starts here, before the operation runs, so the 400 ms delay counts from the call
    // and not from the first report.
    FileProgress(QWidget* window, const QString& label)
        : m_window(window)
        , m_label(label) {
        m_started.start();
    }
    // The callback captures this, so the FileProgress must outlive every report. Each caller keeps
    // it on the stack around runFileOperation.
    ProgressCallback callback() {
        return [this](int percent) {
            // Reports in the first 400 ms show nothing and let the operation go on. An operation
            // that ends within 250 ms never shows a dialog.
            if (!m_dialog && m_started.elapsed() < ShowAfterMs)
                return true;
            if (!m_dialog) {
                m_dialog = std::make_unique<QProgressDialog>(m_label, QStringLiteral("Cancel"), 0, 100, m_window);
                m_dialog->setWindowTitle(QStringLiteral("Tallyvine"));
                m_dialog->setWindowModality(Qt::WindowModal);
                // A minimum duration of 0 makes the dialog appear at its first setValue, because
                // the delay has already been waited out above.
                m_dialog->setMinimumDuration(0);
            }
            // The value is held below 100 because reaching the maximum makes QProgressDialog reset
            // and hide itself by default. It stays up until close(): 100 shows as 99 and −5 as 0.
            m_dialog->setValue(std::clamp(percent, 0, 99));
            // True means go on. Once Cancel is pressed, every later report returns false.
            return !m_dialog->wasCanceled();
        };
    }

    // Takes the dialog down before the outcome is told.
    void close() { m_dialog.reset(); }

private:
    static constexpr int ShowAfterMs = 400;
    QWidget* m_window;
    QString m_label;
    QElapsedTimer m_started;
    // This stays null until the first report after the delay. close() or the destructor deletes
    // it.
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

// The operation runs with the views suspended, and reloadViews runs whether it succeeded, failed
// or threw, so the grids never stay frozen. reconnect makes the reload reopen the current file
// first. A thrown error is rethrown only after the reload and the title update. The background
// check starts only after an operation that reports success, and that result is returned.
bool TfmMain::runFileOperation(const std::function<bool()>& operation, bool reconnect) {
    WaitCursor waiting;
    // The same budget comes back, so the add panel keeps the category the user was entering under.
    const int addPanelCategory = m_pages->sideBar->addTransactionSheet()->categoryBox()->CurrentCategoryId();
    SuspendViews();
    bool done = false;
    std::exception_ptr failure;
    try {
        done = operation();
    } catch (...) {
        failure = std::current_exception();
    }
    reloadViews(reconnect);
    // Without a connection after the reload, the box keeps what reloadViews chose.
    if (m_dm.IsConnected())
        RefillCategoryBox(m_pages->sideBar->addTransactionSheet()->categoryBox(), addPanelCategory);
    UpdateTitle();
    if (failure)
        std::rethrow_exception(failure);
    if (done)
        StartBudgetCheck();
    return done;
}

// With no backup configured, the settings dialog opens first. The backup runs only if the user
// configured it there.
void TfmMain::Backup1Click() {
    if (!m_dm.IsConnected())
        return;
    m_dm.LoadBackupSettings(false);
    if (!m_dm.BackupConfigured)
        mnBackupSettingsClick();
    if (!m_dm.BackupConfigured)
        return;
    FileProgress progress(this, QStringLiteral("Backing up..."));
    // Here reconnect is true, so the current file is reopened after the backup.
    const bool done = runFileOperation([&] { return m_dm.MakeBackup(true, progress.callback()); }, true);
    progress.close();
    if (done)
        tell(QStringLiteral("The backup for your database is complete."));
}

// The stored settings are read again before the dialog, and they are saved only when the dialog
// reports acceptance.
void TfmMain::mnBackupSettingsClick() {
    m_dm.LoadBackupSettings(false);
    if (EditBackupSettings(m_dm.BackupSettings, this))
        m_dm.SaveBackupSettings();
}

void TfmMain::Compact1Click() {
    if (!m_dm.IsConnected())
        return;
    FileProgress progress(this, QStringLiteral("Compacting..."));
    // A cancelled or failed compaction gives no message here. A thrown error leaves
    // runFileOperation after the views are reloaded.
    const bool done = runFileOperation([&] { return m_dm.CompactDatabase(progress.callback()); }, true);
    progress.close();
    if (done)
        tell(QStringLiteral("The database is compacted."));
}

void TfmMain::SetPassword1Click() {
    if (!m_dm.IsConnected())
        return;
    // nullopt means the dialog was cancelled. An empty string is a real answer.
    const std::optional<QString> password = AskNewDatabasePassword(this);
    if (!password)
        return;
    // Empty boxes take the protection away from the budget and its backups: only on a clear yes, and said so.
    const bool removing = password->isEmpty() && !m_dm.FilePassword.isEmpty();
    if (removing &&
        ShowMessageBox(QStringLiteral("Remove the password of %1? The budget and its backups will then open "
                                      "without a password.")
                           .arg(QFileInfo(m_dm.CurrentFileName()).fileName()),
                       QStringLiteral("Tallyvine"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                       QMessageBox::No) != QMessageBox::Yes)
        return;
    FileProgress progress(this, QStringLiteral("Setting the password..."));
    const bool done = runFileOperation([&] { return m_dm.SetDatabasePassword(*password, progress.callback()); }, true);
    progress.close();
    // The message follows the same removing flag that chose whether to ask.
    if (done)
        tell(removing ? QStringLiteral("The password has been removed from current database.")
                      : QStringLiteral("New password has been set for current database."));
}

// Only a current file is needed, not a connection, so a file that is registered but not connected
// can still be restored over.
void TfmMain::Restore1Click() {
    if (!m_dm.CurrentFile)
        return;
    m_dm.LoadBackupSettings(false);
    QString location = m_dm.BackupSettings.Location;
    // Trailing slashes and backslashes are dropped, but at least one character stays.
    // "C:/backups//" becomes "C:/backups", and "/" stays "/".
    while (location.size() > 1 && (location.endsWith(QLatin1Char('/')) || location.endsWith(QLatin1Char('\\'))))
        location.chop(1);
    const QString chosen =
        QFileDialog::getOpenFileName(this, QStringLiteral("Restore from backup"), location, kFileFilter);
    if (chosen.isEmpty())
        return;
    bool restored = false;
    // A chosen path that is not a regular file skips the restore and is reported as not restored.
    if (QFileInfo(chosen).isFile()) {
        const QString target = m_dm.CurrentFileName();
        FileProgress progress(this, QStringLiteral("Restoring..."));
        restored = runFileOperation([&] { return m_dm.RestoreDatabase(chosen, target, progress.callback()); }, true);
        progress.close();
    }
    // The user is told in every case, including a cancelled or failed restore.
    tell(restored ? QStringLiteral("The database was restored from selected source. Previous database is moved to "
                                   "the Trash.")
                  : QStringLiteral("The database was not restored."));
}

void TfmMain::SaveAs1Click() {
    if (!m_dm.IsConnected())
        return;
    // The dialog adds the extension before it asks whether to replace a file of the chosen name.
    QFileDialog dialog(this, QStringLiteral("Save As"), m_dm.CurrentFileName(), kFileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("tvdb"));
    // A dialog that is cancelled or returns no file ends the command without a message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    FileProgress progress(this, QStringLiteral("Saving..."));
    // Save As opens the copy itself.
    const bool done = runFileOperation([&] { return m_dm.SaveDatabaseAs(chosen, progress.callback()); }, false);
    progress.close();
    if (done)
        tell(QStringLiteral("The database was saved to the new location."));
}

void TfmMain::StartBudgetCheck() {
    m_budgetCheck->start();
}

// Suspended views mean a file operation is under way, and its own reloadViews will bring them up
// to date.
void TfmMain::ReportBudgetDamage(const QString& path, const QString& damage) {
    // The views show the budget as it reads now, open for reading only.
    if (!m_viewsSuspended)
        reloadViews(false);
    const QString text =
        QStringLiteral("The check of %1 found damage: %2. It is open for reading only, so that nothing more is written "
                       "to it. Your older backups are kept; use \"Restore from backup...\" to go back to one of them.")
            .arg(QFileInfo(path).fileName(), damage);
    // The standard buttons are relabelled. Retry is the default and leads to Restore, Apply leads
    // to the repair, and Close only keeps the file open for reading.
    const QMessageBox::StandardButton answer =
        ShowMessageBox(text, QStringLiteral("Tallyvine"), QMessageBox::Retry | QMessageBox::Apply | QMessageBox::Close,
                       QMessageBox::Warning, QMessageBox::Retry,
                       {{QMessageBox::Retry, QStringLiteral("Restore from backup...")},
                        {QMessageBox::Apply, QStringLiteral("Try to repair...")},
                        {QMessageBox::Close, QStringLiteral("Keep It Open Read-Only")}});
    if (answer == QMessageBox::Retry)
        Restore1Click();
    else if (answer == QMessageBox::Apply)
        TryRepairClick();
}

void TfmMain::TryRepairClick() {
    if (!m_dm.IsConnected())
        return;
    const QFileInfo damaged(m_dm.CurrentFileName());
    // The proposed name is the damaged file's folder and base name plus "-repaired.tvdb", so
    // /data/home.tvdb becomes /data/home-repaired.tvdb.
    QFileDialog dialog(this, QStringLiteral("Save the repaired budget as"),
                       damaged.absolutePath() + QLatin1Char('/') + damaged.completeBaseName() +
                           QStringLiteral("-repaired.tvdb"),
                       kFileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("tvdb"));
    // The repair writes a new file only; a chosen file that exists is refused below rather than replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().constFirst();
    // This test stands in for the overwrite question switched off above, so an existing file is
    // never handed to the repair.
    if (QFileInfo::exists(target)) {
        tell(QStringLiteral("%1 already exists. The repaired budget needs a new file.")
                 .arg(QDir::toNativeSeparators(target)));
        return;
    }
    std::optional<QStringList> saved;
    {
        // The wait cursor lives only in this block, so it is gone before any question appears.
        WaitCursor waiting;
        saved = m_dm.RepairDatabase(target);
    }
    // On nullopt the method ends with no message of its own. Otherwise each entry of the list is
    // shown on its own line.
    if (!saved)
        return;
    const QString question =
        QStringLiteral("The rows that could still be read were saved in %1:\n\n%2\n\n%3 was left as "
                       "it was. Open the repaired budget now?")
            .arg(QDir::toNativeSeparators(target), saved->join(QLatin1Char('\n')), damaged.fileName());
    if (ShowMessageBox(question, QStringLiteral("Tallyvine"), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::Question) == QMessageBox::Yes)
        switchToBudgetFile(m_dm.RegisteredFile(target));
}

void TfmMain::WaitForBudgetCheck() {
    m_budgetCheck->wait();
}

void TfmMain::EndBudgetCheck() {
    m_budgetCheck->waitAndRelease();
}
