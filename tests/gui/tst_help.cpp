/*
 * Checks help support from the viewer object through to the help window. It covers which help file
 * names the viewer accepts and how a topic becomes an address and then a resource page. It also
 * checks that every listed page and link resolves, how search matches words, and how F1, the
 * history buttons and placement behave once a window is up. The helper openHelpWindows finds every
 * visible HelpWindow, top-level or owned by a dialog, so tests can count and inspect them. cleanup
 * closes them, so each test starts with no help window open.
 */
#include "BudgetFixture.h"
#include "FindChild.h"
#include "ModalHelper.h"
#include "TestSupport.h"
#include "WindowShots.h"

#include "data/Tdm.h"
#include "model/Clock.h"
#include "support/HTMLHelpViewer.h"
#include "support/HelpSearch.h"
#include "support/HelpTopics.h"
#include "support/HelpWindow.h"
#include "dialogs/TfmCategory.h"
#include "mainwindow/TfmMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// The help windows open now: top-level ones and those owned by a dialog.
QList<HelpWindow*> openHelpWindows() {
    QList<HelpWindow*> open;
    for (QWidget* widget : QApplication::allWidgets()) {
        // Help windows owned by a dialog are not top-level, so scanning every widget is what finds
        // them as well. Hidden ones are skipped, so a closed window no longer counts.
        if (auto* help = qobject_cast<HelpWindow*>(widget); help && help->isVisible())
            open << help;
    }
    return open;
}

// The page is returned as a string, such as a qrc:/help/ resource URL with its anchor, so tests
// can compare it with literal text.
QString pageOf(const HelpWindow* window) {
    return window->currentPage().toString();
}

} // namespace

// QTest runs each private slot in declared order, and each _data slot supplies the rows for the
// slot of the same name without that suffix.
class TestHelp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void onlyACompiledHelpFileIsUnderstood_data();
    void onlyACompiledHelpFileIsUnderstood();
    void aTopicWithOrWithoutItsSlashOpensTheSamePlace_data();
    void aTopicWithOrWithoutItsSlashOpensTheSamePlace();
    void withoutTheChmExtensionNoWindowOpens();

    void everyPageAndEveryLinkOfTheHelpExists();
    void searchFindsThePagesHoldingEveryWord_data();
    void searchFindsThePagesHoldingEveryWord();

    void f1InTheMainWindowOpensThePageOfTheShownPage();
    void f1InADialogOpensAHelpWindowThatTheDialogDoesNotBlock();
    void backAndForwardGoThroughThePagesSeen();
    void helpOpensInsideTheScreen_data();
    void helpOpensInsideTheScreen();
};

// The environment and clock are pinned once before any test, so every test sees the same fixed
// moment.
void TestHelp::initTestCase() {
    TestSupport::pinEnvironment();
    Clock::setFixed(QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
}

// Runs after every test; closing the visible help windows keeps a window left open from raising
// the counts in later tests.
void TestHelp::cleanup() {
    for (HelpWindow* window : openHelpWindows())
        window->close();
}

// Only a name ending in .chm counts, in any letter case and with or without a folder. A further
// extension after it, another extension or an empty name does not count.
void TestHelp::onlyACompiledHelpFileIsUnderstood_data() {
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<bool>("understood");
    QTest::newRow("tallyvine.chm") << "tallyvine.chm" << true;
    QTest::newRow("the extension in capitals") << "TALLYVINE.CHM" << true;
    QTest::newRow("a folder and a mixed-case extension") << "/usr/share/doc/tallyvine.Chm" << true;
    QTest::newRow("an HTML file") << "tallyvine.html" << false;
    QTest::newRow("chm followed by another extension") << "tallyvine.chm.bak" << false;
    QTest::newRow("no help file") << "" << false;
}

// Every query is checked against the one flag: a keyword count of 1 or 0, the keyword echoed back
// as its only help string or an empty list, and contents and topic support as true or false.
void TestHelp::onlyACompiledHelpFileIsUnderstood() {
    QFETCH(QString, helpFile);
    QFETCH(bool, understood);
    THTMLHelpViewer viewer(helpFile);
    QCOMPARE(THTMLHelpViewer::GetViewerName(), QStringLiteral("HTMLHelp Viewer"));
    QCOMPARE(viewer.UnderstandsKeyword(QStringLiteral("backup")), understood ? 1 : 0);
    QCOMPARE(viewer.GetHelpStrings(QStringLiteral("backup")),
             understood ? QStringList{QStringLiteral("backup")} : QStringList());
    QCOMPARE(viewer.CanShowTableOfContents(), understood);
    QCOMPARE(viewer.UnderstandsTopic(QStringLiteral("backups.html")), understood);
}

// Both forms of a topic map to one address with a single slash after '::', and the anchor is kept.
// An empty topic gives the help file alone, whose page is the index.
void TestHelp::aTopicWithOrWithoutItsSlashOpensTheSamePlace_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("page");
    QTest::newRow("with the slash") << "/backups.html#settings"
                                    << "tallyvine.chm::/backups.html#settings"
                                    << "qrc:/help/backups.html#settings";
    QTest::newRow("without it") << "backups.html#settings"
                                << "tallyvine.chm::/backups.html#settings"
                                << "qrc:/help/backups.html#settings";
    QTest::newRow("no topic is the help file alone") << ""
                                                     << "tallyvine.chm"
                                                     << "qrc:/help/index.html";
}

