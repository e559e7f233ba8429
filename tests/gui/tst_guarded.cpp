#include "TestSupport.h"

#include "db/DbError.h"
#include "import/StatementReader.h"
#include "model/UserCancel.h"
#include "support/Guarded.h"
#include "support/MessageBox.h"
#include "support/TvApplication.h"
#include "text/ColorText.h"

#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

using Work = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(Work)

// A guarded handler stops every failure and shows it as the application does: what the user is told, and where.
class TestGuarded : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_failures.clear();
        m_messages.clear();
        TvApplication::SetFailureHandler([this](const QString& message) { m_failures << message; });
        SetMessageBoxHandler(
            [this](const QString& text, const QString&, QMessageBox::StandardButtons, QMessageBox::Icon) {
                m_messages << text;
                return QMessageBox::Ok;
            });
    }

    void cleanup() {
        TvApplication::SetFailureHandler({});
        SetMessageBoxHandler({});
    }

    void eachFailureIsShownWhereItBelongs_data() {
        QTest::addColumn<Work>("work");
        QTest::addColumn<bool>("ranToItsEnd");
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("work that runs to its end shows nothing")
            << Work([] {}) << true << QStringList() << QStringList();
        QTest::newRow("a database error goes to the error report with the engine's message")
            << Work([] { throw DbError(QStringLiteral("disk I/O error"), 10); }) << false
            << QStringList{QStringLiteral("disk I/O error")} << QStringList();
        QTest::newRow("a text that is no colour goes to the error report")
            << Work([] { throw ConversionError(QStringLiteral("'x' is not a valid color value")); }) << false
            << QStringList{QStringLiteral("'x' is not a valid color value")} << QStringList();
        QTest::newRow("an unreadable statement goes to the error report")
            << Work([] { throw StatementError(QStringLiteral("The statement file \"a.ofx\" does not exist.")); })
            << false << QStringList{QStringLiteral("The statement file \"a.ofx\" does not exist.")} << QStringList();
        QTest::newRow("a budget file held by another program is a plain message")
            << Work([] { throw FileInUse(QStringLiteral("The budget file is in use by another program.")); }) << false
            << QStringList() << QStringList{QStringLiteral("The budget file is in use by another program.")};
        QTest::newRow("a cancel by the user shows nothing")
            << Work([] { throw UserCancel(); }) << false << QStringList() << QStringList();
        QTest::newRow("any other exception goes to the error report with its text")
            << Work([] { throw std::logic_error("not attached"); }) << false
            << QStringList{QStringLiteral("not attached")} << QStringList();
    }

    void eachFailureIsShownWhereItBelongs() {
        QFETCH(Work, work);
        QFETCH(bool, ranToItsEnd);
        QFETCH(QStringList, failures);
        QFETCH(QStringList, messages);
        QCOMPARE(Guarded(work), ranToItsEnd);
        QCOMPARE(m_failures, failures);
        QCOMPARE(m_messages, messages);
    }

private:
    QStringList m_failures;
    QStringList m_messages;
};

QTEST_MAIN(TestGuarded)
#include "tst_guarded.moc"
