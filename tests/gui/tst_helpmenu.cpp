/*
 * Drives the main window's Help menu actions and the About box. Every http and https address that
 * the program asks the desktop to open is caught in a list instead of reaching a browser. The
 * maker site's address is set once before the tests and replaced by a default one after them. Each
 * test compares the caught addresses, version query included, in the order they were requested.
 */
#include "BudgetFixture.h"
#include "FindChild.h"
#include "ModalHelper.h"
#include "TestSupport.h"
#include "WindowShots.h"

#include "model/Clock.h"
#include "support/LinkLabel.h"
#include "support/MakerSite.h"
#include "support/TfmAbout.h"
#include "support/TfmException.h"
#include "mainwindow/TfmMain.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

// Receives the addresses the program asks the desktop to open, instead of a browser.
class OpenedAddresses : public QObject {
    Q_OBJECT

public:
    // Addresses in the order the handlers received them.
    QList<QUrl> opened;

    OpenedAddresses() {
        // While registered, QDesktopServices::openUrl hands these schemes to the slot named here
        // instead of to the system.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~OpenedAddresses() override {
        // Unregistering when the object goes out of scope restores default handling, so a later
        // test is not served by a destroyed object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

class TestHelpMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        TestSupport::pinEnvironment();
        Clock::setFixed(QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
        MakerSite site;
        site.address = QUrl(QStringLiteral("https://budget.example.net"));
        MakerSite::SetCurrent(site);
    }
    // Puts back a default site so the address set for these tests does not outlive them.
    void cleanupTestCase() { MakerSite::SetCurrent(MakerSite()); }

    void webPagesOpenWithTheVersion_data();
    void webPagesOpenWithTheVersion();
    void submitBugOpensTheRequestForm();
    void aboutBoxShowsTheVersionAndOpensTheHomePage();
};

void TestHelpMenu::webPagesOpenWithTheVersion_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("address");
    QTest::newRow("Online Help... opens the support page") << "OnlineHelp1"
                                                           << "https://budget.example.net/support?version=1.5.1";
    QTest::newRow("Check for updates... opens the download page")
        << "CheckForUpdates1"
        << "https://budget.example.net/download?version=1.5.1";
}

// Each row's action must be enabled and, when triggered, open exactly one address: the site page
// with the version as a query.
void TestHelpMenu::webPagesOpenWithTheVersion() {
    QFETCH(QString, item);
    QFETCH(QString, address);
    BudgetFixture budget;
    TfmMain window(budget.dm());
    OpenedAddresses addresses;
    QAction* action = child<QAction>(&window, item);
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(addresses.opened, QList<QUrl>{QUrl(address)});
}

// The report dialog is modal; its handler reads the report type and text, then rejects so that
// trigger returns.
void TestHelpMenu::submitBugOpensTheRequestForm() {
    BudgetFixture budget;
    TfmMain window(budget.dm());
    int type = -1;
    QString report;
    actOnModal<TfmException>([&](TfmException* dialog) {
        type = dialog->ReportType();
        report = child<QPlainTextEdit>(dialog, QStringLiteral("edReport"))->toPlainText();
        dialog->reject();
    });
    child<QAction>(&window, QStringLiteral("SubmitBug1"))->trigger();
    QCOMPARE(type, 0);
    QVERIFY2(report.startsWith(QStringLiteral("OS: ")), qPrintable(report));
    // The report starts with the system line and ends with an empty error message, since the
    // dialog was opened from the menu and not by an error.
    QVERIFY2(report.endsWith(QStringLiteral("\nError Message: ")), qPrintable(report));
}

// Both links are clicked inside the modal handler. The first opens the home page with the version
// query and the second opens a fixed outside address, and the list must hold them in that order.
void TestHelpMenu::aboutBoxShowsTheVersionAndOpensTheHomePage() {
    BudgetFixture budget;
    TfmMain window(budget.dm());
    OpenedAddresses addresses;
    QString version;
    QString shownAddress;
    QStringList pages;
    actOnModal<TfmAbout>([&](TfmAbout* about) {
        version = child<QLabel>(about, QStringLiteral("laVersion"))->text();
        auto* www = child<LinkLabel>(about, QStringLiteral("www"));
        shownAddress = www->text();
        QVERIFY(!child<QLabel>(about, QStringLiteral("imIcon"))->pixmap().isNull());
        QVERIFY(saveWindowShot(*about, QStringLiteral("about-info")));
        QTest::mouseClick(www, Qt::LeftButton);
        auto* tabs = child<QTabWidget>(about, QStringLiteral("PageControl1"));
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        tabs->setCurrentIndex(1);
        QVERIFY(saveWindowShot(*about, QStringLiteral("about-thanks")));
        QTest::mouseClick(child<LinkLabel>(about, QStringLiteral("laToolbarAuthor")), Qt::LeftButton);
        child<QPushButton>(about, QStringLiteral("btOK"))->click();
    });
    child<QAction>(&window, QStringLiteral("About1"))->trigger();
    QCOMPARE(version, QStringLiteral("Version 1.5.1"));
    // The link shows the host alone, while the address it opens carries the scheme, path and
    // version.
    QCOMPARE(shownAddress, QStringLiteral("budget.example.net"));
    QCOMPARE(pages, (QStringList{QStringLiteral("Info"), QStringLiteral("Thanks")}));
    QCOMPARE(addresses.opened, (QList<QUrl>{QUrl(QStringLiteral("https://budget.example.net/?version=1.5.1")),
                                            QUrl(QStringLiteral("https://www.qt.io/"))}));
}

QTEST_MAIN(TestHelpMenu)

#include "tst_helpmenu.moc"
