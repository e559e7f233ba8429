/*
 * Tests the CSV mapping dialog through its widgets, which are found by object name. Each test
 * builds the dialog from a bank statement fixture and a settings store in a fresh temporary
 * directory. It then changes combo boxes, line edits or keys and checks the preview grid, the
 * problem labels and whether OK is enabled. Presets are saved, renamed and deleted through queued
 * answers to the input and message dialogs. The last test runs the import window, which opens a
 * file dialog and then the mapping dialog before it lists and writes the transactions.
 */
#include "BudgetFixture.h"
#include "FindChild.h"
#include "MessageAnswers.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include "data/Tdm.h"
#include "dialogs/TfmCsvMapping.h"
#include "dialogs/TfmImportTransactions.h"
#include "settings/ImportPresets.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Decodes the literal as UTF-8, so expected texts with umlauts such as "März" or "Empfänger"
// compare equal to the dialog's strings.
QString str(const char* text) {
    return QString::fromUtf8(text);
}

// QFINDTESTDATA resolves the statements folder relative to the test. qFatal ends the whole run
// when a fixture is missing, because no test can go on without its file.
QByteArray fixture(const char* name) {
    QFile file(QFINDTESTDATA(QStringLiteral("../core/data/statements/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", name);
    return file.readAll();
}

// The preview's rows as "line|date|in|out|notes|id|account|why".
QStringList preview(TfmCsvMapping& window) {
    auto* grid = child<QTableWidget>(&window, str("grPreview"));
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << grid->item(row, column)->text();
        rows << cells.join(u'|');
    }
    return rows;
}

// Returns an empty string while the box has no current item, as cbDateOrder does for an ambiguous
// date column.
QString current(TfmCsvMapping& window, const char* box) {
    return child<QComboBox>(&window, QLatin1String(box))->currentText();
}

// Chooses the item of the box that starts with text.
void choose(TfmCsvMapping& window, const char* box, const QString& text) {
    auto* combo = child<QComboBox>(&window, QLatin1String(box));
    // Prefix matching lets a test name an item without the sample value the dialog appends. For
    // example, "5: Saldo" finds "5: Saldo (…)". A failed QVERIFY2 here returns only from this
    // helper.
    const int index = combo->findText(text, Qt::MatchStartsWith);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// Answers the next text question with the text.
void answerText(const QString& text) {
    // Callers queue this before the click that opens the question. The text is captured by value
    // because the dialog appears only after this function has returned.
    actOnModal<QInputDialog>([text](QInputDialog* dialog) {
        dialog->setTextValue(text);
        dialog->accept();
    });
}

// These are the expected rows for giro-march.csv under the guessed mapping. German "-12,50"
// becomes 12.50 in the out column, and a positive amount goes to the in column with comma
// thousands. Dates print as month/day/year, and two columns are joined by ": " into the notes.
const QString March1 = str("5|3/1/2024||12.50|REWE Markt: Kartenzahlung|||");
const QString March15 = str("6|3/15/2024|2,500.00||ACME GmbH: Gehalt März Personalnr. 4711|||");
const QString March28 = str("8|3/28/2024||80.00|Stadtwerke: Strom|||");

} // namespace

class TestCsvMapping : public QObject {
    Q_OBJECT

private:
    // Declared before m_settings, so when the test object is destroyed the store goes first and
    // then the directory that holds its ini file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;

private Q_SLOTS:
    // Runs once before all tests. init runs before each test function and each data row.
    void initTestCase() { TestSupport::pinEnvironment(); }
    // Every test starts with an empty settings file, so presets saved in one test never reach
    // another. Windows created inside one test share this store.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<SettingsStore>(m_dir->filePath(str("tallyvine.ini")));
    }

    // The dialog guesses the whole mapping from the file: semicolons, three skipped rows before a
    // header, day-month-year dates and one signed amount with comma decimals. Column items read
    // "number: header (first value)".
    void opensOnWhatTheFileSuggests() {
        const QByteArray file = fixture("giro-march.csv");
        TfmCsvMapping window(file, str("giro-march.csv"), *m_settings);
        QCOMPARE(current(window, "cbPreset"), str("(none)"));
        QCOMPARE(current(window, "cbEncoding"), str("UTF-8"));
        QCOMPARE(current(window, "cbDelimiter"), str("Semicolon"));
        QCOMPARE(child<QSpinBox>(&window, str("edSkipRows"))->value(), 3);
        QVERIFY(child<QCheckBox>(&window, str("ckHeader"))->isChecked());
        QCOMPARE(current(window, "cbDateColumn"), str("1: Buchungstag (01.03.2024)"));
        QCOMPARE(current(window, "cbDateOrder"), str("day-month-year"));
        QCOMPARE(current(window, "cbAmountKind"), str("One signed amount"));
        QCOMPARE(current(window, "cbAmountColumn"), str("4: Betrag (-12,50)"));
        QCOMPARE(current(window, "cbNumbers"), str("1.234,56"));
        QCOMPARE(preview(window), (QStringList{March1, March15, March28}));
        QVERIFY(child<QPushButton>(&window, str("btOK"))->isEnabled());
    }

    // "03/04/2024" is valid in both orders, so no date form is chosen and OK stays disabled with
    // an empty preview. Choosing month-day-year clears the hint and fills the preview with the
    // 3/4/2024 rows.
    void anAmbiguousDateColumnAsksForItsForm() {
        const QByteArray file = fixture("card-ambiguous.csv");
        TfmCsvMapping window(file, str("card-ambiguous.csv"), *m_settings);
        QCOMPARE(current(window, "cbDateOrder"), QString());
        auto* hint = child<QLabel>(&window, str("laDateOrder"));
        QCOMPARE(hint->text(),
                 str("The dates (as \"03/04/2024\") read as day-month-year or month-day-year: choose their form."));
        QVERIFY(!child<QPushButton>(&window, str("btOK"))->isEnabled());
        QCOMPARE(child<QLabel>(&window, str("laProblem"))->text(), str("Choose the form of the dates."));
        QCOMPARE(preview(window), QStringList());

        choose(window, "cbDateOrder", str("month-day-year"));
        QVERIFY(child<QPushButton>(&window, str("btOK"))->isEnabled());
        QCOMPARE(hint->text(), QString());
        QCOMPARE(current(window, "cbAmountKind"), str("In and out columns"));
        QCOMPARE(preview(window),
                 (QStringList{str("2|3/4/2024||4.20|CORNER SHOP|||"), str("3|3/4/2024|1.00||REFUND|||")}));
    }

    // Each row picks one item in one box and gives the expected first preview row. An empty
    // firstRow stands for an empty preview and a disabled OK. Under month-day-year, "01.03.2024"
    // reads as January 3, shown as "1/3/2024". With point decimals, "-12,50" stays in its row with
    // empty amounts and a reason in the last field.
    void eachChangeShowsInThePreview_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("an id column") << str("cbIdColumn") << str("5: Saldo")
                                      << str("5|3/1/2024||12.50|REWE Markt: Kartenzahlung|1.487,50||");
        QTest::newRow("an account column") << str("cbAccountColumn") << str("2: Empfänger")
                                           << str("5|3/1/2024||12.50|REWE Markt: Kartenzahlung||REWE Markt|");
        QTest::newRow("the other order of the dates: the 15th is no month")
            << str("cbDateOrder") << str("month-day-year") << str("5|1/3/2024||12.50|REWE Markt: Kartenzahlung|||");
        QTest::newRow("decimal points: \"-12,50\" cannot be read")
            << str("cbNumbers") << str("1234.56")
            << str("5|3/1/2024|||REWE Markt: Kartenzahlung|||unreadable amount \"-12,50\"");
        QTest::newRow("no date column") << str("cbDateColumn") << str("(none)") << QString();
    }
    // rows.value(0) gives an empty string when the preview has no rows. This lets the "(none)" row
    // match, and OK must be enabled exactly when a first row exists.
    void eachChangeShowsInThePreview() {
        QFETCH(QString, box);
        QFETCH(QString, choice);
        QFETCH(QString, firstRow);
        const QByteArray file = fixture("giro-march.csv");
        TfmCsvMapping window(file, str("giro-march.csv"), *m_settings);
        choose(window, box.toLatin1().constData(), choice);
        const QStringList rows = preview(window);
        QCOMPARE(rows.value(0), firstRow);
        QCOMPARE(child<QPushButton>(&window, str("btOK"))->isEnabled(), !firstRow.isEmpty());
    }

    // Unchecking list item 1 drops the "REWE Markt" part of the notes. The account text fills the
    // account field of each row and also reaches mapping().account.
    void notesAndAccountComeFromTheirControls() {
        const QByteArray file = fixture("giro-march.csv");
        TfmCsvMapping window(file, str("giro-march.csv"), *m_settings);
        child<QListWidget>(&window, str("lvNotes"))->item(1)->setCheckState(Qt::Unchecked);
        child<QLineEdit>(&window, str("edAccount"))->setText(str("Giro"));
        QCOMPARE(preview(window).value(0), str("5|3/1/2024||12.50|Kartenzahlung||Giro|"));
        QCOMPARE(window.mapping().account, str("Giro"));
    }

    // Another delimiter splits the lines anew, so the column choices fall back to "(none)" and the
    // preview empties. Going back to semicolons brings the guessed mapping and the three March
    // rows back.
    void anotherDelimiterStartsTheColumnsAgain() {
        const QByteArray file = fixture("giro-march.csv");
        TfmCsvMapping window(file, str("giro-march.csv"), *m_settings);
        choose(window, "cbDelimiter", str("Comma"));
        QCOMPARE(current(window, "cbDateColumn"), str("(none)"));
        QCOMPARE(preview(window), QStringList());
        QVERIFY(!child<QPushButton>(&window, str("btOK"))->isEnabled());
        choose(window, "cbDelimiter", str("Semicolon"));
        QCOMPARE(preview(window), (QStringList{March1, March15, March28}));
    }

    // The inner block destroys the March window before the April one opens. The preset is stored
    // in the shared settings for files with these header columns, so April's file selects it by
    // itself, with the account "Giro".
    void aSavedPresetIsChosenByItselfForNextMonthsFile() {
        {
            const QByteArray march = fixture("giro-march.csv");
            TfmCsvMapping window(march, str("giro-march.csv"), *m_settings);
            child<QLineEdit>(&window, str("edAccount"))->setText(str("Giro"));
            // The save button asks for the preset's name through an input dialog, so the answer is
            // queued before the click.
            answerText(str("Sparkasse"));
            QTest::mouseClick(child<QPushButton>(&window, str("btSavePreset")), Qt::LeftButton);
            QCOMPARE(current(window, "cbPreset"), str("Sparkasse"));
            QCOMPARE(child<QLabel>(&window, str("laPresetNote"))->text(),
                     str("Saved as \"Sparkasse\": files with these columns choose it by themselves."));
        }
        const QByteArray april = fixture("giro-april.csv");
        TfmCsvMapping window(april, str("giro-april.csv"), *m_settings);
        QCOMPARE(current(window, "cbPreset"), str("Sparkasse"));
        QCOMPARE(child<QLabel>(&window, str("laPresetNote"))->text(),
                 str("The preset \"Sparkasse\" is chosen by itself: it was saved for files with these columns."));
        QCOMPARE(preview(window), (QStringList{str("5|4/2/2024||700.00|Hausverwaltung: Miete April||Giro|"),
                                               str("6|4/15/2024|2,500.00||ACME GmbH: Gehalt April||Giro|")}));
        QCOMPARE(window.presetName(), str("Sparkasse"));
    }

    // Rename and delete stay disabled until a preset is chosen. A name holding a backslash is
    // refused with a message and leaves the stored names unchanged. Deleting asks Yes/No, and
    // after a Yes the window returns to "(none)" and the file's own guess.
    void presetsAreRenamedAndDeleted() {
        const QByteArray file = fixture("giro-march.csv");
        TfmCsvMapping window(file, str("giro-march.csv"), *m_settings);
        auto* rename = child<QPushButton>(&window, str("btRenamePreset"));
        auto* remove = child<QPushButton>(&window, str("btDeletePreset"));
        QVERIFY(!rename->isEnabled());
        QVERIFY(!remove->isEnabled());
        answerText(str("Giro"));
        QTest::mouseClick(child<QPushButton>(&window, str("btSavePreset")), Qt::LeftButton);
        QVERIFY(rename->isEnabled());

        answerText(str("Sparkasse Giro"));
        QTest::mouseClick(rename, Qt::LeftButton);
        QCOMPARE(current(window, "cbPreset"), str("Sparkasse Giro"));
        QCOMPARE(child<QLabel>(&window, str("laPresetNote"))->text(), str("Renamed to \"Sparkasse Giro\"."));
        QCOMPARE(ImportPresets(*m_settings).Names(), QStringList{str("Sparkasse Giro")});

        // Collects the texts of shown message boxes in shown and replies with answer, as the
        // checks below use it.
        MessageAnswers answers;
        answerText(str("Bad\\Name"));
        QTest::mouseClick(rename, Qt::LeftButton);
        QCOMPARE(answers.shown, QStringList{str("A preset's name cannot hold \"\\\", \"[\", \"]\" or a line break.")});
        QCOMPARE(ImportPresets(*m_settings).Names(), QStringList{str("Sparkasse Giro")});

        // A No to the delete question keeps the preset, which the next comparison confirms.
        answers.answer = QMessageBox::No;
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(ImportPresets(*m_settings).Names(), QStringList{str("Sparkasse Giro")});
        answers.answer = QMessageBox::Yes;
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(answers.shown.last(), str("Delete the preset \"Sparkasse Giro\"?"));
        QCOMPARE(ImportPresets(*m_settings).Names(), QStringList());
        QCOMPARE(current(window, "cbPreset"), str("(none)"));
        QVERIFY(!remove->isEnabled());
        QCOMPARE(preview(window), (QStringList{March1, March15, March28}));
    }

    // "other" finds the stored "Other", so names are matched regardless of case and saving asks
    // first. Answering No keeps "Other" bound to the header {"X"}.
    void savingOverAnotherPresetAsksFirst() {
        ImportPresets(*m_settings).Save(str("Other"), CsvMapping(), {str("X")});
        const QByteArray file = fixture("giro-march.csv");
        TfmCsvMapping window(file, str("giro-march.csv"), *m_settings);
        MessageAnswers answers;
        answers.answer = QMessageBox::No;
        answerText(str("other"));
        QTest::mouseClick(child<QPushButton>(&window, str("btSavePreset")), Qt::LeftButton);
        QCOMPARE(answers.shown, QStringList{str("Replace the preset \"other\"?")});
        QCOMPARE(ImportPresets(*m_settings).NameForHeader({str("X")}), str("Other"));
    }

    // Each row gives the amount kind to set first, because the debit/credit and in/out boxes take
    // part only under their own kind. It then gives the Alt letter and the object name that should
    // get focus.
    void eachControlIsReachedByItsMnemonic_data() {
        QTest::addColumn<QString>("amountKind");
        QTest::addColumn<char>("letter");
        QTest::addColumn<QString>("control");
        const QString signedAmount = str("One signed amount");
        const QString inOut = str("In and out columns");
        const QString debitCredit = str("Amount and debit/credit column");
        const auto add = [](const QString& kind, char letter, const char* control) {
            QTest::addRow("Alt+%c reaches %s", letter, control) << kind << letter << QString::fromLatin1(control);
        };
        add(signedAmount, 'P', "cbPreset");
        add(signedAmount, 'E', "cbEncoding");
        add(signedAmount, 'L', "cbDelimiter");
        add(signedAmount, 'K', "edSkipRows");
        add(signedAmount, 'W', "ckHeader");
        add(signedAmount, 'T', "cbDateColumn");
        add(signedAmount, 'F', "cbDateOrder");
        add(signedAmount, 'A', "cbAmountKind");
        add(signedAmount, 'O', "cbAmountColumn");
        add(debitCredit, 'B', "cbDebitCreditColumn");
        add(inOut, 'N', "cbInColumn");
        add(inOut, 'U', "cbOutColumn");
        add(signedAmount, 'H', "cbNumbers");
        add(signedAmount, 'I', "cbIdColumn");
        add(signedAmount, 'C', "cbAccountColumn");
        add(signedAmount, 'G', "edAccount");
        add(signedAmount, 'X', "lvNotes");
        add(signedAmount, 'V', "grPreview");
    }
    void eachControlIsReachedByItsMnemonic() {
        QFETCH(QString, amountKind);
        QFETCH(char, letter);
        QFETCH(QString, control);
        const QByteArray file = fixture("giro-march.csv");
        TfmCsvMapping window(file, str("giro-march.csv"), *m_settings);
        choose(window, "cbAmountKind", amountKind);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Qt's letter keys are consecutive like ASCII. For example, 'P' - 'A' = 15, and Qt::Key_A
        // + 15 is Qt::Key_P.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), control);
    }

    // Reads the letter after '&' in each buddy label and button of the window's own controls and
    // fails when a letter is used twice. It then requires each Tab-reachable control to have been
    // labelled this way.
    void everyMnemonicLetterIsItsOwn() {
        const QByteArray file = fixture("giro-march.csv");
        TfmCsvMapping window(file, str("giro-march.csv"), *m_settings);
        QMap<QChar, QString> letters;
        const auto take = [&letters](const QString& text, const QString& owner) {
            const qsizetype at = text.indexOf(u'&');
            // The check at + 1 < size makes sure a letter follows the '&' before it is read.
            QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(owner + str(" has no mnemonic: ") + text));
            const QChar letter = text[at + 1].toUpper();
            QVERIFY2(!letters.contains(letter),
                     qPrintable(str("Alt+%1 is both %2 and %3").arg(letter).arg(letters.value(letter), owner)));
            letters.insert(letter, owner);
        };
        // The window's own controls, named by their kind: cbDelimiter, edAccount, btOK...
        const QRegularExpression controlName(str("^(cb|ed|ck|lv|gr|bt)[A-Z]"));
        QSet<const QWidget*> labelled;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (label->buddy() && controlName.match(label->buddy()->objectName()).hasMatch()) {
                take(label->text(), label->buddy()->objectName());
                labelled << label->buddy();
            }
        }
        // A button carries its own mnemonic, so it counts as labelled by itself.
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            // Esc cancels.
            if (controlName.match(button->objectName()).hasMatch() &&
                button->objectName() != QLatin1String("btCancel")) {
                take(button->text(), button->objectName());
                labelled << button;
            }
        }
        for (const QWidget* widget : window.findChildren<QWidget*>()) {
            // Only widgets that take focus by Tab must be labelled.
            const bool control = widget->focusPolicy() & Qt::TabFocus &&
                                 controlName.match(widget->objectName()).hasMatch() &&
                                 widget->objectName() != QLatin1String("btCancel");
            QVERIFY2(!control || labelled.contains(widget), qPrintable(widget->objectName() + str(" has no label")));
        }
    }

    // Starting on cbPreset, 17 Tab presses visit 18 widgets. Rename and delete are left out with
    // no preset chosen, and so are the in/out and debit/credit boxes under a signed amount.
    void tabFollowsTheLayout() {
        const QByteArray file = fixture("giro-march.csv");
        TfmCsvMapping window(file, str("giro-march.csv"), *m_settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        child<QComboBox>(&window, str("cbPreset"))->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 17; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        // No preset is chosen yet, the amount is one signed column, and no debit/credit column counts.
        QCOMPARE(visited, (QStringList{str("cbPreset"), str("btSavePreset"), str("cbEncoding"), str("cbDelimiter"),
                                       str("edSkipRows"), str("ckHeader"), str("cbDateColumn"), str("cbDateOrder"),
                                       str("cbAmountKind"), str("cbAmountColumn"), str("cbNumbers"), str("cbIdColumn"),
                                       str("cbAccountColumn"), str("edAccount"), str("lvNotes"), str("grPreview"),
                                       str("btOK"), str("btCancel")}));
    }

    // Alt+F puts focus on cbDateOrder while no item is current. The first Down selects
    // day-month-year, the next one month-day-year, and this enables OK.
    void theKeyboardAloneChoosesAnAmbiguousDateForm() {
        const QByteArray file = fixture("card-ambiguous.csv");
        TfmCsvMapping window(file, str("card-ambiguous.csv"), *m_settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(current(window, "cbDateOrder"), str("day-month-year"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(current(window, "cbDateOrder"), str("month-day-year"));
        QVERIFY(child<QPushButton>(&window, str("btOK"))->isEnabled());
        // dateOrder is a std::optional, and it holds a value only once a form has been chosen.
        QCOMPARE(window.mapping().dateOrder, std::optional<CsvDateOrder>(CsvDateOrder::MonthDayYear));
    }

    // Enter accepts from the column boxes, the account box and the notes list, but on a focused
    // Cancel button it rejects. Esc rejects from anywhere.
    void enterReadsAndEscCancels_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter in a column box reads")
            << int(Qt::Key_Return) << str("cbDateColumn") << int(QDialog::Accepted);
        QTest::newRow("Enter in the account box reads")
            << int(Qt::Key_Enter) << str("edAccount") << int(QDialog::Accepted);
        QTest::newRow("Enter in the notes list reads")
            << int(Qt::Key_Return) << str("lvNotes") << int(QDialog::Accepted);
        QTest::newRow("Enter on Cancel cancels") << int(Qt::Key_Return) << str("btCancel") << int(QDialog::Rejected);
        QTest::newRow("Esc in the rows box cancels")
            << int(Qt::Key_Escape) << str("edSkipRows") << int(QDialog::Rejected);
        QTest::newRow("Esc in the preview cancels")
            << int(Qt::Key_Escape) << str("grPreview") << int(QDialog::Rejected);
    }
    void enterReadsAndEscCancels() {
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(int, result);
        const QByteArray file = fixture("giro-march.csv");
        TfmCsvMapping window(file, str("giro-march.csv"), *m_settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* widget = child<QWidget>(&window, focus);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key(key));
        // Both accept and reject hide the dialog, so only the result code tells them apart.
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), result);
    }

    void theImportWindowReadsACsvFileThroughTheMappingStep_data() {
        QTest::addColumn<bool>("read");
        QTest::newRow("read with the mapping") << true;
        QTest::newRow("the mapping step cancelled") << false;
    }
    // The fixture is written to a real file because the file dialog selects by path. Both modal
    // handlers are queued before the import window opens. mapped shows that the mapping dialog
    // appeared, and the second wait lasts until no modal dialog is left.
    void theImportWindowReadsACsvFileThroughTheMappingStep() {
        QFETCH(bool, read);
        BudgetFixture budget;
        const QString path = m_dir->filePath(str("giro-march.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fixture("giro-march.csv"));
        file.close();

        bool mapped = false;
        actOnModal<QFileDialog>([path](QFileDialog* dialog) {
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        actOnModal<TfmCsvMapping>([&mapped, read](TfmCsvMapping* window) {
            mapped = true;
            if (read)
                QTest::mouseClick(child<QPushButton>(window, str("btOK")), Qt::LeftButton);
            else
                window->reject();
        });
        TfmImportTransactions window(budget.dm(), std::function<void()>());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitFor([&mapped] { return mapped; }));
        QVERIFY(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
        auto* list = child<QTreeWidget>(&window, str("lvImport"));
        // Reading gives the three March rows, while a cancelled mapping step lists nothing.
        QCOMPARE(list->topLevelItemCount(), read ? 3 : 0);
        if (!read)
            return;
        // Column 5 of the list holds the notes, here the salary row with both joined columns.
        QCOMPARE(list->topLevelItem(1)->text(5), str("ACME GmbH: Gehalt März Personalnr. 4711"));
        const qint64 before = budget.scalar(str("SELECT count(*) FROM transactions"));
        QTest::mouseClick(child<QPushButton>(&window, str("btProceed")), Qt::LeftButton);
        // Proceed adds exactly the three listed rows to the transactions table.
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions")), before + 3);
        // The 80.00 out of March 28 is stored as 800000, which is ten-thousandths of the unit.
        QCOMPARE(budget.scalar(str("SELECT outflow FROM transactions WHERE notes='Stadtwerke: Strom'")), 800000);
    }
};

QTEST_MAIN(TestCsvMapping)
#include "tst_csvmapping.moc"
