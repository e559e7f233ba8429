/*
 * Exercises the store that keeps program settings in an INI file, and the budget registry that Tdm
 * reads and writes through it. Before each test, init makes a fresh temporary folder and points
 * the settings path into a config subfolder that does not yet exist, so the first store write must
 * create it. Tests write raw bytes, open a SettingsStore on them, and compare the exact file text
 * afterwards. They cover section and key paths, value spellings, lists, refused names, writes that
 * fail under a file size limit, unreadable files kept aside, batched saves, and loading and saving
 * the registry.
 */
#include "data/CoreDialogs.h"
#include "data/Tdm.h"
#include "db/DbError.h"
#include "model/Clock.h"
#include "settings/SettingsStore.h"
#include "BudgetFixtures.h"
#include "FakeDialogs.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// Reads the whole file as UTF-8 text, so tests can compare exact content, blank lines and section
// order included.
QString iniText(const QString& path) {
    return QString::fromUtf8(BudgetFixtures::readBytes(path));
}

// Writes the fixture text as UTF-8 bytes, with no store in between.
void writeIni(const QString& path, const QString& text) {
    BudgetFixtures::writeBytes(path, text.toUtf8());
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private:
    // Settings file path inside the current test's folder, set again by init before each test.
    QString m_ini;
    // Assigning a new folder in init destroys the previous one, and with it that folder's files.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Replaces %DIR% by the fixture folder.
    QString placed(QString text) const { return text.replace(QStringLiteral("%DIR%"), m_dir->path()); }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    // Runs before every test function, so no test sees files left by another.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ini = m_dir->filePath(QStringLiteral("config/tallyvine.ini"));
    }

    void pathsAddressSectionsAndKeys_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // A path with no backslash has no section and is filed under DM.
        QTest::newRow("a path without a section goes to DM") << "DB"
                                                             << "x"
                                                             << "[DM]\nDB=x\n";
        // Empty leading parts are dropped, so the path still yields one section and one key.
        QTest::newRow("leading separators are ignored") << "\\\\DBFiles\\Count"
                                                        << "2"
                                                        << "[DBFiles]\nCount=2\n";
        // Only the last backslash starts the key, so the section name itself keeps a backslash.
        QTest::newRow("the last part is the key and the rest the section") << "BudgetFile\\0\\FileName"
                                                                           << "/a.tvdb"
                                                                           << "[BudgetFile\\0]\nFileName=/a.tvdb\n";
        QTest::newRow("a wide text is stored as UTF-8") << "DB" << QString::fromUtf8("/home/zoë/Geld €.tvdb")
                                                        << QString::fromUtf8("[DM]\nDB=/home/zoë/Geld €.tvdb\n");
        // A line break in a value is written as a space, so the text after it cannot be read back
        // as a key of its own.
        QTest::newRow("a line break cannot start a new key") << "Backup\\Suffix"
                                                             << "a\nb=c"
                                                             << "[Backup]\nSuffix=a b=c\n";
    }
    void pathsAddressSectionsAndKeys() {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        {
            SettingsStore store(m_ini);
            store.WriteString(path, value);
            QVERIFY(store.ValueExists(path));
        }
        QCOMPARE(iniText(m_ini), expected);
        // A second store on the same file shows that the value survives a fresh load.
        SettingsStore reread(m_ini);
        // replace changes value in place, giving the expected reread with line breaks turned into
        // spaces.
        QCOMPARE(reread.ReadString(path), value.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }

    void booleansReadInEveryAcceptedSpelling_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        // The true spellings TRUE, yes and Y are accepted in any case, and the false ones below
        // are treated the same way.
        QTest::newRow("TRUE is true") << "TRUE" << false << true;
        QTest::newRow("lower-case yes is true") << "yes" << false << true;
        QTest::newRow("Y is true") << "Y" << false << true;
        QTest::newRow("False is false") << "False" << true << false;
        QTest::newRow("NO is false") << "NO" << true << false;
        QTest::newRow("n is false") << "n" << true << false;
        // 1 is no accepted spelling, so the default comes back.
        QTest::newRow("anything else reads as the default") << "1" << true << true;
        QTest::newRow("an empty value reads as the default") << "" << false << false;
    }
    void booleansReadInEveryAcceptedSpelling() {
        QFETCH(QString, stored);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        // Puts the stored spelling into a hand-written Maximized line.
        writeIni(m_ini, QStringLiteral("[fmMain]\nMaximized=%1\n").arg(stored));
        SettingsStore store(m_ini);
        QCOMPARE(store.ReadBool(QStringLiteral("fmMain\\Maximized"), defaultValue), expected);
    }

    void booleansAndIntegersAreWrittenAsText() {
        SettingsStore store(m_ini);
        store.WriteBool(QStringLiteral("fmMain\\Maximized"), true);
        store.WriteBool(QStringLiteral("fmMain\\Visible"), false);
        store.WriteInteger(QStringLiteral("Backup\\Histories"), -12);
        // Booleans are written as TRUE and FALSE, and sections appear in the order of their first
        // write, with a blank line between them.
        QCOMPARE(iniText(m_ini),
                 QStringLiteral("[fmMain]\nMaximized=TRUE\nVisible=FALSE\n\n[Backup]\nHistories=-12\n"));
    }

    void integersRead_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("expected");
        QTest::newRow("a decimal number") << "[Backup]\nHistories=42\n" << 42;
        // An empty stored value reads as 0, while a missing key and a non-number both give the
        // default 7.
        QTest::newRow("a stored empty value reads as 0") << "[Backup]\nHistories=\n" << 0;
        QTest::newRow("a missing key reads as the default") << "[Backup]\nSuffix=x\n" << 7;
        QTest::newRow("text that is no number reads as the default") << "[Backup]\nHistories=three\n" << 7;
    }
    void integersRead() {
        QFETCH(QString, ini);
        QFETCH(int, expected);
        writeIni(m_ini, ini);
        SettingsStore store(m_ini);
        QCOMPARE(store.ReadInteger(QStringLiteral("Backup\\Histories"), 7), expected);
    }

    // A list is stored as Count plus Item0 to ItemN-1 in its own section. Writing three items and
    // then one removes Item1 and Item2, but keeps the hand-written comment, the fmMain section and
    // the Note key. The rewrite also puts a blank line after the comment.
    void shorterListDeletesSurplusItemsAndKeepsOtherKeys() {
        writeIni(m_ini,
                 QStringLiteral("; written by hand\n[fmMain]\nLeft=10\n\n[Backup\\HistoryList\\Home]\nNote=keep\n"));
        SettingsStore store(m_ini);
        const QString path = QStringLiteral("Backup\\HistoryList\\Home");
        store.WriteStringList(path,
                              {QStringLiteral("/b/1.tvdb"), QStringLiteral("/b/2.tvdb"), QStringLiteral("/b/3.tvdb")});
        store.WriteStringList(path, {QStringLiteral("/b/3.tvdb")});
        QCOMPARE(iniText(m_ini), QStringLiteral("; written by hand\n\n[fmMain]\nLeft=10\n\n"
                                                "[Backup\\HistoryList\\Home]\nNote=keep\nCount=1\nItem0=/b/3.tvdb\n"));
        QCOMPARE(SettingsStore(m_ini).ReadStringList(path), QStringList{QStringLiteral("/b/3.tvdb")});
        // A list section that does not exist reads as an empty list.
        QCOMPARE(store.ReadStringList(QStringLiteral("Backup\\HistoryList\\Nobody")), QStringList());
    }

    void listsAreReadAsFarAsTheirItemsAreStored_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QStringList>("expected");
        // Count is a bound, not a length: a count of two billion with two items stored gives those
        // two items.
        QTest::newRow("a count far beyond the items reads the items there are")
            << "Count=2000000000\nItem0=/b/1.tvdb\nItem1=/b/2.tvdb\n"
            << QStringList{"/b/1.tvdb", "/b/2.tvdb"};
        // A gap below the last stored item reads as an empty string, which keeps later items at
        // their places.
        QTest::newRow("an item missing before the last one reads as empty")
            << "Count=3\nItem0=/b/1.tvdb\nItem2=/b/3.tvdb\n"
            << QStringList{"/b/1.tvdb", "", "/b/3.tvdb"};
        // Item1 lies at the count of 1, so it is not read.
        QTest::newRow("items at or beyond the count are not read") << "Count=1\nItem0=/b/1.tvdb\nItem1=/b/2.tvdb\n"
                                                                   << QStringList{"/b/1.tvdb"};
        QTest::newRow("item names match in any letter case") << "Count=2\nitem0=/b/1.tvdb\nITEM1=/b/2.tvdb\n"
                                                             << QStringList{"/b/1.tvdb", "/b/2.tvdb"};
        // A count that is not a number gives no items, even though Item0 exists.
        QTest::newRow("a count that is no number reads no items") << "Count=many\nItem0=/b/1.tvdb\n" << QStringList();
    }
    void listsAreReadAsFarAsTheirItemsAreStored() {
        QFETCH(QString, items);
        QFETCH(QStringList, expected);
        writeIni(m_ini, QStringLiteral("[Backup\\HistoryList\\Home]\n") + items);
        const SettingsStore store(m_ini);
        QCOMPARE(store.ReadStringList(QStringLiteral("Backup\\HistoryList\\Home")), expected);
    }

    void deletingAValueRewritesTheFile() {
        writeIni(m_ini, QStringLiteral("[DM]\nDB=/a.tvdb\nOther=1\n"));
        SettingsStore store(m_ini);
        // Deleting the only key apart from Other rewrites the file without it; the default none
        // then comes back.
        store.DeleteValue(QStringLiteral("DB"));
        QVERIFY(!store.ValueExists(QStringLiteral("DB")));
        QCOMPARE(store.ReadString(QStringLiteral("DB"), QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(iniText(m_ini), QStringLiteral("[DM]\nOther=1\n"));
    }

    // A section or key that contains a line feed or a carriage return would split a line of the
    // file, so the store throws DbError.
    void namesWithALineBreakAreRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("list");
        QTest::newRow("a line break in a section") << "Backup\\HistoryList\\Home\nAway\\Count" << false;
        QTest::newRow("a carriage return in a key") << "fmMain\\Left\r" << false;
        QTest::newRow("a Windows line end in a key without a section") << "Home\r\nAway" << false;
        QTest::newRow("a line break in the section of a list") << "Backup\\HistoryList\\Home\nAway" << true;
    }
    void namesWithALineBreakAreRefused() {
        QFETCH(QString, path);
        QFETCH(bool, list);
        const QByteArray before = "[DM]\nDB=/old.tvdb\n";
        BudgetFixtures::writeBytes(m_ini, before);
        SettingsStore store(m_ini);
        if (list)
            QVERIFY_THROWS_EXCEPTION(DbError, store.WriteStringList(path, {QStringLiteral("/b/1.tvdb")}));
        else
            QVERIFY_THROWS_EXCEPTION(DbError, store.WriteString(path, QStringLiteral("1")));
        // After the refused write, the store still saves, and the file shows no trace of the bad
        // name.
        store.WriteString(QStringLiteral("DB"), QStringLiteral("/new.tvdb"));
        QCOMPARE(iniText(m_ini), QStringLiteral("[DM]\nDB=/new.tvdb\n"));
    }

    void anUnwritableFileThrowsWithTheSystemMessage() {
        const QString folder = m_dir->filePath(QStringLiteral("blocked"));
        // A regular file stands where the settings folder would be, so the folder cannot be
        // created and the write throws DbError.
        BudgetFixtures::writeBytes(folder, "a file where the folder should be");
        SettingsStore store(folder + QStringLiteral("/tallyvine.ini"));
        QVERIFY_THROWS_EXCEPTION(DbError, store.WriteString(QStringLiteral("DB"), QStringLiteral("x")));
    }

    // The disk fills up while the new text is written: the previous file stays whole and the failure carries
    // the system's message. The change stays in memory and reaches the file with the next save that fits.
    void aWriteThatDoesNotFitKeepsThePreviousFile() {
        const QByteArray before = "[DM]\nDB=/home/old.tvdb\n";
        BudgetFixtures::writeBytes(m_ini, before);
        SettingsStore store(m_ini);
        const QString longer = QStringLiteral("/home/somebody/Documents/a budget with a much longer name.tvdb");
        {
            // The file size is capped at the old file's byte count, so the longer text cannot be
            // written; the cap lasts only for this block.
            const FileSizeLimit full(rlim_t(before.size()));
            try {
                store.WriteString(QStringLiteral("DB"), longer);
                QFAIL("the write that did not fit was not reported");
            } catch (const DbError& error) {
                // The message carries the system's text for a file that is too large, and the
                // settings file's name.
                QVERIFY2(error.message().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                         qPrintable(error.message()));
                QVERIFY2(error.message().contains(QStringLiteral("tallyvine.ini")), qPrintable(error.message()));
            }
        }
        // The old bytes are intact, and the folder holds no other file, so no partial or temporary
        // file is left behind.
        QCOMPARE(BudgetFixtures::readBytes(m_ini), before);
        QCOMPARE(QDir(QFileInfo(m_ini).path()).entryList(QDir::Files), QStringList{QStringLiteral("tallyvine.ini")});

        // The longer DB value kept in memory goes out together with this next write, once the cap
        // is gone.
        store.WriteInteger(QStringLiteral("Backup\\Histories"), 2);
        QCOMPARE(iniText(m_ini), QStringLiteral("[DM]\nDB=%1\n\n[Backup]\nHistories=2\n").arg(longer));
    }

    // A file that cannot be read whole is kept unchanged before anything is written; what can be read is used,
    // and the next write keeps it.
    void aFileThatCannotBeReadWholeIsKeptAside_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("location"); // the backup folder read from it
        // The damaged part sits between head and tail, and the Location in the tail shows that
        // reading goes on past the damage.
        const QByteArray head = "[DBFiles]\nCount=1\n\n[BudgetFile\\0]\nFileName=/b/home.tvdb\n";
        const QByteArray tail = "\n[Backup]\nLocation=/kept/\n";
        // The explicit length of 12 keeps the NUL byte, which a plain C string would end at.
        QTest::newRow("a NUL byte in a value") << head + QByteArray("Alias=Ho\0me\n", 12) + tail << "/kept/";
        QTest::newRow("a NUL byte on a line of its own") << head + QByteArray("\0\n", 2) + tail << "/kept/";
        QTest::newRow("a line that is no setting") << head + "this line is no setting\n" + tail << "/kept/";
        QTest::newRow("a section that never closes") << head + "[Backup\n" + tail << "/kept/";
        // These bytes are no INI text, so nothing can be read and the location comes back empty.
        QTest::newRow("bytes of something else") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452ff00") << "";
    }
    void aFileThatCannotBeReadWholeIsKeptAside() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, location);
        // A fixed clock gives the kept-aside copy a known time stamp in its name; reset puts the
        // real clock back at the end.
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(1, 2, 3)));
        BudgetFixtures::writeBytes(m_ini, stored);
        // The copy sits beside the settings file, named after it with an unreadable suffix and the
        // fixed time.
        const QString aside = m_dir->filePath(QStringLiteral("config/tallyvine.ini.unreadable-20261214-010203"));
        {
            SettingsStore store(m_ini);
            // The store reports the copy, the copy holds the original bytes, the note names it,
            // and the readable part is still used.
            QCOMPARE(store.keptAside(), aside);
            QCOMPARE(BudgetFixtures::readBytes(aside), stored);
            QVERIFY2(store.UnreadableNote().contains(aside), qPrintable(store.UnreadableNote()));
            QCOMPARE(store.ReadString(QStringLiteral("Backup\\Location")), location);
            // Read again before any write: the same copy, no second one.
            QCOMPARE(SettingsStore(m_ini).keptAside(), aside);
            // This write replaces the damaged file with clean text built from what was read.
            store.WriteInteger(QStringLiteral("Backup\\Histories"), 2);
        }
        // The copy is left untouched by the write.
        QCOMPARE(BudgetFixtures::readBytes(aside), stored);
        const SettingsStore written(m_ini);
        // The rewritten file reads whole, so no copy is reported.
        QCOMPARE(written.keptAside(), QString());
        QCOMPARE(written.ReadString(QStringLiteral("Backup\\Location")), location);
        QCOMPARE(written.ReadInteger(QStringLiteral("Backup\\Histories")), 2);
        // Exactly two files exist: the settings file and the single copy.
        QCOMPARE(QDir(QFileInfo(m_ini).path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("tallyvine.ini"), QFileInfo(aside).fileName()}));
        Clock::reset();
    }

    void aFileReadWholeIsNotCopied() {
        // A comment line, blanks around =, a CRLF line end and blanks around the brackets all
        // still count as a file read whole.
        const QByteArray stored = "; written by hand\n[DM]\nDB = /b/home.tvdb\r\n\n  [Backup]  \nLocation=\n";
        BudgetFixtures::writeBytes(m_ini, stored);
        const SettingsStore store(m_ini);
        QCOMPARE(store.keptAside(), QString());
        QCOMPARE(store.UnreadableNote(), QString());
        QCOMPARE(QDir(QFileInfo(m_ini).path()).entryList(QDir::Files), QStringList{QStringLiteral("tallyvine.ini")});
    }

    // The program says so before anything else, also before the first-run dialog that such a file may bring up.
    void theProgramTellsOfAFileKeptAside() {
        // The length of 19 includes the trailing NUL byte, which makes the file unreadable as a
        // whole.
        BudgetFixtures::writeBytes(m_ini, QByteArray("[DBFiles]\nCount=1\n\0", 19));
        SettingsStore store(m_ini);
        FakeDialogs dialogs;
        Tdm dm(store, dialogs);
        // Start returns false, and the note is the only message the dialogs received; the next
        // check makes sure the note is not empty.
        QVERIFY(!dm.Start());
        QCOMPARE(dialogs.messages, QStringList{store.UnreadableNote()});
        QVERIFY(!store.UnreadableNote().isEmpty());
    }

    // The writes of one operation reach the file together, at the commit of the outermost batch.
    void batchedWritesReachTheFileAtTheOutermostCommit() {
        const QByteArray before = "[DM]\nDB=/old.tvdb\n";
        BudgetFixtures::writeBytes(m_ini, before);
        SettingsStore store(m_ini);
        {
            // Writes inside a batch change the values in memory at once, but the file changes only
            // when the outermost batch commits.
            SettingsStore::Batch outer(store);
            store.WriteString(QStringLiteral("DB"), QStringLiteral("/new.tvdb"));
            {
                SettingsStore::Batch inner(store);
                store.WriteInteger(QStringLiteral("DBFiles\\Count"), 1);
                // Deleting a key that was never stored adds nothing to the file.
                store.DeleteValue(QStringLiteral("fmMain\\Left"));
                inner.commit();
            }
            store.WriteStringList(QStringLiteral("Backup\\HistoryList\\Home"), {QStringLiteral("/b/1.tvdb")});
            QCOMPARE(store.ReadString(QStringLiteral("DB")), QStringLiteral("/new.tvdb"));
            // Even after the inner commit, the file still holds its old bytes.
            QCOMPARE(BudgetFixtures::readBytes(m_ini), before);
            outer.commit();
        }
        // fmMain never appears, because only a delete touched it.
        QCOMPARE(iniText(m_ini), QStringLiteral("[DM]\nDB=/new.tvdb\n\n[DBFiles]\nCount=1\n\n"
                                                "[Backup\\HistoryList\\Home]\nCount=1\nItem0=/b/1.tvdb\n"));
    }

    // A failure inside a batch leaves the file as it was; what was written goes with the next save.
    void aBatchLeftByAFailureSavesNothing() {
        const QByteArray before = "[DM]\nDB=/old.tvdb\n";
        BudgetFixtures::writeBytes(m_ini, before);
        SettingsStore store(m_ini);
        try {
            // The throw destroys the batch before it commits, so nothing is saved.
            SettingsStore::Batch batch(store);
            store.WriteString(QStringLiteral("DB"), QStringLiteral("/new.tvdb"));
            throw DbError(QStringLiteral("failed on the way"));
        } catch (const DbError&) {
        }
        QCOMPARE(BudgetFixtures::readBytes(m_ini), before);
        // This ordinary write saves the earlier DB change too.
        store.WriteInteger(QStringLiteral("DBFiles\\Count"), 1);
        QCOMPARE(iniText(m_ini), QStringLiteral("[DM]\nDB=/new.tvdb\n\n[DBFiles]\nCount=1\n"));
    }

    // Saving the registry is one save: when the new registrations do not all fit on the disk, the file keeps
    // the previous registry whole instead of the first of them under the old count.
    void aRegistrySaveThatDoesNotFitKeepsThePreviousRegistry() {
        // placed puts the temporary folder's path into the file text.
        const QByteArray before =
            placed("[DM]\nDB=%DIR%/a.tvdb\n\n[DBFiles]\nCount=1\n\n[BudgetFile\\0]\nFileName=%DIR%/a.tvdb\nAlias=A\n")
                .toUtf8();
        BudgetFixtures::writeBytes(m_ini, before);
        SettingsStore settings(m_ini);
        FakeDialogs dialogs;
        Tdm dm(settings, dialogs);
        dm.LoadBudgetFiles();
        const QString name = m_dir->filePath(QStringLiteral("the household budget of the years to come.tvdb"));
        // The second registration exists only in memory until SaveBudgetFiles runs.
        dm.BudgetFiles.AddObject(QStringLiteral("Later"), new TBudgetFile{name, QStringLiteral("Later")});
        {
            // Exactly the file with the new file name of the first new registration fits.
            const FileSizeLimit full(
                rlim_t(before.size() + QByteArray("\n[BudgetFile\\1]\nFileName=\n").size() + name.toUtf8().size()));
            // The save throws, and the compare below shows that nothing of it reached the file.
            QVERIFY_THROWS_EXCEPTION(DbError, dm.SaveBudgetFiles());
        }
        QCOMPARE(BudgetFixtures::readBytes(m_ini), before);
    }

    // Start-up with each kind of stored registry, then SaveBudgetFiles: the whole file is compared.
    void registryWritesExactlyTheRegistryKeys_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("budgets");
        QTest::addColumn<QString>("prepared"); // file the first-run step creates, empty: none
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("after");

        // With no file, the first-run dialog stub creates first.tvdb as Home; the sections follow
        // the order of writing: entry 0, then the count, then the default.
        QTest::newRow("first run registers the new file as entry 0 and makes it the default")
            << QString() << QStringList() << "first.tvdb" << QStringList{"Home"} << "Home"
            << "[BudgetFile\\0]\nFileName=%DIR%/first.tvdb\nAlias=Home\n\n[DBFiles]\nCount=1\n\n"
               "[DM]\nDB=%DIR%/first.tvdb\n";

        // The default file is not registered and My Finances is taken, so the file joins as entry
        // 1 under My Finances 2 and becomes current.
        QTest::newRow("an unregistered default file is registered under the next free alias")
            << "[DM]\nDB=%DIR%/home.tvdb\n\n[DBFiles]\nCount=1\n\n[BudgetFile\\0]\nFileName=%DIR%/other.tvdb\n"
               "Alias=My Finances\n"
            << QStringList{"home.tvdb"} << QString() << QStringList{"My Finances", "My Finances 2"} << "My Finances 2"
            << "[DM]\nDB=%DIR%/home.tvdb\n\n[DBFiles]\nCount=2\n\n[BudgetFile\\0]\nFileName=%DIR%/other.tvdb\n"
               "Alias=My Finances\n\n[BudgetFile\\1]\nFileName=%DIR%/home.tvdb\nAlias=My Finances 2\n";

        // MY FINANCES blocks My Finances, because the taken check ignores letter case.
        QTest::newRow("the next free alias is free in any letter case")
            << "[DM]\nDB=%DIR%/home.tvdb\n\n[DBFiles]\nCount=1\n\n[BudgetFile\\0]\nFileName=%DIR%/other.tvdb\n"
               "Alias=MY FINANCES\n"
            << QStringList{"home.tvdb"} << QString() << QStringList{"MY FINANCES", "My Finances 2"} << "My Finances 2"
            << "[DM]\nDB=%DIR%/home.tvdb\n\n[DBFiles]\nCount=2\n\n[BudgetFile\\0]\nFileName=%DIR%/other.tvdb\n"
               "Alias=MY FINANCES\n\n[BudgetFile\\1]\nFileName=%DIR%/home.tvdb\nAlias=My Finances 2\n";

        // Entry 0 has an empty file name and is dropped. Entry 1 has no alias and gets File1 from
        // its number. The save renumbers the entries to 0 and 1 with Count=2, and the old
        // BudgetFile\2 section stays beyond the count.
        QTest::newRow("an empty file name is skipped and a missing alias reads as File and its number")
            << "[DM]\nDB=%DIR%/c.tvdb\n\n[DBFiles]\nCount=3\n\n[BudgetFile\\0]\nFileName=\nAlias=Gone\n\n"
               "[BudgetFile\\1]\nFileName=%DIR%/b.tvdb\n\n[BudgetFile\\2]\nFileName=%DIR%/c.tvdb\nAlias=Cash\n"
            << QStringList{"b.tvdb", "c.tvdb"} << QString() << QStringList{"File1", "Cash"} << "Cash"
            << "[DM]\nDB=%DIR%/c.tvdb\n\n[DBFiles]\nCount=2\n\n[BudgetFile\\0]\nFileName=%DIR%/b.tvdb\nAlias=File1\n\n"
               "[BudgetFile\\1]\nFileName=%DIR%/c.tvdb\nAlias=Cash\n\n[BudgetFile\\2]\nFileName=%DIR%/c.tvdb\n"
               "Alias=Cash\n";

        // The candidate My Finances passes entry 0 (My Finances 2), then hits entry 1 and becomes
        // My Finances 2. Because entry 0 is not checked again, the new file gets a duplicate
        // alias.
        QTest::newRow("the default alias walks the list once, so My Finances 2 before My Finances is proposed again")
            << "[DM]\nDB=%DIR%/new.tvdb\n\n[DBFiles]\nCount=2\n\n[BudgetFile\\0]\nFileName=%DIR%/x.tvdb\n"
               "Alias=My Finances 2\n\n[BudgetFile\\1]\nFileName=%DIR%/y.tvdb\nAlias=My Finances\n"
            << QStringList{"new.tvdb"} << QString() << QStringList{"My Finances 2", "My Finances", "My Finances 2"}
            << "My Finances 2"
            << "[DM]\nDB=%DIR%/new.tvdb\n\n[DBFiles]\nCount=3\n\n[BudgetFile\\0]\nFileName=%DIR%/x.tvdb\n"
               "Alias=My Finances 2\n\n[BudgetFile\\1]\nFileName=%DIR%/y.tvdb\nAlias=My Finances\n\n"
               "[BudgetFile\\2]\nFileName=%DIR%/new.tvdb\nAlias=My Finances 2\n";
    }
    void registryWritesExactlyTheRegistryKeys() {
        QFETCH(QString, before);
        QFETCH(QStringList, budgets);
        QFETCH(QString, prepared);
        QFETCH(QStringList, aliases);
        QFETCH(QString, current);
        QFETCH(QString, after);

        // An empty before means no settings file, which leads Start into the first run.
        if (!before.isEmpty())
            writeIni(m_ini, placed(before));
        // Creates the budget databases the stored registry points to.
        for (const QString& name : budgets)
            BudgetFixtures::createBudget(m_dir->filePath(name));

        SettingsStore settings(m_ini);
        FakeDialogs dialogs;
        Tdm dm(settings, dialogs);
        // Stands in for the first-run dialog: it names the file, sets the alias Home, and returns
        // whether Tdm created the database.
        dialogs.prepareBudgetFile = [&](TBudgetFile& file, int) {
            file.FileName = m_dir->filePath(prepared);
            file.Alias = QStringLiteral("Home");
            return dm.CreateDatabase(file.FileName);
        };
        QVERIFY(dm.Start());
        QStringList loaded;
        for (int i = 0; i < dm.BudgetFiles.Count(); ++i) {
            // Each registry entry's list key must equal its object's alias.
            QCOMPARE(dm.BudgetFiles.Strings(i), dm.BudgetFiles.Objects(i)->Alias);
            loaded << dm.BudgetFiles.Objects(i)->Alias;
        }
        QCOMPARE(loaded, aliases);
        QVERIFY(dm.CurrentFile);
        QCOMPARE(dm.CurrentFile->Alias, current);
        QVERIFY(dm.IsConnected());
        // A good start shows no messages.
        QCOMPARE(dialogs.messages, QStringList());

        dm.SaveBudgetFiles();
        QCOMPARE(iniText(m_ini), placed(after));
    }

    void registryIsReadAsFarAsItsSectionsAreStored_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("aliases");
        // With the largest count, registrations 1 to 6 are missing; number 7 has no alias and gets
        // File7.
        QTest::newRow("the largest count reads the registrations there are")
            << "[DBFiles]\nCount=2147483647\n\n[BudgetFile\\0]\nFileName=%DIR%/a.tvdb\nAlias=A\n\n"
               "[BudgetFile\\7]\nFileName=%DIR%/b.tvdb\n"
            << QStringList{"A", "File7"};
        QTest::newRow("registrations at or beyond the count stay unread")
            << "[DBFiles]\nCount=1\n\n[BudgetFile\\0]\nFileName=%DIR%/a.tvdb\nAlias=A\n\n"
               "[BudgetFile\\1]\nFileName=%DIR%/b.tvdb\nAlias=B\n"
            << QStringList{"A"};
        // Section names match the number in any letter case, so budgetfile\2 counts as 2.
        // BudgetFile\03 is not read as 3, so c.tvdb is missing from the list.
        QTest::newRow("registrations come in the order of their numbers, not of their sections")
            << "[DBFiles]\nCount=11\n\n[BudgetFile\\10]\nFileName=%DIR%/a.tvdb\nAlias=Ten\n\n"
               "[budgetfile\\2]\nFileName=%DIR%/b.tvdb\nAlias=Two\n\n[BudgetFile\\03]\nFileName=%DIR%/c.tvdb\n"
            << QStringList{"Two", "Ten"};
    }
    void registryIsReadAsFarAsItsSectionsAreStored() {
        QFETCH(QString, ini);
        QFETCH(QStringList, aliases);
        writeIni(m_ini, placed(ini));
        SettingsStore settings(m_ini);
        FakeDialogs dialogs;
        Tdm dm(settings, dialogs);
        dm.LoadBudgetFiles();
        QStringList loaded;
        for (int i = 0; i < dm.BudgetFiles.Count(); ++i)
            loaded << dm.BudgetFiles.Objects(i)->Alias;
        QCOMPARE(loaded, aliases);
    }

    // Alias and file name lookups compare exactly, case included, and the optional second argument
    // is an entry to skip.
    void findOperationsCompareExactlyAndSkipTheExcludedEntry() {
        SettingsStore settings(m_ini);
        FakeDialogs dialogs;
        Tdm dm(settings, dialogs);
        auto add = [&](const QString& name, const QString& alias) {
            auto* file = new TBudgetFile{m_dir->filePath(name), alias};
            dm.BudgetFiles.AddObject(alias, file);
            return file;
        };
        TBudgetFile* first = add(QStringLiteral("a.tvdb"), QStringLiteral("Home"));
        TBudgetFile* second = add(QStringLiteral("b.tvdb"), QStringLiteral("Home"));
        QCOMPARE(dm.FindFileByAlias(QStringLiteral("Home")), first);
        // Skipping the first Home finds the second one.
        QCOMPARE(dm.FindFileByAlias(QStringLiteral("Home"), first), second);
        QCOMPARE(dm.FindFileByAlias(QStringLiteral("home")), nullptr);
        // A trailing blank makes a different alias.
        QVERIFY(!dm.AliasInUse(QStringLiteral("Home "), nullptr));
        QCOMPARE(dm.FindFileByName(m_dir->filePath(QStringLiteral("b.tvdb"))), second);
        // Skipping the only holder of b.tvdb leaves the name free.
        QVERIFY(!dm.FileNameInUse(m_dir->filePath(QStringLiteral("b.tvdb")), second));
        // B.tvdb differs in case from b.tvdb, so the name is not in use.
        QVERIFY(!dm.FileNameInUse(m_dir->filePath(QStringLiteral("B.tvdb"))));

        // The default file is stored as the DB key; a null pointer removes the key entirely.
        dm.WriteDefaultFile(second);
        QVERIFY(dm.IsDefaultFile(*second));
        QVERIFY(!dm.IsDefaultFile(*first));
        dm.WriteDefaultFile(nullptr);
        QCOMPARE(dm.ReadDefaultFile(), QString());
        QVERIFY(!settings.ValueExists(QStringLiteral("DB")));
    }
};

// Builds a main function with no GUI application that runs every private slot in order.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
