/*
 * Drives the category edit dialog through its modal run and checks the name rules, the type
 * buttons, the colour palette and the Add new path into the data module. Most tests build a record
 * with category(), queue an action through runDialog and let EditCategoryDialog show the dialog;
 * the action finds widgets by object name and has to close the dialog, by OK or by reject. Other
 * tests construct TfmCategory without showing it, to read its opening state and what StoreCategory
 * writes. cleanup clears the message-box handler after every test function, so a capturing handler
 * never outlives the locals it refers to.
 */
#include "BudgetFixture.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include "app/GuiDialogs.h"
#include "data/Tdm.h"
#include "db/Statement.h"
#include "model/Colors.h"
#include "model/Records.h"
#include "model/UniStringList.h"
#include "support/MessageBox.h"
#include "support/TvApplication.h"
#include "widgets/ColorGroup.h"
#include "widgets/RoundedShape.h"
#include "dialogs/TfmCategory.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

// Looks up a named child of the given type; qFatal stops the whole run when the name is absent, so
// a renamed widget fails loudly instead of leaving a null pointer to dereference.
template <class T> T* child(QWidget* window, const QString& name) {
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("No child %s", qPrintable(name));
    return found;
}

// The text colour is always clWindowText and the back colour defaults to clWindow, which the
// colour tests treat as no colour; catid is left as TCategory sets it by default.
TCategory category(const QString& name, int typeId, quint32 backcolor = clWindow) {
    TCategory result;
    result.name = name;
    result.typeId = typeId;
    result.color = clWindowText;
    result.backcolor = backcolor;
    return result;
}

// Rent (expense) and Salary (income), as the data module lists them.
void fillNames(TUniStringList<TCategory>& names) {
    // Each entry is copied into a new TCategory attached to its name, so the list holds one
    // expense name (type 1) and one income name (type 2) for the duplicate checks.
    for (const TCategory& entry : {category(QStringLiteral("Rent"), 1), category(QStringLiteral("Salary"), 2)})
        names.AddObject(entry.name, new TCategory(entry));
}

// Runs the dialog on the record; act works on the shown dialog and must close it.
bool runDialog(TCategory& record, const TUniStringList<TCategory>& names, std::function<void(TfmCategory*)> act) {
    // The action is queued before EditCategoryDialog is called because that call blocks in the
    // dialog's own loop until the dialog closes.
    actOnModal<TfmCategory>(std::move(act));
    return EditCategoryDialog(record, names);
}

void clickOk(TfmCategory* dialog) {
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btOk")), Qt::LeftButton);
}

} // namespace

// Each private slot is a Qt Test function; each _data slot supplies the rows that QFETCH reads in
// the test of the same name.
class TestCategoryDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    // Resets the handler after every test function, because nameRules installs one that captures a
    // local list by reference.
    void cleanup() { SetMessageBoxHandler({}); }

    void nameRules_data();
    void nameRules();
    void typeFollowsTheRecord_data();
    void typeFollowsTheRecord();
    void theTypeOfAnExistingCategoryIsFixed_data();
    void theTypeOfAnExistingCategoryIsFixed();
    void paletteOrder_data();
    void paletteOrder();
    void colourOfTheRecordIsShown_data();
    void colourOfTheRecordIsShown();
    void tickingTheBoxChoosesWhiteAndUntickingRemovesTheColour();
    void clickingASquareColoursTheSample();
    void addNewCreatesTheCategoryThroughTheDialog();
};

// Columns: the record's opening name, the text typed, the single message expected (empty for none)
// and the name stored when OK is accepted. The duplicate check ignores letter case and type:
// "salary" hits the income Salary while the record is an expense, and "rent" hits Rent even when
// Rent is the record's own opening name; only the exact same text keeps a name.
void TestCategoryDialog::nameRules_data() {
    QTest::addColumn<QString>("openingName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedName");
    // Shared tail of the duplicate message; the typed name goes in front after trailing blanks are
    // cut, so "Rent " gives "Category \"Rent" followed by this text.
    const QString exists = QStringLiteral("\" already exist. Please use existing category or enter new one.");
    QTest::newRow("an empty name is refused")
        << QString() << QStringLiteral("   ") << QStringLiteral("Category name should not be empty;") << QString();
    QTest::newRow("another category's name is refused in any letter case and of either type")
        << QString() << QStringLiteral("salary") << QStringLiteral("Category \"salary") + exists << QString();
    QTest::newRow("the category keeps its own name")
        << QStringLiteral("Rent") << QStringLiteral("Rent") << QString() << QStringLiteral("Rent");
    QTest::newRow("renaming Rent to rent finds Rent itself and is refused")
        << QStringLiteral("Rent") << QStringLiteral("rent") << QStringLiteral("Category \"rent") + exists << QString();
    QTest::newRow("trailing blanks are removed, leading blanks kept")
        << QString() << QStringLiteral("  Books  ") << QString() << QStringLiteral("  Books");
    QTest::newRow("a trailing blank does not make a used name new")
        << QString() << QStringLiteral("Rent ") << QStringLiteral("Category \"Rent") + exists << QString();
}