// TopicAddress and PageOfAddress are chained, so the address built for a topic must also resolve
// to the page under qrc:/help/.
void TestHelp::aTopicWithOrWithoutItsSlashOpensTheSamePlace() {
    QFETCH(QString, topic);
    QFETCH(QString, address);
    QFETCH(QString, page);
    THTMLHelpViewer viewer(QStringLiteral("tallyvine.chm"));
    QCOMPARE(viewer.TopicAddress(topic), address);
    QCOMPARE(THTMLHelpViewer::PageOfAddress(address).toString(), page);
}

// A viewer whose file is not .chm must ignore topic, keyword and contents requests alike, even
// with no owner window, so no help window appears.
void TestHelp::withoutTheChmExtensionNoWindowOpens() {
    THTMLHelpViewer viewer(QStringLiteral("tallyvine.hlp"));
    viewer.DisplayTopic(QStringLiteral("backups.html"), nullptr);
    viewer.ShowHelp(QStringLiteral("backup"), nullptr);
    viewer.ShowTableOfContents(nullptr);
    QCOMPARE(openHelpWindows().size(), 0);
}

// Walks the contents list. Each page must exist as a resource and carry its listed title inside
// <title>. Each of its links must reach an existing resource and, when the link has an anchor, a
// name attribute with that anchor there.
void TestHelp::everyPageAndEveryLinkOfTheHelpExists() {
    // Group 1 is the target up to '#' or the closing quote, and group 3 is the anchor after '#'.
    // For example, href="backups.html#settings" gives backups.html and settings, and href="#top"
    // gives an empty target and top.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#]*)(#([^\"]*))?\""));
    for (const HelpPage& page : HelpContents()) {
        QFile file(QStringLiteral(":/help/") + page.topic);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page.topic));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY2(html.contains(QStringLiteral("<title>") + page.title + QStringLiteral("</title>")),
                 qPrintable(page.topic));
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const auto found = match.next();
            // An empty target is an anchor on the same page, so the page's own file is opened to
            // look for it.
            const QString target = found.captured(1).isEmpty() ? page.topic : found.captured(1);
            // Links starting with http lead outside the resources and are not followed.
            if (target.startsWith(QStringLiteral("http")))
                continue;
            QFile linked(QStringLiteral(":/help/") + target);
            QVERIFY2(linked.open(QIODevice::ReadOnly), qPrintable(page.topic + QStringLiteral(" -> ") + target));
            const QString place = found.captured(3);
            if (!place.isEmpty()) {
                // The anchor is searched for as name="..." text in the target file, so only that
                // spelling of the anchor passes.
                QVERIFY2(QString::fromUtf8(linked.readAll()).contains(QStringLiteral("name=\"%1\"").arg(place)),
                         qPrintable(page.topic + QStringLiteral(" -> ") + target + QStringLiteral("#") + place));
            }
        }
    }
}

// Search keeps only the pages holding all the words. A word matches only at the start of a word on
// the page, in any letter case. Results follow the contents order, and blanks alone find nothing.
void TestHelp::searchFindsThePagesHoldingEveryWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("two words on one page only, in any letter case")
        << "HISTORY copies" << QStringList{QStringLiteral("backups.html")};
    QTest::newRow("a word on several pages, in the order of the contents")
        << "password" << QStringList{QStringLiteral("index.html"),       QStringLiteral("getting-started.html"),
                                     QStringLiteral("main-window.html"), QStringLiteral("budget-files.html"),
                                     QStringLiteral("backups.html"),     QStringLiteral("problems.html")};
    QTest::newRow("a word is found where a word begins with it")
        << "approv" << QStringList{QStringLiteral("index.html"), QStringLiteral("recurring.html")};
    QTest::newRow("but not inside another word, as in import and report") << "port" << QStringList();
    QTest::newRow("no page holds them all") << "backup zeppelin" << QStringList();
    QTest::newRow("blanks find nothing") << "   " << QStringList();
}

