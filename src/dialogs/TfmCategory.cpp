/*
 * Runs the category dialog, a fixed-size window laid out by absolute positions. Its radio buttons,
 * name field, colour check box, sample shape and palette squares edit private copies rather than
 * the record. The constructor fills the palette, shows the record, and ties the check box and the
 * palette to the sample. m_sampleFill holds the chosen background and m_sampleOutline keeps the
 * record's outline colour unchanged. "Ok" checks the name and keeps it in m_acceptedName. Only
 * after exec returns Accepted does EditCategoryDialog call StoreCategory to write these back.
 */
#include "dialogs/TfmCategory.h"

#include "model/Colors.h"
#include "support/HelpTopics.h"
#include "support/MessageBox.h"
#include "text/ColorText.h"
#include "widgets/ColorGroup.h"
#include "widgets/RoundedShape.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString MessageCaption = QStringLiteral("Tallyvine");
constexpr quint32 PaletteTag = 0x04000000;
constexpr int PaletteLevels[] = {0x99, 0xCC, 0xFF};

// Drops trailing whitespace only, so a leading space stays part of the name; for example "Food  "
// becomes "Food".
QString trimmedRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// The window colour of a category is the colour lists are drawn on, as in the category markers.
QColor drawnColor(quint32 color, const QPalette& palette) {
    // The Base role, the background of item views, stands in for the window colour; Text is the
    // colour given for foreground.
    const QColor window = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const Rgb rgb =
        ColorToRgb(color, Rgb{window.red(), window.green(), window.blue()}, Rgb{text.red(), text.green(), text.blue()});
    return QColor(rgb.r, rgb.g, rgb.b);
}

// Names, positions and sizes a child at its size hint; callers resize afterwards wherever the
// layout needs a fixed size.
template <class W> W* placed(W* widget, const QString& objectName, int left, int top) {
    widget->setObjectName(objectName);
    widget->move(left, top);
    widget->resize(widget->sizeHint());
    return widget;
}

} // namespace

// Blue varies slowest and red fastest, giving 3 × 3 × 3 = 27 colours; the first is PaletteTag |
// 0x999999 = 0x04999999 and the last 0x04FFFFFF.
QVector<quint32> TfmCategory::PaletteColors() {
    QVector<quint32> colors;
    for (int blue : PaletteLevels) {
        for (int green : PaletteLevels) {
            for (int red : PaletteLevels)
                colors.append(PaletteTag | quint32(blue) << 16 | quint32(green) << 8 | quint32(red));
        }
    }
    return colors;
}