// A refused name must show exactly one message, leave the dialog open after OK and keep
// record.name at its opening value; an accepted name shows no message, closes the dialog and
// stores the cleaned text.
void TestCategoryDialog::nameRules() {
    QFETCH(QString, openingName);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, storedName);
    TUniStringList<TCategory> names;
    fillNames(names);
    QStringList shown;
    // Records every message text and answers Ok, so no message box waits for a user.
    SetMessageBoxHandler([&](const QString& text, const QString&, QMessageBox::StandardButtons, QMessageBox::Icon) {
        shown << text;
        return QMessageBox::Ok;
    });
    TCategory record = category(openingName, 1);
    bool stillOpenAfterOk = false;
    bool nameFocused = false;
    const bool accepted = runDialog(record, names, [&](TfmCategory* dialog) {
        auto* edName = child<QLineEdit>(dialog, QStringLiteral("edName"));
        // Waits for the name edit to gain focus, which the dialog is expected to give it on
        // opening.
        nameFocused = QTest::qWaitFor([edName] { return edName->hasFocus(); });
        edName->setText(typed);
        clickOk(dialog);
        // Read straight after the click: a refused OK leaves the dialog visible, and it is then
        // rejected here because the action must close it for runDialog to return.
        stillOpenAfterOk = dialog->isVisible();
        if (stillOpenAfterOk)
            dialog->reject();
    });
    QVERIFY(nameFocused);
    QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(stillOpenAfterOk, !message.isEmpty());
    QCOMPARE(accepted, message.isEmpty());
    // On acceptance the record carries the cleaned name; on refusal the dialog must not have
    // touched it.
    QCOMPARE(record.name, message.isEmpty() ? storedName : openingName);
}

// Type ids 1 and 2 map to the Expense and Income buttons; type 3 has no button of its own and
// opens as Expense. The last row opens as an expense and expects income after the other button is
// clicked.
void TestCategoryDialog::typeFollowsTheRecord_data() {
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("stored");
    QTest::newRow("an expense checks Expense") << 1 << "rbOutFlow"
                                               << "rbInFlow" << 1;
    QTest::newRow("an income checks Income") << 2 << "rbInFlow"
                                             << "rbOutFlow" << 2;
    QTest::newRow("a refund opens as an expense") << 3 << "rbOutFlow"
                                                  << "rbInFlow" << 1;
    QTest::newRow("choosing Income stores income") << 1 << "rbOutFlow"
                                                   << "rbInFlow" << 2;
}

void TestCategoryDialog::typeFollowsTheRecord() {
    QFETCH(int, typeId);
    QFETCH(QString, checked);
    QFETCH(QString, other);
    QFETCH(int, stored);
    TUniStringList<TCategory> names;
    TCategory record = category(QString(), typeId);
    bool shownChecked = false;
    const bool accepted = runDialog(record, names, [&](TfmCategory* dialog) {
        shownChecked =
            child<QRadioButton>(dialog, checked)->isChecked() && !child<QRadioButton>(dialog, other)->isChecked();
        // Clicks the other button only when the expected stored type differs from the type the
        // record opens as; typeId 3 opens as 1, so its row stores 1 without a click.
        if (stored != (typeId == 2 ? 2 : 1))
            QTest::mouseClick(child<QRadioButton>(dialog, other), Qt::LeftButton);
        // A name is set so OK passes the empty-name check; names is empty here, so no duplicate
        // can refuse it.
        child<QLineEdit>(dialog, QStringLiteral("edName"))->setText(QStringLiteral("Books"));
        clickOk(dialog);
    });
    QVERIFY(shownChecked);
    QVERIFY(accepted);
    QCOMPARE(record.typeId, stored);
}

// catid 0 marks a new category and 7 an existing one; every row clicks the button of the other
// type, so stored shows whether that click took effect.
void TestCategoryDialog::theTypeOfAnExistingCategoryIsFixed_data() {
    QTest::addColumn<int>("catid");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<int>("stored"); // after clicking the other type
    QTest::newRow("a new expense category may become income") << 0 << 1 << 2;
    QTest::newRow("a new income category may become an expense") << 0 << 2 << 1;
    QTest::newRow("an existing expense category stays an expense") << 7 << 1 << 1;
    QTest::newRow("an existing income category stays income") << 7 << 2 << 2;
}