// Only topics are compared, in order, so a page out of contents order fails the row just as a
// missing page does.
void TestHelp::searchFindsThePagesHoldingEveryWord() {
    QFETCH(QString, text);
    QFETCH(QStringList, pages);
    QStringList found;
    for (const HelpPage& page : SearchHelp(text))
        found << page.topic;
    QCOMPARE(found, pages);
}

// F1 opens the page tied to the shown view and the focused control, in one top-level window that
// later F1 presses reuse.
void TestHelp::f1InTheMainWindowOpensThePageOfTheShownPage() {
    BudgetFixture budget;
    THTMLHelpViewer viewer(QStringLiteral("tallyvine.chm"));
    TfmMain window(budget.dm());
    window.show();
    window.activateWindow();
    // The key press goes to the active window's focus widget, so the test waits for activation
    // before sending F1.
    QTRY_VERIFY(window.isActiveWindow());

    child<QAction>(&window, QStringLiteral("Recurring1"))->trigger();
    child<QWidget>(&window, QStringLiteral("grSchedule"))->setFocus();
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(openHelpWindows().size(), 1);
    HelpWindow* help = openHelpWindows().constFirst();
    QCOMPARE(pageOf(help), QStringLiteral("qrc:/help/recurring.html"));
    // A help window opened from the main window has no parent, unlike one opened from a dialog.
    QVERIFY(!help->parentWidget());
    // The title joins the help name and the page's title with ' - ', and the contents list selects
    // the same entry.
    QCOMPARE(help->windowTitle(), QStringLiteral("Tallyvine Help - Recurring transactions"));
    QCOMPARE(child<QListWidget>(help, QStringLiteral("lbContents"))->currentItem()->text(),
             QStringLiteral("Recurring transactions"));
    QVERIFY(saveWindowShot(*help, QStringLiteral("help-recurring")));

    // The add sheet of the side bar has its own place; the same help window shows it.
    window.activateWindow();
    // The first F1 gave activation to the help window, so the main window is made active again
    // before its next F1 can be handled.
    QTRY_VERIFY(window.isActiveWindow());
    child<QAction>(&window, QStringLiteral("Transactions1"))->trigger();
    child<QWidget>(&window, QStringLiteral("edNotes"))->setFocus();
    QTest::keyClick(&window, Qt::Key_F1);
    // The list equals just the first window: the second page loads into it instead of opening
    // another.
    QCOMPARE(openHelpWindows(), QList<HelpWindow*>{help});
    QCOMPARE(pageOf(help), QStringLiteral("qrc:/help/transactions.html#adding"));
}

// The category dialog runs modally, so all the work happens in actOnModal's handler while it is
// open; results go into locals and are checked after it returns.
void TestHelp::f1InADialogOpensAHelpWindowThatTheDialogDoesNotBlock() {
    THTMLHelpViewer viewer(QStringLiteral("tallyvine.chm"));
    QString page;
    bool ownedByDialog = false;
    // It starts as blocked, so the check fails if the handler never runs or does not find exactly
    // one help window.
    bool blocked = true;
    actOnModal<TfmCategory>([&](TfmCategory* dialog) {
        QTest::keyClick(child<QLineEdit>(dialog, QStringLiteral("edName")), Qt::Key_F1);
        const QList<HelpWindow*> open = openHelpWindows();
        if (open.size() == 1) {
            page = pageOf(open.constFirst());
            ownedByDialog = open.constFirst()->parentWidget() == dialog;
            // A click in a window that the dialog blocked would be dropped.
            auto* contents = child<QListWidget>(open.constFirst(), QStringLiteral("lbContents"));
            // The second contents entry is clicked at its centre on the viewport, where item views
            // take mouse input.
            QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                              contents->visualItemRect(contents->item(1)).center());
            // Only a click that got through changes the page; an unchanged page counts as blocked.
            blocked = pageOf(open.constFirst()) != QStringLiteral("qrc:/help/getting-started.html");
            QVERIFY(saveWindowShot(*open.constFirst(), QStringLiteral("help-from-category-dialog")));
        }
        // Rejecting ends the modal run so that EditCategoryDialog below returns.
        dialog->reject();
    });
    // The record gets type 1 before EditCategoryDialog opens the dialog that the handler above
    // acts on.
    TCategory category;
    category.typeId = 1;
    TUniStringList<TCategory> names;
    EditCategoryDialog(category, names);
    QCOMPARE(page, QStringLiteral("qrc:/help/categories.html#dialog"));
    QVERIFY(ownedByDialog);
    QVERIFY(!blocked);
    // The dialog's help window went with it.
    QCOMPARE(openHelpWindows().size(), 0);
}

