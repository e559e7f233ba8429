/*
 * Tests the error-report path from end to end. It covers turning a Windows version record or the
 * running system into an OS line, building report lines and multipart form fields, posting them to
 * a local HTTP server, and driving the report dialog through its send, failed-send, close, cancel
 * and nested-failure cases. Network cases start a LoopbackHttpServer per test and read back the
 * requests it recorded. Dialog cases register a handler with actOnModal before the call that opens
 * the dialog, because that call does not return until the dialog closes. SiteAt and MessageAnswers
 * are scoped objects that point the current site at the server and answer message boxes for one
 * test.
 */
#include "LoopbackHttpServer.h"
#include "MessageAnswers.h"
#include "ModalHelper.h"
#include "TestSupport.h"
#include "WindowShots.h"

#include "support/ErrorReport.h"
#include "support/MakerSite.h"
#include "support/OperatingSystemText.h"
#include "support/ProgramVersion.h"
#include "support/ReportPost.h"
#include "support/TfmException.h"
#include "support/TvApplication.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>

namespace {

// The maker's site pointed at the test's server while it lives.
struct SiteAt {
    // Installs a site whose address is the test server's and whose support email is fixed, so the
    // failed-send message that names that email can be compared exactly.
    explicit SiteAt(const QUrl& address) {
        MakerSite site;
        site.address = address;
        site.supportEmail = QStringLiteral("help@example.org");
        MakerSite::SetCurrent(site);
    }
    // Puts a default-constructed site back on scope exit, so later tests do not post to a server
    // that has already been destroyed.
    ~SiteAt() { MakerSite::SetCurrent(MakerSite()); }
    // Copying is deleted so each construction is paired with exactly one reset of the current
    // site.
    SiteAt(const SiteAt&) = delete;
    SiteAt& operator=(const SiteAt&) = delete;
};

// The body a browser posts for these fields with this boundary.
QByteArray formBody(const QByteArray& boundary, const QList<QPair<QByteArray, QByteArray>>& fields) {
    QByteArray body;
    for (const auto& field : fields) {
        // Each part is a dashed boundary line, a Content-Disposition header naming the field, a
        // blank line and the raw value, all ended by CRLF; e.g. boundary b with field (type, 1)
        // gives --b, CRLF, the header with name="type", CRLF CRLF, 1, CRLF.
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field.first + "\"\r\n\r\n" +
                field.second + "\r\n";
    }
    // The closing delimiter is the boundary followed by two dashes; with no fields the body is
    // that single line.
    return body + "--" + boundary + "--\r\n";
}

// Looks up a plain-text area by object name and aborts the whole test binary with qFatal when it
// is missing, because every caller dereferences the result immediately.
QPlainTextEdit* textArea(QWidget* dialog, const char* name) {
    auto* area = dialog->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    if (!area)
        qFatal("No %s", name);
    return area;
}

} // namespace

class TestErrorReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test slot; the exact texts compared below depend on whatever
    // environment it fixes.
    void initTestCase() { TestSupport::pinEnvironment(); }

    void windowsVersionNames_data();
    void windowsVersionNames();
    void thisSystemIsNamedWithItsKernel();

    void helpMenuReportIsOfTypeZeroWithAnEmptyMessage();
    void multiLineMessageIsJoinedByCarriageReturnLineFeed();
    void makerPagesCarryTheVersion();

    void postedRequestMatchesTheFormFieldByField();
    void failureToSend_data();
    void failureToSend();

    void failureDialogSendsAndCloses();
    void failedSendLeavesTheDialogOpenWithItsTexts();
    void closingTheDialogSendsNothing();
    void requestFormLetsTheUserWriteTheReport();
    void requestFormCancelSendsNothing();
    void failureWhileTheReportIsOpenJoinsIt();
};