TfmCategory::TfmCategory(const TCategory& category, const TUniStringList<TCategory>& names, QWidget* parent)
    : QDialog(parent)
    , m_names(names) {
    SetHelpTopic(this, QStringLiteral("categories.html#dialog"));
    setObjectName(QStringLiteral("fmCategory"));
    setWindowTitle(QStringLiteral("Category"));
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    setFixedSize(317, 183);

    // Positions are in pixels of the 317 × 183 window and assume the 11-pixel font set above.
    rbOutFlow = placed(new QRadioButton(QStringLiteral("&Expense"), this), QStringLiteral("rbOutFlow"), 68, 14);
    rbInFlow = placed(new QRadioButton(QStringLiteral("&Income"), this), QStringLiteral("rbInFlow"), 139, 14);
    auto* Label1 = placed(new QLabel(QStringLiteral("Name:"), this), QStringLiteral("Label1"), 31, 40);
    edName = placed(new QLineEdit(this), QStringLiteral("edName"), 68, 37);
    edName->resize(229, edName->sizeHint().height());
    Label1->setBuddy(edName);
    placed(new QLabel(QStringLiteral("Color:"), this), QStringLiteral("Label2"), 33, 64);
    CheckBox1 = placed(new QCheckBox(this), QStringLiteral("CheckBox1"), 68, 64);
    Shape1 = placed(new RoundedShape(this), QStringLiteral("Shape1"), 92, 64);
    Shape1->resize(33, 21);
    ColorGroup1 = placed(new ColorGroup(9, 10, this), QStringLiteral("ColorGroup"), 131, 64);
    ColorGroup1->resize(162, 57);
    btOk = placed(new QPushButton(QStringLiteral("Ok"), this), QStringLiteral("btOk"), 131, 142);
    btOk->resize(75, 25);
    btOk->setDefault(true);
    btCancel = placed(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("btCancel"), 222, 142);
    btCancel->resize(75, 25);

    // The palette must be filled before the record is shown, because the constructor looks the
    // record's colour up among the squares.
    FormCreate();
    connect(CheckBox1, &QCheckBox::clicked, this, &TfmCategory::CheckBox1Click);
    connect(ColorGroup1, &ColorGroup::selectionChanged, this, &TfmCategory::ColorGroupChange);
    connect(btOk, &QPushButton::clicked, this, &TfmCategory::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A refund (3) is kept under an expense category, so it opens as one.
    (category.typeId == 1 || category.typeId == 3 ? rbOutFlow : rbInFlow)->setChecked(true);
    // An existing category keeps its type: its transactions, schedules and totals were entered under it.
    if (category.catid > 0) {
        for (QRadioButton* type : {rbOutFlow, rbInFlow}) {
            type->setEnabled(false);
            type->setToolTip(QStringLiteral("A category keeps its type. To count its transactions the other way, "
                                            "create a category of the other type and move them with Set Category."));
        }
    }
    m_openingName = trimmedRight(category.name);
    edName->setText(category.name);
    m_sampleOutline = category.color;
    setSample(category.backcolor);
    // clWindow as background means "no colour": the box stays unchecked and the sample shows the
    // window colour.
    if (category.backcolor != clWindow) {
        CheckBox1->setChecked(true);
        // setChecked does not emit clicked, so the handler is called directly to bring the sample
        // and the selection in line with the box.
        CheckBox1Click();
        // A colour from outside the palette leaves the last square selected while the sample shows it.
        if (const int square = ColorGroup1->indexOf(category.backcolor); square >= 0)
            ColorGroup1->setSelectedIndex(square);
        // Set again so the sample shows the record's own colour, whatever CheckBox1Click or the
        // selection left in it.
        setSample(category.backcolor);
    }
}

void TfmCategory::FormCreate() {
    for (quint32 color : PaletteColors())
        ColorGroup1->addColor(color);
}

void TfmCategory::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done after the base class has shown the window, so the name field holds the focus when the
    // dialog opens.
    edName->setFocus(Qt::OtherFocusReason);
}

void TfmCategory::setSample(quint32 fill) {
    m_sampleFill = fill;
    QPalette outline = Shape1->palette();
    outline.setColor(QPalette::WindowText, drawnColor(m_sampleOutline, palette()));
    Shape1->setPalette(outline);
    Shape1->setBrushColor(drawnColor(fill, palette()));
}

void TfmCategory::CheckBox1Click() {
    // Unchecking stores clWindow as the fill. Checking with no square chosen picks the last square
    // instead of setting the sample here. Otherwise the selected square's colour is shown.
    if (!CheckBox1->isChecked())
        setSample(clWindow);
    else if (ColorGroup1->selectedIndex() < 0)
        ColorGroup1->setSelectedIndex(ColorGroup1->colorCount() - 1);
    else
        setSample(ColorGroup1->color(ColorGroup1->selectedIndex()));
}

void TfmCategory::ColorGroupChange() {
    const int index = ColorGroup1->selectedIndex();
    // No square selected: the sample and the box are left as they are.
    if (index < 0)
        return;
    setSample(ColorGroup1->color(index));
    // Choosing a square implies wanting a colour, so the box is ticked to match.
    CheckBox1->setChecked(true);
}

void TfmCategory::btOkClick() {
    const QString name = trimmedRight(edName->text());
    if (name.isEmpty()) {
        ShowMessageBox(QStringLiteral("Category name should not be empty;"), MessageCaption);
        return;
    }
    // Keeping the category's own opening name is not a clash. For example, opening "Food" and
    // entering "Food " trims back to "Food" and passes.
    if (name != m_openingName && m_names.IndexOf(name) >= 0) {
        ShowMessageBox(QStringLiteral("Category \"") + name +
                           QStringLiteral("\" already exist. Please use existing category or enter new one."),
                       MessageCaption);
        // The dialog stays open with the name field focused so the user can correct it.
        edName->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_acceptedName = name;
    accept();
}

void TfmCategory::StoreCategory(TCategory& category) const {
    category.name = m_acceptedName;
    // Only 1 or 2 is written back; a refund (3) opened as an expense is stored as 1.
    category.typeId = rbOutFlow->isChecked() ? 1 : 2;
    // The sample's fill and outline are what setSample last recorded, not what the widgets report.
    category.backcolor = m_sampleFill;
    category.color = m_sampleOutline;
}

bool EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& names, QWidget* parent) {
    TfmCategory dialog(category, names, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreCategory(category);
    return true;
}