// History is followed across two kinds of move, a contents click and a keyword request, starting
// from the contents page where Back is disabled.
void TestHelp::backAndForwardGoThroughThePagesSeen() {
    THTMLHelpViewer viewer(QStringLiteral("tallyvine.chm"));
    viewer.ShowTableOfContents(nullptr);
    HelpWindow* help = openHelpWindows().constFirst();
    auto* back = child<QToolButton>(help, QStringLiteral("btBack"));
    auto* forward = child<QToolButton>(help, QStringLiteral("btForward"));
    QVERIFY(!back->isEnabled());

    QListWidget* contents = child<QListWidget>(help, QStringLiteral("lbContents"));
    // itemClicked is emitted directly, the signal a mouse click would give, to open the fourth
    // contents entry.
    contents->itemClicked(contents->item(3));
    QCOMPARE(pageOf(help), QStringLiteral("qrc:/help/transactions.html"));
    // The keyword request loads backups.html into the same window. It switches the navigation tabs
    // to index 1 and selects the word in the page, compared ignoring case.
    viewer.ShowHelp(QStringLiteral("suffix"), nullptr);
    QCOMPARE(pageOf(help), QStringLiteral("qrc:/help/backups.html"));
    QCOMPARE(child<QTabWidget>(help, QStringLiteral("pcNavigation"))->currentIndex(), 1);
    QVERIFY(child<QTextBrowser>(help, QStringLiteral("tbPage"))
                ->textCursor()
                .selectedText()
                .compare(QStringLiteral("suffix"), Qt::CaseInsensitive) == 0);
    QVERIFY(saveWindowShot(*help, QStringLiteral("help-search")));

    // History now holds index, transactions and backups. Two Backs reach the index, whose title
    // has no page part, and disable Back. Two Forwards return to the end and disable Forward.
    back->click();
    QCOMPARE(pageOf(help), QStringLiteral("qrc:/help/transactions.html"));
    back->click();
    QCOMPARE(pageOf(help), QStringLiteral("qrc:/help/index.html"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Tallyvine Help"));
    QVERIFY(!back->isEnabled());
    forward->click();
    forward->click();
    QCOMPARE(pageOf(help), QStringLiteral("qrc:/help/backups.html"));
    QVERIFY(!forward->isEnabled());
}

// Three rows: no owner, a 240x160 owner placed at (560, 420), and the same owner at the top left.
// In each, the whole frame of the help window must fit the screen's available area.
void TestHelp::helpOpensInsideTheScreen_data() {
    QTest::addColumn<QPoint>("ownerPlace");
    QTest::addColumn<bool>("owned");
    QTest::newRow("on its own, larger than the screen is wide") << QPoint() << false;
    QTest::newRow("owned by a window in the screen's bottom right corner") << QPoint(560, 420) << true;
    QTest::newRow("owned by a window in the top left corner") << QPoint(0, 0) << true;
}

void TestHelp::helpOpensInsideTheScreen() {
    QFETCH(QPoint, ownerPlace);
    QFETCH(bool, owned);
    THTMLHelpViewer viewer(QStringLiteral("tallyvine.chm"));
    // The owner is shown and waited for only in owned rows; otherwise it stays hidden and nullptr
    // is passed as the owner.
    QWidget owner;
    owner.resize(240, 160);
    owner.move(ownerPlace);
    if (owned) {
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
    }
    viewer.ShowTableOfContents(owned ? &owner : nullptr);
    const QList<HelpWindow*> open = openHelpWindows();
    QCOMPARE(open.size(), 1);
    const QRect screen = open.constFirst()->screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, so a window whose client area fits but
    // whose frame sticks out still fails.
    const QRect frame = open.constFirst()->frameGeometry();
    // On failure, the message gives the frame's place and size followed by the screen's width and
    // height.
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(screen.width())
                                                    .arg(screen.height())));
}

// QTEST_MAIN builds the application object and runs TestHelp's private slots.
QTEST_MAIN(TestHelp)

#include "tst_help.moc"