// Each row holds a platform, major, minor, build and service-pack text together with the full
// expected string. The service pack is appended only for NT; 9x and other platforms end in the
// bare space after the build, and so does NT with an empty service pack.
void TestErrorReport::windowsVersionNames_data() {
    QTest::addColumn<int>("platform");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("servicePack");
    QTest::addColumn<QString>("expected");
    // Platforms travel as int columns and are turned back into WindowsVersion::Platform by the
    // test slot.
    const int nine = WindowsVersion::Windows9x;
    const int nt = WindowsVersion::WindowsNT;
    QTest::newRow("XP with Service Pack 2") << nt << 5 << 1 << 2600 << "Service Pack 2"
                                            << "Microsoft Windows XP Version 5.1 Build 2600 Service Pack 2";
    // Within 9x, minor 10 is 98, and a service-pack text starting with A adds SE; the service-pack
    // text itself is not printed for 9x.
    QTest::newRow("98 whose service-pack text begins with A is 98 SE")
        << nine << 4 << 10 << 2222 << "A "
        << "Microsoft Windows 98 SE Version 4.10 Build 2222 ";
    QTest::newRow("98 otherwise") << nine << 4 << 10 << 1998 << ""
                                  << "Microsoft Windows 98 Version 4.10 Build 1998 ";
    // Minor 0 is 95; a service pack of B or C marks OSR2, while A (two rows below) keeps the plain
    // name.
    QTest::newRow("95 with B is OSR2") << nine << 4 << 0 << 1111 << "B"
                                       << "Microsoft Windows 95 OSR2 Version 4.0 Build 1111 ";
    QTest::newRow("95 with C is OSR2") << nine << 4 << 0 << 1212 << "C"
                                       << "Microsoft Windows 95 OSR2 Version 4.0 Build 1212 ";
    QTest::newRow("95 otherwise") << nine << 4 << 0 << 950 << "A"
                                  << "Microsoft Windows 95 Version 4.0 Build 950 ";
    QTest::newRow("ME") << nine << 4 << 90 << 3000 << ""
                        << "Microsoft Windows ME Version 4.90 Build 3000 ";
    // Minor 50 matches no 9x name, which leaves an empty name and therefore two blanks before
    // Version.
    QTest::newRow("an unknown 9x minor version has no name") << nine << 4 << 50 << 1 << ""
                                                             << "Microsoft Windows  Version 4.50 Build 1 ";
    // A 9x record whose major is not 4 gets the unknown-9x wording instead of an empty name.
    QTest::newRow("9x of another major version") << nine << 5 << 0 << 1 << ""
                                                 << "Microsoft Windows 9x version (unknown) Version 5.0 Build 1 ";
    QTest::newRow("NT 4") << nt << 4 << 0 << 1381 << "Service Pack 6"
                          << "Microsoft Windows NT Version 4.0 Build 1381 Service Pack 6";
    QTest::newRow("2000") << nt << 5 << 0 << 2195 << ""
                          << "Microsoft Windows 2000 Version 5.0 Build 2195 ";
    QTest::newRow("Server 2003") << nt << 5 << 2 << 3790 << ""
                                 << "Microsoft Windows Server 2003 Version 5.2 Build 3790 ";
    QTest::newRow("NT 5.3 has an empty name, so two blanks stand before Version")
        << nt << 5 << 3 << 1 << ""
        << "Microsoft Windows  Version 5.3 Build 1 ";
    QTest::newRow("Vista") << nt << 6 << 0 << 6000 << ""
                           << "Microsoft Windows Vista Version 6.0 Build 6000 ";
    // NT 6.1 and NT 10.0 both fall to the future-version wording; e.g. major 10, minor 0, build
    // 19045 gives Future Windows version (unknown) Version 10.0 Build 19045 followed by a space.
    QTest::newRow("NT 6.1 is a future version") << nt << 6 << 1 << 7600 << ""
                                                << "Microsoft Windows Future Windows version (unknown) Version 6.1 "
                                                   "Build 7600 ";
    QTest::newRow("NT 10 is a future version") << nt << 10 << 0 << 19045 << ""
                                               << "Microsoft Windows Future Windows version (unknown) Version 10.0 "
                                                  "Build 19045 ";
    // This row carries a service pack that must not appear, which checks that it is dropped for
    // other platforms.
    QTest::newRow("another platform has no name and no service pack")
        << int(WindowsVersion::OtherPlatform) << 3 << 1 << 511 << "Service Pack 9"
        << "Microsoft Windows  Version 3.1 Build 511 ";
}