void TestCategoryDialog::theTypeOfAnExistingCategoryIsFixed() {
    QFETCH(int, catid);
    QFETCH(int, typeId);
    QFETCH(int, stored);
    TUniStringList<TCategory> names;
    TCategory record = category(QStringLiteral("Books"), typeId);
    record.catid = catid;
    bool offered = false;
    QString hint;
    const bool accepted = runDialog(record, names, [&](TfmCategory* dialog) {
        // The button opposite the record's current type.
        auto* other =
            child<QRadioButton>(dialog, typeId == 1 ? QStringLiteral("rbInFlow") : QStringLiteral("rbOutFlow"));
        offered = other->isEnabled();
        hint = other->toolTip();
        // A click on a disabled radio button has no effect, so for an existing category the
        // record's type is expected to survive it.
        QTest::mouseClick(other, Qt::LeftButton);
        clickOk(dialog);
    });
    QVERIFY(accepted);
    // The opposite button must be enabled exactly when the category is new.
    QCOMPARE(offered, catid == 0);
    // A fixed type says why and what to do instead.
    QCOMPARE(hint.contains(QStringLiteral("Set Category")), catid != 0);
    QCOMPARE(record.typeId, stored);
}

// Each row gives a palette index and its packed value, whose low byte is red. The 27 squares take
// every mix of the levels 153, 204 and 255, with index = red level + 3 × green level + 9 × blue
// level; for example 21 = 0 + 3 × 1 + 9 × 2 gives red 153, green 204 and blue 255.
void TestCategoryDialog::paletteOrder_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("color");
    QTest::newRow("the first square is 153, 153, 153") << 0 << quint32(0x04999999);
    QTest::newRow("red changes first") << 1 << quint32(0x049999CC);
    QTest::newRow("then green") << 3 << quint32(0x0499CC99);
    QTest::newRow("the second row has blue 204") << 9 << quint32(0x04CC9999);
    QTest::newRow("pale blue is red 153, green 204, blue 255") << 21 << quint32(0x04FFCC99);
    QTest::newRow("the last square is white") << 26 << quint32(0x04FFFFFF);
}

void TestCategoryDialog::paletteOrder() {
    QFETCH(int, index);
    QFETCH(quint32, color);
    TUniStringList<TCategory> names;
    // The dialog is built but never shown; only its palette widget is read.
    TfmCategory dialog(category(QString(), 1), names);
    const ColorGroup* group = child<ColorGroup>(&dialog, QStringLiteral("ColorGroup"));
    QCOMPARE(group->colorCount(), 27);
    QCOMPARE(group->color(index), color);
}

// clWindow leaves the box unticked, selects no square (-1) and shows the palette's Base colour; a
// palette value selects its own square; any other value selects the last square while the sample
// shows the value itself. With red in the low byte, 0x00123456 shows as (0x56, 0x34, 0x12).
void TestCategoryDialog::colourOfTheRecordIsShown_data() {
    QTest::addColumn<quint32>("backcolor");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("square");
    QTest::addColumn<QColor>("sample");
    QTest::newRow("no colour: the box is off and no square chosen")
        << clWindow << false << -1 << QApplication::palette().color(QPalette::Base);
    QTest::newRow("a palette colour chooses its square") << quint32(0x04FFCC99) << true << 21 << QColor(153, 204, 255);
    QTest::newRow("another colour is shown with the last square chosen")
        << quint32(0x00123456) << true << 26 << QColor(0x56, 0x34, 0x12);
}

void TestCategoryDialog::colourOfTheRecordIsShown() {
    QFETCH(quint32, backcolor);
    QFETCH(bool, ticked);
    QFETCH(int, square);
    QFETCH(QColor, sample);
    TUniStringList<TCategory> names;
    TfmCategory dialog(category(QStringLiteral("Rent"), 1, backcolor), names);
    QCOMPARE(child<QCheckBox>(&dialog, QStringLiteral("CheckBox1"))->isChecked(), ticked);
    QCOMPARE(child<ColorGroup>(&dialog, QStringLiteral("ColorGroup"))->selectedIndex(), square);
    const QColor fill = child<RoundedShape>(&dialog, QStringLiteral("Shape1"))->brushColor();
    QCOMPARE(fill, sample);
    // Saving without a change keeps the colour as it came.
    TCategory stored;
    // StoreCategory writes into a fresh record, so both colour fields come from the dialog's state
    // alone.
    dialog.StoreCategory(stored);
    QCOMPARE(stored.backcolor, backcolor);
    QCOMPARE(stored.color, clWindowText);
}

