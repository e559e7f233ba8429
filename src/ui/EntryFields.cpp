/*
 * Builds the entry dialog's fields: type radio buttons that carry their kind in a "tag" property,
 * the date box, and right-aligned labels tied to a buddy widget.
 */
#include "ui/EntryFields.h"

#include "ui/DateBox.h"

#include <QLabel>
#include <QRadioButton>

QRadioButton* CreateTypeButton(const QString& objectName, const QString& caption, int kind, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(objectName);
    button->setProperty("tag", kind);
    return button;
}

int TypeButtonKind(const QRadioButton* button) {
    return button->property("tag").toInt();
}

// Income wins when both buttons report checked; with neither checked, the entry is an expense (1).
int EntryTypeOf(const QRadioButton* rbInFlow, const QRadioButton* rbRefund) {
    if (rbInFlow->isChecked())
        return 2;
    if (rbRefund->isChecked())
        return 3;
    return 1;
}

DateBox* CreateDateBox(QWidget* parent) {
    auto* box = new DateBox(parent);
    box->setObjectName(QStringLiteral("edDate"));
    return box;
}

QLabel* CreateFieldLabel(const QString& objectName, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}
