/*
 * Exercises SingleInstance. One object listen()s on a local server name, and another object's
 * sendToRunning delivers a command line to it, which arrives through the messageReceived signal as
 * a QStringList. The tests cover a normal handover, a start with no listener, a socket file left
 * behind, a listener already sitting on the old shared temporary name, and a listener run by
 * another account. EnvironmentValue changes TMPDIR or XDG_RUNTIME_DIR for one test and restores
 * the variable in its destructor. Delivery is asynchronous, so results are awaited with
 * QTRY_COMPARE, which keeps processing events until the count matches or the wait runs out.
 */
#include "support/SingleInstance.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace {

// Sets an environment variable for one test and puts the earlier value back.
class EnvironmentValue {
public:
    // Captures whether the variable was set and its old bytes before overwriting it. The new value
    // goes through the file-name encoding because the tests store folder paths.
    EnvironmentValue(const char* name, const QString& value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_earlier(qgetenv(name)) {
        qputenv(name, QFile::encodeName(value));
    }
    // A variable that was unset before is removed rather than set to empty, so later isSet checks
    // behave as they did before the test.
    ~EnvironmentValue() {
        if (m_wasSet)
            qputenv(m_name, m_earlier);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object. The tests pass string
    // literals.
    const char* m_name;
    // qgetenv alone returns an empty array both for an unset variable and for one set to an empty
    // value, so this flag tells the two apart.
    bool m_wasSet;
    QByteArray m_earlier;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    void secondStartHandsOverItsCommandLine();
    void firstStartFindsNoInstance();
    void staleSocketIsTakenOver();
    void sharedTemporaryNameIsNotReached();
    void anotherAccountsServerIsSentNothing();

private:
    // A fresh random UUID suffix gives each test its own server name, so tests don't reach one
    // another or a socket left by an earlier run.
    static QString uniqueName() {
        return QStringLiteral("tallyvine-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    // The name every account's instance once used: tallyvine-<user> in the shared temporary folder.
    static QString sharedTemporaryName() {
        // Takes USER, or the home folder's name when USER is empty. Any character other than a
        // letter, digit, "_", "." or "-" becomes "_"; for example, "a b" gives the suffix "a_b".
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty())
            user = QDir::home().dirName();
        return QStringLiteral("tallyvine-") +
               user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    }
};

// The second object never listens. Its sendToRunning must succeed, and the listener must receive
// exactly one message equal to the whole list sent, including its first element.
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
    // With nobody listening on a new name, sendToRunning returns false once the 200 passed as its
    // wait is over.
    QVERIFY(!first.sendToRunning({QStringLiteral("tallyvine")}, 200));
}

void TestSingleInstance::staleSocketIsTakenOver() {
    // An instance that crashed leaves its socket file behind, with nobody listening on it.
    const QString name = uniqueName();
    // An empty file is left at the name's path in the temporary folder, where nothing listens.
    // listen() must still succeed on that name, and a later sender must reach the new listener.
    QFile leftover(QDir::temp().filePath(name));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance next(name);
    QVERIFY(next.listen());
    QSignalSpy received(&next, &SingleInstance::messageReceived);
    QVERIFY(SingleInstance(name).sendToRunning({QStringLiteral("again")}));
    QTRY_COMPARE(received.count(), 1);
}

// TMPDIR and XDG_RUNTIME_DIR point into fresh folders. Another object listens first on the shared
// name, which lives under TMPDIR. A default-constructed SingleInstance must not reach it, must be
// able to listen itself, and must put its server inside the runtime folder.
void TestSingleInstance::sharedTemporaryNameIsNotReached() {
    // Another account may create the shared name first; the start still finds only this user's instance.
    QTemporaryDir sharedFolder;
    QTemporaryDir runtimeFolder;
    QVERIFY(sharedFolder.isValid() && runtimeFolder.isValid());
    // Declared before the SingleInstance objects, so they are destroyed after those objects and
    // the variables are put back last.
    const EnvironmentValue shared("TMPDIR", sharedFolder.path());
    const EnvironmentValue runtime("XDG_RUNTIME_DIR", runtimeFolder.path());
    SingleInstance squatter(sharedTemporaryName());
    QVERIFY(squatter.listen());
    QSignalSpy squatterReceived(&squatter, &SingleInstance::messageReceived);

    SingleInstance first;
    QVERIFY(!first.sendToRunning({QStringLiteral("tallyvine"), QStringLiteral("/home/me/Home.tvdb")}, 200));
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::messageReceived);
    // A second default-constructed object must reach the first one, while the listener on the
    // shared name receives nothing.
    QVERIFY(SingleInstance().sendToRunning({QStringLiteral("tallyvine"), QStringLiteral("/home/me/Home.tvdb")}));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(squatterReceived.count(), 0);
    QCOMPARE(QFileInfo(first.serverName()).absolutePath(), runtimeFolder.path());
}

void TestSingleInstance::anotherAccountsServerIsSentNothing() {
    // Only the superuser can change the effective user id, so in ordinary runs the test is
    // skipped.
    if (geteuid() != 0)
        QSKIP("only the superuser can listen as another account");
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        QSKIP("no account \"nobody\" to listen as");
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    // Open to everyone: only the effective user changes below, the group stays the superuser's.
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(shared.path(), everyone));
    const QString name = shared.filePath(QStringLiteral("tallyvine-shared"));
    SingleInstance other(name);
    // The effective user is switched only around listen(), so the server belongs to "nobody". The
    // result is stored and the id is restored before it is checked, so a failed listen() cannot
    // end the test while it still runs as "nobody".
    QVERIFY(seteuid(nobody->pw_uid) == 0);
    const bool listening = other.listen();
    QVERIFY(seteuid(0) == 0);
    QVERIFY(listening);
    QSignalSpy received(&other, &SingleInstance::messageReceived);

    // sendToRunning returns false here. The other account's server still gets one message, but
    // that message is an empty list, so the sender's arguments never reach it.
    QVERIFY(!SingleInstance(name).sendToRunning({QStringLiteral("tallyvine"), QStringLiteral("/root/Home.tvdb")}));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), QStringList());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
