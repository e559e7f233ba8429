/*
 * Drives the password and backup-settings dialogs as a user would, through the helper that acts on
 * a modal dialog. Each test first registers an actOnModal callback that types, clicks and records
 * what the dialog shows. It then calls the function that opens the dialog. Only after that call
 * does it compare the return value, the captured messages and the recorded fields with the data
 * row.
 */
#include "FindChild.h"
#include "MessageAnswers.h"
#include "ModalHelper.h"
#include "TestSupport.h"
#include "WindowShots.h"

#include "data/FileMaintenance.h"
#include "files/TfmBackupSetup.h"
#include "files/TfmSetDBPassword.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <optional>

class TestMaintenanceDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void setPassword_data();
    void setPassword();
    void backupSettings_data();
    void backupSettings();
    void historyArrowsKeepToTheirRange();
};

void TestMaintenanceDialogs::setPassword_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("message");
    // An empty result is a real outcome, the password removed, so a dash marks a call that returns
    // no value.
    QTest::addColumn<QString>("result"); // "-": nothing
    QTest::newRow("the same password twice sets it") << "s3cret"
                                                     << "s3cret" << true << ""
                                                     << "s3cret";
    QTest::newRow("both boxes empty removes the password") << ""
                                                           << "" << true << ""
                                                           << "";
    // Mismatched texts raise the message and leave the dialog open; the callback then rejects it,
    // so the call yields no password.
    QTest::newRow("different texts are refused and the dialog stays")
        << "s3cret"
        << "s3cre" << true << "Passwords in both text boxes should match."
        << "-";
    QTest::newRow("letter case counts") << "Secret"
                                        << "secret" << true << "Passwords in both text boxes should match."
                                        << "-";
    QTest::newRow("Cancel gives nothing") << "s3cret"
                                          << "s3cret" << false << ""
                                          << "-";
}

void TestMaintenanceDialogs::setPassword() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, save);
    QFETCH(QString, message);
    QFETCH(QString, result);
    MessageAnswers messages;
    bool stayedOpen = false;
    actOnModal<TfmSetDBPassword>([&](TfmSetDBPassword* dialog) {
        auto* edit1 = child<QLineEdit>(dialog, QStringLiteral("Edit1"));
        QCOMPARE(edit1->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit1, first);
        QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("Edit2")), second);
        QVERIFY(saveWindowShot(*dialog, QStringLiteral("set-password")));
        QTest::mouseClick(child<QPushButton>(dialog, save ? QStringLiteral("Button1") : QStringLiteral("btCancel")),
                          Qt::LeftButton);
        // Read right after the click, because a refused entry keeps the dialog visible; rejecting
        // it then closes it, which the result column counts as no password.
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            dialog->reject();
    });
    const std::optional<QString> typed = AskNewDatabasePassword();
    QCOMPARE(typed.has_value(), result != QLatin1String("-"));
    if (typed)
        QCOMPARE(*typed, result);
    // Exactly the expected message, or none when the column is empty; the next check ties a shown
    // message to the dialog having stayed open.
    QCOMPARE(messages.shown, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(stayedOpen, !message.isEmpty());
}

void TestMaintenanceDialogs::backupSettings_data() {
    QTest::addColumn<QString>("typedNumber");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("histories");
    QTest::newRow("a number is taken") << "5" << true << 5;
    // Text that is not a number is stored as 1, and a number above the arrows' top of 20 is kept
    // as typed.
    QTest::newRow("no number is taken as 1") << "abc" << true << 1;
    QTest::newRow("a number above the arrows' range is taken as typed") << "25" << true << 25;
    // Cancel leaves Histories at its starting 3 and the suffix unchanged, and EditBackupSettings
    // returns false.
    QTest::newRow("Cancel keeps the settings") << "7" << false << 3;
}

void TestMaintenanceDialogs::backupSettings() {
    QFETCH(QString, typedNumber);
    QFETCH(bool, save);
    QFETCH(int, histories);
    TBackupSettings settings;
    settings.Location = QStringLiteral("/home/me/Backups/");
    settings.Suffix = QStringLiteral("_backup");
    // Starting at 3 makes the shown text "3" checkable and lets the Cancel row tell kept settings
    // from changed ones.
    settings.Histories = 3;
    QString shownLocation;
    QString shownNumber;
    actOnModal<TfmBackupSetup>([&](TfmBackupSetup* dialog) {
        // Read before anything is typed, so these hold what the dialog filled in from the
        // settings.
        shownLocation = child<QLineEdit>(dialog, QStringLiteral("edLocation"))->text();
        auto* number = child<QLineEdit>(dialog, QStringLiteral("edNumber"));
        shownNumber = number->text();
        QVERIFY(saveWindowShot(*dialog, QStringLiteral("backup-settings")));
        number->setText(typedNumber);
        child<QLineEdit>(dialog, QStringLiteral("edSuffix"))->setText(QStringLiteral("_copy"));
        QTest::mouseClick(child<QPushButton>(dialog, save ? QStringLiteral("btSave") : QStringLiteral("btCancel")),
                          Qt::LeftButton);
    });
    QCOMPARE(EditBackupSettings(settings), save);
    QCOMPARE(shownLocation, QStringLiteral("/home/me/Backups/"));
    QCOMPARE(shownNumber, QStringLiteral("3"));
    QCOMPARE(settings.Histories, histories);
    QCOMPARE(settings.Suffix, save ? QStringLiteral("_copy") : QStringLiteral("_backup"));
}

// The arrows clamp to 0 through 20: from 19, two up clicks give 20, not 21; from 1, two down
// clicks give 0, not -1. Typed values are not clamped, as the row with 25 in backupSettings shows.
void TestMaintenanceDialogs::historyArrowsKeepToTheirRange() {
    TfmBackupSetup dialog;
    TBackupSettings settings;
    settings.Histories = 19;
    // Filled directly and never run modally, so the arrow buttons can be clicked without a
    // callback.
    dialog.showSettings(settings);
    auto* up = child<QToolButton>(&dialog, QStringLiteral("udNumberUp"));
    auto* down = child<QToolButton>(&dialog, QStringLiteral("udNumberDown"));
    auto* number = child<QLineEdit>(&dialog, QStringLiteral("edNumber"));
    up->click();
    up->click();
    QCOMPARE(number->text(), QStringLiteral("20"));
    number->setText(QStringLiteral("1"));
    down->click();
    down->click();
    QCOMPARE(number->text(), QStringLiteral("0"));
}

QTEST_MAIN(TestMaintenanceDialogs)
#include "tst_maintenancedialogs.moc"
