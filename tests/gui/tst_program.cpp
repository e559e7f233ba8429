#include "BudgetFixtures.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include "app/Program.h"
#include "files/TfmWelcome.h"
#include "settings/SettingsStore.h"
#include "support/MessageBox.h"
#include "support/SingleInstance.h"
#include "support/TvApplication.h"
#include "mainwindow/TfmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <memory>

namespace {

bool helpWindowShown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("fmHelp") && window->isVisible())
            return true;
    }
    return false;
}

QString uniqueServerName() {
    return QStringLiteral("tallyvine-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// The program from the settings file to the end of its event loop, as main() runs it.
class TestProgram : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_failures;
    QStringList m_messages;

    QString settingsPath() const { return m_dir->filePath(QStringLiteral("config/tallyvine.ini")); }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::pinEnvironment();
        // The first-run dialog proposes a budget in $HOME/Documents; the user's own folders stay untouched.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        TvApplication::SetFailureHandler([this](const QString& message) { m_failures << message; });
        SetMessageBoxHandler(
            [this](const QString& text, const QString&, QMessageBox::StandardButtons, QMessageBox::Icon) {
                m_messages << text;
                return QMessageBox::Ok;
            });
    }

    void cleanupTestCase() {
        TvApplication::SetFailureHandler({});
        SetMessageBoxHandler({});
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_failures.clear();
        m_messages.clear();
    }

    // A folder stands where the settings file should be: the user is told which file cannot be read, and the
    // program ends without touching it.
    void anUnreadableSettingsFileIsShownAndEndsTheProgram() {
        QVERIFY(QDir().mkpath(settingsPath()));
        SingleInstance instance(uniqueServerName());
        QCOMPARE(runProgram(settingsPath(), instance), 1);
        QCOMPARE(m_failures.size(), 1);
        QVERIFY2(m_failures[0].contains(QStringLiteral("\"%1\" cannot be read").arg(settingsPath())),
                 qPrintable(m_failures[0]));
        QCOMPARE(m_messages, QStringList());
        QVERIFY(QFileInfo(settingsPath()).isDir());
    }

    // Without a settings file the first-run dialog opens; leaving it ends the program quietly, writing nothing.
    void leavingTheFirstRunDialogEndsTheProgramQuietly() {
        bool welcomed = false;
        actOnModal<TfmWelcome>([&](TfmWelcome* dialog) {
            welcomed = true;
            dialog->findChild<QPushButton*>(QStringLiteral("btExit"))->click();
        });
        SingleInstance instance(uniqueServerName());
        QCOMPARE(runProgram(settingsPath(), instance), 0);
        QVERIFY(welcomed);
        QCOMPARE(m_failures, QStringList());
        QCOMPARE(m_messages, QStringList());
        QVERIFY(!QFileInfo::exists(settingsPath()));
    }

    // The default budget opens in the main window; closing it ends the program, which stores the placement.
    void closingTheMainWindowEndsTheProgram() {
        const QString budget = m_dir->filePath(QStringLiteral("home.tvdb"));
        BudgetFixtures::createBudget(budget);
        SettingsStore(settingsPath()).WriteString(QStringLiteral("DB"), budget);
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* main = qobject_cast<TfmMain*>(window); main && main->isVisible())
                    main->close();
            }
        });
        closer.start(20);
        SingleInstance instance(uniqueServerName());
        QCOMPARE(runProgram(settingsPath(), instance), 0);
        QCOMPARE(m_failures, QStringList());
        QCOMPARE(m_messages, QStringList());
        QVERIFY(!SettingsStore(settingsPath()).ReadString(QStringLiteral("fmMain\\Placement")).isEmpty());
    }

    // File > Exit with the help window open ends the program at once, not when help is closed too.
    void exitWithTheHelpWindowOpenEndsTheProgram() {
        qApp->setProperty("helpFile", QStringLiteral("tallyvine.chm"));
        const QString budget = m_dir->filePath(QStringLiteral("home.tvdb"));
        BudgetFixtures::createBudget(budget);
        SettingsStore(settingsPath()).WriteString(QStringLiteral("DB"), budget);
        bool exited = false;
        bool helpShown = false;
        int pollsAfterExit = 0;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            TfmMain* main = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<TfmMain*>(window); found && found->isVisible())
                    main = found;
            }
            if (!exited && main) {
                main->findChild<QAction*>(QStringLiteral("Documentation1"))->trigger();
                helpShown = helpWindowShown();
                main->findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
                exited = true;
            } else if (exited && ++pollsAfterExit == 50) {
                // Still running: help is closed by hand, so that the test ends.
                for (QWidget* window : QApplication::topLevelWidgets())
                    window->close();
            }
        });
        user.start(20);
        SingleInstance instance(uniqueServerName());
        QCOMPARE(runProgram(settingsPath(), instance), 0);
        QVERIFY(exited);
        QVERIFY(helpShown);
        QVERIFY2(pollsAfterExit < 50, "the program ran on until the help window was closed");
        QVERIFY(!helpWindowShown());
        QCOMPARE(m_failures, QStringList());
    }

    // A budget file named on the command line (opened from a file manager) opens instead of the default one and
    // is registered under its name; the default stays.
    void aBudgetFileNamedOnTheCommandLineOpensAndIsRegistered() {
        const QString home = m_dir->filePath(QStringLiteral("home.tvdb"));
        const QString club = m_dir->filePath(QStringLiteral("Chess Club.tvdb"));
        BudgetFixtures::createBudget(home);
        BudgetFixtures::createBudget(club);
        SettingsStore(settingsPath()).WriteString(QStringLiteral("DB"), home);
        QString title;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&title] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* main = qobject_cast<TfmMain*>(window); main && main->isVisible()) {
                    title = main->windowTitle();
                    main->close();
                }
            }
        });
        closer.start(20);
        SingleInstance instance(uniqueServerName());
        QCOMPARE(runProgram(settingsPath(), instance, club), 0);
        QCOMPARE(m_failures, QStringList());
        QVERIFY2(title.contains(QStringLiteral("Chess Club")), qPrintable(title));
        const SettingsStore settings(settingsPath());
        QCOMPARE(settings.ReadString(QStringLiteral("DB")), home);
        QCOMPARE(settings.ReadString(QStringLiteral("BudgetFile\\0\\FileName")), club);
        QCOMPARE(settings.ReadString(QStringLiteral("BudgetFile\\0\\Alias")), QStringLiteral("Chess Club"));
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
