#include "BudgetFixtures.h"
#include "CliRun.h"
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

int lineCount(const QString& text) {
    return int(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void helpListsTheCommands() {
        const CliRun run = runCli(m_dir->path(), {QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("create BUDGET [--password-stdin]")), qPrintable(run.out));
        QCOMPARE(run.err, QString());
    }

    void createMakesABudgetWithItsTables_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("passwordStdin");
        QTest::addColumn<QString>("password");
        QTest::newRow("without a password the file is plain") << QByteArray() << false << QString();
        QTest::newRow("a password line from standard input encrypts the file")
            << QByteArray("pass word\n") << true << "pass word";
        QTest::newRow("a Windows line end is stripped too") << QByteArray("secret\r\n") << true << "secret";
        QTest::newRow("an empty line leaves the file plain") << QByteArray("\n") << true << QString();
    }
    void createMakesABudgetWithItsTables() {
        QFETCH(QByteArray, input);
        QFETCH(bool, passwordStdin);
        QFETCH(QString, password);
        const QString path = m_dir->filePath(QStringLiteral("new budget.tvdb"));
        QStringList arguments{QStringLiteral("create"), path};
        if (passwordStdin)
            arguments << QStringLiteral("--password-stdin");
        const CliRun run = runCli(m_dir->path(), arguments, input);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(BudgetFixtures::readBytes(path).startsWith("SQLite format 3"), password.isEmpty());
        QVERIFY(BudgetFixtures::opensWith(path, password));
        if (!password.isEmpty())
            QVERIFY(!BudgetFixtures::opensWith(path, password + QLatin1Char('x')));
    }

    void createNeverOverwritesAFile() {
        const QString path = m_dir->filePath(QStringLiteral("mine.tvdb"));
        BudgetFixtures::writeBytes(path, "my own notes");
        const CliRun run = runCli(m_dir->path(), {QStringLiteral("create"), path});
        QVERIFY(run.exitCode != 0);
        QCOMPARE(lineCount(run.err), 1);
        QVERIFY(run.err.contains(QStringLiteral("mine.tvdb")));
        QCOMPARE(BudgetFixtures::readBytes(path), QByteArray("my own notes"));
    }

    void wrongUseGivesOneLineAndFails_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("create without a budget") << QStringList{QStringLiteral("create")};
        QTest::newRow("an unknown option")
            << QStringList{QStringLiteral("create"), QStringLiteral("x.tvdb"), QStringLiteral("--force")};
        QTest::newRow("an unknown command") << QStringList{QStringLiteral("frobnicate")};
        QTest::newRow("no command at all") << QStringList{};
    }
    void wrongUseGivesOneLineAndFails() {
        QFETCH(QStringList, arguments);
        const CliRun run = runCli(m_dir->path(), arguments);
        QVERIFY(run.exitCode != 0);
        QVERIFY(run.exitCode != -1);
        QCOMPARE(lineCount(run.err), 1);
        QCOMPARE(run.out, QString());
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.tvdb"))));
    }

    void createInAMissingFolderFails() {
        const QString path = m_dir->filePath(QStringLiteral("no/such/folder/b.tvdb"));
        const CliRun run = runCli(m_dir->path(), {QStringLiteral("create"), path});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(lineCount(run.err), 1);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