// Ticks and then unticks within one run, reading the state in between through StoreCategory; after
// OK the record is back at clWindow, so unticking removes the colour rather than keeping white.
void TestCategoryDialog::tickingTheBoxChoosesWhiteAndUntickingRemovesTheColour() {
    TUniStringList<TCategory> names;
    TCategory record = category(QStringLiteral("Rent"), 1);
    // -2 is neither a square nor the -1 of no selection, so a value left unchanged shows that the
    // action never ran.
    int squareAfterTick = -2;
    quint32 colourAfterTick = 0;
    QVERIFY(runDialog(record, names, [&](TfmCategory* dialog) {
        auto* box = child<QCheckBox>(dialog, QStringLiteral("CheckBox1"));
        // Clicks near the left edge, halfway down, instead of at the default centre point.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        squareAfterTick = child<ColorGroup>(dialog, QStringLiteral("ColorGroup"))->selectedIndex();
        TCategory seen;
        dialog->StoreCategory(seen);
        colourAfterTick = seen.backcolor;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        clickOk(dialog);
    }));
    QCOMPARE(squareAfterTick, 26);
    QCOMPARE(colourAfterTick, quint32(0x04FFFFFF));
    QCOMPARE(record.backcolor, clWindow);
}

// Clicking square 21 must also tick the box, and OK stores that square's value while the text
// colour stays clWindowText.
void TestCategoryDialog::clickingASquareColoursTheSample() {
    TUniStringList<TCategory> names;
    TCategory record = category(QStringLiteral("Rent"), 1);
    bool ticked = false;
    QVERIFY(runDialog(record, names, [&](TfmCategory* dialog) {
        auto* group = child<ColorGroup>(dialog, QStringLiteral("ColorGroup"));
        QTest::mouseClick(group, Qt::LeftButton, {}, group->squareRect(21).center());
        ticked = child<QCheckBox>(dialog, QStringLiteral("CheckBox1"))->isChecked();
        clickOk(dialog);
    }));
    QVERIFY(ticked);
    QCOMPARE(record.backcolor, quint32(0x04FFCC99));
    QCOMPARE(record.color, clWindowText);
}

// Reaches the dialog through the data module's CreateCategory: the fixture's dialog hook is
// pointed at a GuiDialogs wired to the same data module, the queued action types Books and picks
// the first square, and the new row is then read back from the categories table.
void TestCategoryDialog::addNewCreatesTheCategoryThroughTheDialog() {
    BudgetFixture budget;
    GuiDialogs gui;
    gui.SetDataModule(&budget.dm());
    // The hook captures gui by reference; both live until the end of this test, after
    // CreateCategory has returned.
    budget.dialogs().editCategory = [&gui](TCategory& record, const TUniStringList<TCategory>& names) {
        return gui.EditCategoryDialog(record, names);
    };
    actOnModal<TfmCategory>([](TfmCategory* dialog) {
        QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("edName")), QStringLiteral("Books"));
        auto* group = child<ColorGroup>(dialog, QStringLiteral("ColorGroup"));
        QTest::mouseClick(group, Qt::LeftButton, {}, group->squareRect(0).center());
        clickOk(dialog);
    });
    Tdm& dm = budget.dm();
    // Argument 1 is the expense type, which is the typeid read back below.
    const int catid = dm.CreateCategory(1);
    QVERIFY(catid > 0);
    QCOMPARE(dm.CategoryName(1, catid), QStringLiteral("Books"));
    QCOMPARE(dm.CategoryIndex(1, catid), 1); // Unknown, Books, Groceries, Rent, Add new...
    Statement row(dm.connection(), QStringLiteral("SELECT typeid, backcolor FROM categories WHERE catid = :id"));
    row.bindInt(QStringLiteral("id"), catid);
    QVERIFY(row.step());
    QCOMPARE(row.integer(QStringLiteral("typeid")), qint64(1));
    // The back colour is stored as text: a $ followed by the same eight hex digits as the value of
    // the first square.
    QCOMPARE(row.text(QStringLiteral("backcolor")), QStringLiteral("$04999999"));
}

// The application object is created before the test object so widgets can be built; qExec then
// runs the private slots in declaration order.
int main(int argc, char* argv[]) {
    TvApplication app(argc, argv);
    TestCategoryDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_categorydialog.moc"
