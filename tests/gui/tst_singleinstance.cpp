#include "support/SingleInstance.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

class TestSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    void secondStartHandsOverItsCommandLine();
    void firstStartFindsNoInstance();
    void staleSocketIsTakenOver();
    void serverNameIsPerUser();

private:
    static QString uniqueName() {
        return QStringLiteral("tallyvine-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
};

void TestSingleInstance::secondStartHandsOverItsCommandLine() {
    const QString name = uniqueName();
    SingleInstance running(name);
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::messageReceived);

    SingleInstance second(name);
    QVERIFY(second.sendToRunning({QStringLiteral("tallyvine"), QStringLiteral("--ignored")}));

    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(),
             (QStringList{QStringLiteral("tallyvine"), QStringLiteral("--ignored")}));
}

void TestSingleInstance::firstStartFindsNoInstance() {
    SingleInstance first(uniqueName());
    QVERIFY(!first.sendToRunning({QStringLiteral("tallyvine")}, 200));
}

void TestSingleInstance::staleSocketIsTakenOver() {
    // An instance that crashed leaves its socket file behind, with nobody listening on it.
    const QString name = uniqueName();
    QFile leftover(QDir::temp().filePath(name));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance next(name);
    QVERIFY(next.listen());
    QSignalSpy received(&next, &SingleInstance::messageReceived);
    QVERIFY(SingleInstance(name).sendToRunning({QStringLiteral("again")}));
    QTRY_COMPARE(received.count(), 1);
}

void TestSingleInstance::serverNameIsPerUser() {
    const QString name = SingleInstance::defaultServerName();
    QVERIFY(name.startsWith(QStringLiteral("tallyvine-")));
    QVERIFY(name.size() > QStringLiteral("tallyvine-").size());
    QVERIFY(!name.contains(QLatin1Char('/')));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