// Builds the record field by field and compares the whole text, so a single missing or extra blank
// fails the row.
void TestErrorReport::windowsVersionNames() {
    QFETCH(int, platform);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(QString, servicePack);
    QFETCH(QString, expected);
    WindowsVersion version;
    version.platform = WindowsVersion::Platform(platform);
    version.major = major;
    version.minor = minor;
    version.build = build;
    version.servicePack = servicePack;
    QCOMPARE(WindowsVersionText(version), expected);
}

// Only the prefix from QSysInfo and the kernel fragment are checked, because the rest varies by
// machine; the full text is printed when a check fails.
void TestErrorReport::thisSystemIsNamedWithItsKernel() {
    const QString text = OperatingSystemText();
    QVERIFY2(text.startsWith(QSysInfo::prettyProductName()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("kernel ") + QSysInfo::kernelVersion()), qPrintable(text));
}

// A help-menu report gives exactly four fields in this order: type 0, the program version, the
// report joined from the lines, and the notes. An empty message still yields its Error Message
// line with nothing after the colon and space.
void TestErrorReport::helpMenuReportIsOfTypeZeroWithAnEmptyMessage() {
    const QStringList lines = ErrorReportLines(QStringLiteral("Debian 12"), QString());
    QCOMPARE(lines, (QStringList{QStringLiteral("OS: Debian 12"), QStringLiteral("Error Message: ")}));
    const QList<FormField> fields = ErrorReportFields(ReportRequest, lines, QStringLiteral("notes"));
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields[0].name, QByteArray("type"));
    QCOMPARE(fields[0].value, QStringLiteral("0"));
    QCOMPARE(fields[1].name, QByteArray("version"));
    QCOMPARE(fields[1].value, QStringLiteral("1.5.1"));
    QCOMPARE(fields[2].name, QByteArray("report"));
    QVERIFY(fields[2].value.endsWith(QStringLiteral("\r\nError Message: ")));
    QCOMPARE(fields[3].name, QByteArray("notes"));
}

void TestErrorReport::multiLineMessageIsJoinedByCarriageReturnLineFeed() {
    // The message splits on both LF and CRLF. The first piece gets the Error Message prefix, and
    // the rest become lines of their own. The report field joins all lines with CRLF, e.g. the OS
    // line plus three message pieces give four CRLF-joined lines.
    const QStringList lines = ErrorReportLines(QStringLiteral("Linux"), QStringLiteral("no such table\nin a\r\nquery"));
    QCOMPARE(lines, (QStringList{QStringLiteral("OS: Linux"), QStringLiteral("Error Message: no such table"),
                                 QStringLiteral("in a"), QStringLiteral("query")}));
    QCOMPARE(ErrorReportFields(ReportFailure, lines, QString()).at(2).value,
             QStringLiteral("OS: Linux\r\nError Message: no such table\r\nin a\r\nquery"));
}

// The support, download and home pages carry the program version as a query, while the bug-report
// address is a fixed path without it. The site name is the host, and a default site uses https.
void TestErrorReport::makerPagesCarryTheVersion() {
    MakerSite site;
    site.address = QUrl(QStringLiteral("https://budget.example.net/"));
    QCOMPARE(site.supportPage().toString(), QStringLiteral("https://budget.example.net/support?version=1.5.1"));
    QCOMPARE(site.downloadPage().toString(), QStringLiteral("https://budget.example.net/download?version=1.5.1"));
    QCOMPARE(site.homePage().toString(), QStringLiteral("https://budget.example.net/?version=1.5.1"));
    QCOMPARE(site.bugReportAddress().toString(), QStringLiteral("https://budget.example.net/lib/bugreport.php"));
    QCOMPARE(site.siteName(), QStringLiteral("budget.example.net"));
    QCOMPARE(MakerSite().address.scheme(), QStringLiteral("https"));
}

