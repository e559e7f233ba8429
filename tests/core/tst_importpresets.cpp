/*
 * Covers import presets: a CSV mapping saved under a name into an ini settings file and read back.
 * `init` gives every test a fresh temporary directory and ini path, so no preset carries over from
 * one test to the next. Several tests open a second `SettingsStore` on the same file to show that
 * the values reached the file, not just memory. The tests check the round trip of every field, the
 * exact ini layout, finding a preset from a file's header names, renaming and deleting with names
 * that ignore letter case, and the rules for acceptable names.
 */
#include "import/CsvColumns.h"
#include "import/CsvDialect.h"
#include "import/CsvProposal.h"
#include "settings/ImportPresets.h"
#include "settings/SettingsStore.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// A mapping with every part set away from its default.
CsvMapping fullMapping() {
    CsvMapping mapping;
    // The fields are positional. The ini layout test reads them back as encoding Windows-1252,
    // delimiter Tab, three skipped rows and a header row.
    mapping.dialect = {CsvEncoding::Windows1252, '\t', 3, true};
    // Columns are zero-based here. The ini file stores them one-based: `DateColumn=2`,
    // `NotesColumns=4+1` and `IdColumn=7`. An `accountColumn` of -1 is written as 0.
    mapping.dateColumn = 1;
    mapping.dateOrder = CsvDateOrder::MonthDayYear;
    mapping.amountKind = CsvAmountKind::DebitCredit;
    mapping.amountColumn = 4;
    mapping.debitCreditColumn = 5;
    // A comma as decimal mark and a blank as thousands separator, written as `Decimal=comma` and
    // `Thousands=blank`.
    mapping.numbers = {',', ' '};
    mapping.notesColumns = {3, 0};
    mapping.idColumn = 6;
    mapping.accountColumn = -1;
    // The fixed account text appears verbatim as `Account=` in the ini layout test.
    mapping.account = str("Girokonto");
    return mapping;
}

// The parts of a mapping that a preset keeps, one per line, to compare two mappings.
QString describe(const CsvMapping& mapping) {
    // Joins encoding, delimiter, skip count, header flag, column map, number format and account
    // into one text, so one `QCOMPARE` shows every difference. The in/out and debit/credit columns
    // are not part of this text, so the round-trip test compares them one by one.
    return QStringList{CsvEncodingName(mapping.dialect.encoding),
                       CsvDelimiterName(mapping.dialect.delimiter),
                       QString::number(mapping.dialect.skipRows),
                       mapping.dialect.header ? str("header") : str("none"),
                       CsvMapText(mapping),
                       CsvNumberFormatName(mapping.numbers),
                       mapping.account}
        .join(u'\n');
}

} // namespace