// Posts to a loopback server and checks the request byte for byte: the request line, the headers,
// the absence of a cookie, and the body rebuilt with formBody using the boundary read from
// Content-Type.
void TestErrorReport::postedRequestMatchesTheFormFieldByField() {
    LoopbackHttpServer server;
    QVERIFY(server.start());
    const QString report = QStringLiteral("OS: Linux\r\nError Message: disk full\r\nsecond line");
    const ReportPostResult result = PostReport(MakerSite{server.address(), QString()}.bugReportAddress(),
                                               {{"type", QStringLiteral("1")},
                                                {"version", ProgramVersion()},
                                                {"report", report},
                                                {"notes", QStringLiteral("Clicked Backup. Prix: 12 €")}});
    QVERIFY2(result.sent, qPrintable(result.failure));
    QCOMPARE(result.response, QStringLiteral("Thank you"));

    QCOMPARE(server.requests.size(), 1);
    const LoopbackHttpServer::Request& request = server.requests.constFirst();
    QCOMPARE(request.requestLine, QByteArray("POST /lib/bugreport.php HTTP/1.1"));
    QCOMPARE(request.header("Accept"), QByteArray("text/html, */*"));
    QCOMPARE(request.header("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    QVERIFY(request.header("Cookie").isEmpty());
    const QByteArray contentType = request.header("Content-Type");
    QVERIFY2(contentType.startsWith("multipart/form-data; boundary="), contentType.constData());
    // The boundary is whatever follows the prefix. It must be non-empty and unquoted, because
    // formBody inserts it verbatim.
    const QByteArray boundary = contentType.mid(int(qstrlen("multipart/form-data; boundary=")));
    QVERIFY(!boundary.isEmpty());
    QVERIFY(!boundary.contains('"'));
    // Values are compared as UTF-8, so the euro sign in the notes checks the multibyte encoding;
    // the version value must equal ProgramVersion().
    QCOMPARE(request.body, formBody(boundary, {{"type", "1"},
                                               {"version", "1.5.1"},
                                               {"report", report.toUtf8()},
                                               {"notes", QStringLiteral("Clicked Backup. Prix: 12 €").toUtf8()}}));
}

// Three ways a post can fail: a 500 reply, a 404 reply, and a closed server that never receives
// the request.
void TestErrorReport::failureToSend_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("serverDown");
    QTest::newRow("an HTTP error status from the server") << 500 << false;
    QTest::newRow("the page is not there") << 404 << false;
    QTest::newRow("nobody listens") << 200 << true;
}

void TestErrorReport::failureToSend() {
    QFETCH(int, status);
    QFETCH(bool, serverDown);
    LoopbackHttpServer server;
    QVERIFY(server.start());
    // Status and reason are set before any close so one setup serves every row; only the
    // serverDown row closes the server.
    server.status = status;
    server.reason = "Failed";
    // The address is taken before closing, so the post targets a port on which nobody listens any
    // more.
    const QUrl address = server.address();
    if (serverDown)
        server.close();
    const ReportPostResult result = PostReport(MakerSite{address, QString()}.bugReportAddress(),
                                               ErrorReportFields(ReportFailure, {QStringLiteral("OS: x")}, QString()));
    QVERIFY(!result.sent);
    QVERIFY(!result.failure.isEmpty());
    // A refused connection leaves no recorded request, while an HTTP error status still records
    // one.
    QCOMPARE(server.requests.size(), serverDown ? 0 : 1);
}

// ShowFailure opens a read-only report with focus in the notes area. Button1 sends the report, and
// the server's reply is shown in a message box that MessageAnswers answers with Ok.
void TestErrorReport::failureDialogSendsAndCloses() {
    LoopbackHttpServer server;
    QVERIFY(server.start());
    SiteAt site(server.address());
    MessageAnswers answers;
    answers.answer = QMessageBox::Ok;
    bool shown = false;
    // Registered before ShowFailure, because ShowFailure does not return until the dialog closes;
    // the shown flag proves the handler ran at all.
    actOnModal<TfmException>([&](TfmException* dialog) {
        shown = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("An Error has occured..."));
        QVERIFY(textArea(dialog, "edReport")->isReadOnly());
        QVERIFY(textArea(dialog, "Memo1")
                    ->toPlainText()
                    .contains(QStringLiteral("submit a bug report on your behalf to 127.0.0.1? Also, could you")));
        QCOMPARE(dialog->focusWidget(), textArea(dialog, "edNotes"));
        QVERIFY(saveWindowShot(*dialog, QStringLiteral("error-report-failure")));
        QTest::keyClicks(textArea(dialog, "edNotes"), QStringLiteral("Pressed Delete twice"));
        dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    TvApplication::ShowFailure(QStringLiteral("no such table: transactions\nwhile deleting"));
    QVERIFY(shown);

    QCOMPARE(server.requests.size(), 1);
    const QByteArray body = server.requests.constFirst().body;
    QVERIFY(body.contains("name=\"type\"\r\n\r\n1\r\n"));
    // The LF in the failure message reaches the posted report field as CRLF.
    QVERIFY(body.contains("\r\nError Message: no such table: transactions\r\nwhile deleting\r\n"));
    QVERIFY(body.contains("name=\"notes\"\r\n\r\nPressed Delete twice\r\n"));
    // The only message box shown is the one that echoes the server's response text.
    QCOMPARE(answers.shown, QStringList{QStringLiteral("Received response from 127.0.0.1:\nThank you")});
}

// A 503 reply makes the send fail. The dialog must stay visible with the typed notes and the
// report intact, the user is told to send the report by email, and the test then rejects the
// dialog itself.
void TestErrorReport::failedSendLeavesTheDialogOpenWithItsTexts() {
    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.status = 503;
    server.reason = "Service Unavailable";
    SiteAt site(server.address());
    MessageAnswers answers;
    answers.answer = QMessageBox::Ok;
    bool stayedOpen = false;
    actOnModal<TfmException>([&](TfmException* dialog) {
        QTest::keyClicks(textArea(dialog, "edNotes"), QStringLiteral("steps"));
        dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        // Read straight after the click, so it reflects the outcome of the send before the reject
        // below closes the dialog.
        stayedOpen = dialog->isVisible();
        QCOMPARE(textArea(dialog, "edNotes")->toPlainText(), QStringLiteral("steps"));
        QVERIFY(textArea(dialog, "edReport")->toPlainText().endsWith(QStringLiteral("Error Message: locked")));
        dialog->reject();
    });
    // After the failed send and the reject, ShowErrorReport returns 1; exactly one request reached
    // the server.
    QCOMPARE(ShowErrorReport(ReportFailure, QStringLiteral("locked"), QStringLiteral("Linux")), 1);
    QVERIFY(stayedOpen);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(answers.shown, QStringList{QStringLiteral("Tallyvine was unable to send the report.\nPlease send it "
                                                       "manually to help@example.org (copy and paste error into "
                                                       "the email message)")});
}

// Escape closes the dialog without sending, even when notes have been typed.
void TestErrorReport::closingTheDialogSendsNothing() {
    LoopbackHttpServer server;
    QVERIFY(server.start());
    SiteAt site(server.address());
    actOnModal<TfmException>([](TfmException* dialog) {
        QTest::keyClicks(textArea(dialog, "edNotes"), QStringLiteral("never mind"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ShowErrorReport(ReportFailure, QStringLiteral("x"), QStringLiteral("Linux"));
    // Gives any post that closing might start time to reach the server before the request count is
    // read.
    QTest::qWait(50);
    QCOMPARE(server.requests.size(), 0);
}

// A request report opens the bug/suggestion dialog with an editable report area. Because the
// message is empty, text typed at the end lands directly after the Error Message prefix, and the
// report is posted with type 0.
void TestErrorReport::requestFormLetsTheUserWriteTheReport() {
    LoopbackHttpServer server;
    QVERIFY(server.start());
    SiteAt site(server.address());
    MessageAnswers answers;
    actOnModal<TfmException>([](TfmException* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Submit a Bug/Suggestion Report"));
        QVERIFY(textArea(dialog, "Memo1")
                    ->toPlainText()
                    .startsWith(QStringLiteral("If you believe there is something wrong with Tallyvine")));
        QPlainTextEdit* report = textArea(dialog, "edReport");
        QVERIFY(!report->isReadOnly());
        QVERIFY(saveWindowShot(*dialog, QStringLiteral("error-report-request")));
        // Moves to the end so the typed text follows the prefilled lines instead of being inserted
        // at the start.
        report->moveCursor(QTextCursor::End);
        QTest::keyClicks(report, QStringLiteral("The chart needs a legend"));
        dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    ShowErrorReport(ReportRequest, QString(), QStringLiteral("Linux"));
    QCOMPARE(server.requests.size(), 1);
    const QByteArray body = server.requests.constFirst().body;
    QVERIFY(body.contains("name=\"type\"\r\n\r\n0\r\n"));
    QVERIFY(body.contains("name=\"report\"\r\n\r\nOS: Linux\r\nError Message: The chart needs a legend\r\n"));
}

// The Cancel button is visible and not the default, and it rejects the dialog: nothing is posted
// and no message box appears, even though notes were typed.
void TestErrorReport::requestFormCancelSendsNothing() {
    LoopbackHttpServer server;
    QVERIFY(server.start());
    SiteAt site(server.address());
    MessageAnswers answers;
    bool rejected = false;
    actOnModal<TfmException>([&](TfmException* dialog) {
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("btCancel"));
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(cancel->isVisible());
        QVERIFY(!cancel->isDefault());
        QVERIFY(saveWindowShot(*dialog, QStringLiteral("error-report-request-cancel")));
        QTest::keyClicks(textArea(dialog, "edNotes"), QStringLiteral("on second thought"));
        cancel->click();
        // Requires both that the dialog hid and that its result is Rejected, rather than it simply
        // being closed some other way.
        rejected = !dialog->isVisible() && dialog->result() == QDialog::Rejected;
    });
    QCOMPARE(ShowErrorReport(ReportRequest, QString(), QStringLiteral("Linux")), 1);
    QVERIFY(rejected);
    QCOMPARE(server.requests.size(), 0);
    QCOMPARE(answers.shown, QStringList());
}

// A failure raised while a report is open does not open a second dialog. Its message is appended
// to the open report after an LF, and once the dialog closes no failure report remains open.
void TestErrorReport::failureWhileTheReportIsOpenJoinsIt() {
    QString report;
    int dialogs = 0;
    actOnModal<TfmException>([&](TfmException* dialog) {
        ++dialogs;
        // Called inside the handler while the first dialog is modal, which makes this the nested
        // case; the dialog counter staying at 1 proves no second dialog opened.
        TvApplication::ShowFailure(QStringLiteral("second failure"));
        report = textArea(dialog, "edReport")->toPlainText();
        dialog->reject();
    });
    TvApplication::ShowFailure(QStringLiteral("first failure"));
    QCOMPARE(dialogs, 1);
    QVERIFY2(report.endsWith(QStringLiteral("Error Message: first failure\nError Message: second failure")),
             qPrintable(report));
    QVERIFY(!TfmException::OpenFailureReport());
}

// Creates the application object that the widget-based tests need and runs every slot in
// declaration order.
QTEST_MAIN(TestErrorReport)

#include "tst_errorreport.moc"