class TestImportPresets : public QObject {
    Q_OBJECT

private:
    // Recreated by `init` for each test. Assigning a new `unique_ptr` destroys the previous
    // `QTemporaryDir`, which removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ini;

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Only the path is set here. The file itself exists once a `SettingsStore` writes to it.
        m_ini = m_dir->filePath(str("tallyvine.ini"));
    }

    void aPresetReadsBackAsSavedAfterTheFileIsReadAgain_data() {
        QTest::addColumn<int>("amountKind");
        QTest::newRow("an amount with a debit/credit column") << int(CsvAmountKind::DebitCredit);
        QTest::newRow("one signed amount") << int(CsvAmountKind::Signed);
        QTest::newRow("in and out columns") << int(CsvAmountKind::InOut);
    }
    void aPresetReadsBackAsSavedAfterTheFileIsReadAgain() {
        QFETCH(int, amountKind);
        CsvMapping mapping = fullMapping();
        mapping.amountKind = CsvAmountKind(amountKind);
        // In and out columns are set for every amount kind, so the round trip must keep them even
        // when the kind in use does not read them.
        mapping.inColumn = 7;
        mapping.outColumn = 8;
        {
            SettingsStore settings(m_ini);
            ImportPresets(settings).Save(str("My bank"), mapping, {str("A"), str("B")});
        }
        SettingsStore settings(m_ini);
        // `Mapping` returns an empty optional for an unknown name, so `QVERIFY(read)` fails first
        // if the preset was lost.
        const std::optional<CsvMapping> read = ImportPresets(settings).Mapping(str("My bank"));
        QVERIFY(read);
        QCOMPARE(describe(*read), describe(mapping));
        QCOMPARE(read->inColumn, 7);
        QCOMPARE(read->outColumn, 8);
        QCOMPARE(read->debitCreditColumn, 5);
        QCOMPARE(read->accountColumn, -1);
    }

    void presetsLiveInTheirOwnSections() {
        SettingsStore settings(m_ini);
        // A key in another section, written first, must survive the preset's save unchanged.
        settings.WriteString(str("fmImportTransactions\\Folder"), str("/tmp"));
        ImportPresets presets(settings);
        presets.Save(str("Sparkasse"), fullMapping(), {str("Datum"), str("Betrag")});
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Each preset gets its own section under `Import\Presets`, with the header names quoted
        // and comma-separated ahead of the mapping keys in a fixed order. `qPrintable(text)` shows
        // the whole file when the check fails.
        QVERIFY2(text.contains(str("[Import\\Presets\\Sparkasse]\nHeader=\"Datum\", \"Betrag\"\nEncoding=Windows-1252\n"
                                   "Delimiter=Tab\nSkipRows=3\nHeaderRow=TRUE\nDateColumn=2\nDateOrder=mdy\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(str("Decimal=comma\nThousands=blank\nNotesColumns=4+1\nIdColumn=7\nAccountColumn=0\n"
                                   "Account=Girokonto\n")),
                 qPrintable(text));
        QCOMPARE(settings.ReadString(str("fmImportTransactions\\Folder")), str("/tmp"));
    }

    void aFileWithTheSameHeaderFindsItsPresetByItself() {
        const QByteArray march(
            "Buchungstag;Verwendungszweck;Betrag\n01.03.2024;REWE;-12,50\n15.03.2024;Gehalt;2.500,00\n");
        const QByteArray april("Buchungstag;Verwendungszweck;Betrag\n02.04.2024;Miete;-700,00\n");
        const QByteArray other("Date;Text;Amount\n02.04.2024;Miete;-700,00\n");
        SettingsStore settings(m_ini);
        ImportPresets presets(settings);
        // The first file's dialect and the proposed mapping are saved together with its header
        // names, which later let another file find the preset.
        const CsvDialect dialect = DetectCsvDialect(march);
        const CsvTable table = ScanCsvTable(march, dialect);
        presets.Save(str("Girokonto"), ProposeCsvMapping(table, dialect), table.names());
        presets.Save(str("Other bank"), fullMapping(), {str("X"), str("Y")});

        // Next month, with the settings file read again.
        SettingsStore nextMonth(m_ini);
        const ImportPresets stored(nextMonth);

        // The next file has the same header and different rows, so it finds the preset by name
        // without being told.
        QCOMPARE(stored.NameForHeader(ScanCsvTable(april, DetectCsvDialect(april)).names()), str("Girokonto"));
        // A header that no preset has gives an empty name.
        QCOMPARE(stored.NameForHeader(ScanCsvTable(other, DetectCsvDialect(other)).names()), QString());
        const std::optional<CsvMapping> found = stored.Mapping(str("Girokonto"));
        QVERIFY(found);
        // `CsvMapText` is one-based: date in column 1, notes in 2, amount in 3, day-month-year
        // dates.
        QCOMPARE(CsvMapText(*found), str("date=1,amount=3,notes=2,dates=dmy"));
        // The number format was detected from the first file and stored with the preset.
        QCOMPARE(CsvNumberFormatName(found->numbers), str("1.234,56"));
    }

    void aPresetWithoutHeaderIsNeverChosenByItself() {
        SettingsStore settings(m_ini);
        ImportPresets presets(settings);
        CsvMapping mapping = fullMapping();
        // Without a header row the saved names are not a real header, so `NameForHeader` must not
        // return this preset, though it can still be read by name.
        mapping.dialect.header = false;
        presets.Save(str("Headless"), mapping, {str("Column 1"), str("Column 2")});
        QCOMPARE(presets.NameForHeader({str("Column 1"), str("Column 2")}), QString());
        QVERIFY(presets.Mapping(str("Headless")));
    }

    void presetsAreRenamedAndDeleted() {
        SettingsStore settings(m_ini);
        ImportPresets presets(settings);
        presets.Save(str("b"), fullMapping(), {str("B")});
        presets.Save(str("A"), fullMapping(), {str("A")});
        presets.Save(str("c"), fullMapping(), {str("C")});
        // `Names` sorts without regard to letter case, so "A" comes before "b" whatever order the
        // presets were saved in.
        QCOMPARE(presets.Names(), (QStringList{str("A"), str("b"), str("c")}));

        QVERIFY(presets.Rename(str("b"), str("Zeta")));
        QCOMPARE(presets.Names(), (QStringList{str("A"), str("c"), str("Zeta")}));
        // The rename keeps the preset's header names and mapping under the new name.
        QCOMPARE(presets.NameForHeader({str("B")}), str("Zeta"));
        QCOMPARE(describe(*presets.Mapping(str("Zeta"))), describe(fullMapping()));

        // "a" differs from the existing "A" only in letter case, so the rename is refused.
        QVERIFY2(!presets.Rename(str("Zeta"), str("a")), "a name another preset has");
        // The old name is looked up regardless of case, and changing only the case of a preset's
        // own name is allowed.
        QVERIFY(presets.Rename(str("zeta"), str("ZETA")));
        QCOMPARE(presets.Names(), (QStringList{str("A"), str("c"), str("ZETA")}));

        presets.Delete(str("c"));
        QCOMPARE(presets.Names(), (QStringList{str("A"), str("ZETA")}));
        QVERIFY(!presets.Mapping(str("c")));
        // Deleting removes the header names too, so the old header finds nothing.
        QCOMPARE(presets.NameForHeader({str("C")}), QString());

        // A fresh store on the same file shows that the rename and the delete reached the file.
        SettingsStore again(m_ini);
        QCOMPARE(ImportPresets(again).Names(), (QStringList{str("A"), str("ZETA")}));
    }

    void savingUnderATakenNameReplacesThatPreset() {
        SettingsStore settings(m_ini);
        ImportPresets presets(settings);
        presets.Save(str("Bank"), fullMapping(), {str("Old")});
        CsvMapping other;
        other.dateColumn = 0;
        other.amountColumn = 1;
        // "BANK" is the same name as "Bank" apart from case, so it replaces that preset. The new
        // spelling is kept and the old header no longer leads to it.
        presets.Save(str("BANK"), other, {str("New")});
        QCOMPARE(presets.Names(), QStringList{str("BANK")});
        QCOMPARE(presets.NameForHeader({str("Old")}), QString());
        // `CsvMapText` lists only the columns that are set: zero-based 0 and 1 appear as 1 and 2.
        QCOMPARE(CsvMapText(*presets.Mapping(str("bank"))), str("date=1,amount=2"));
    }

    void namesThatCannotBeAPresets_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a plain name") << str("Sparkasse Giro") << true;
        QTest::newRow("letters of any script") << str("Crédit Agricole – €") << true;
        // An empty name is refused.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks only") << str("  ") << false;
        QTest::newRow("a blank at the end") << str("Bank ") << false;
        QTest::newRow("a backslash, which would make a deeper section") << str("a\\b") << false;
        QTest::newRow("a bracket, which would end the section's name") << str("a]b") << false;
        QTest::newRow("a line break") << str("a\nb") << false;
    }
    void namesThatCannotBeAPresets() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // `NameProblem` returns an empty text for an acceptable name and a non-empty one
        // otherwise, so only emptiness is compared.
        QCOMPARE(ImportPresets::NameProblem(name).isEmpty(), accepted);
    }
};

QTEST_GUILESS_MAIN(TestImportPresets)
#include "tst_importpresets.moc"
