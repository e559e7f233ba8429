#pragma once

#include <QString>

class DateBox;
class QLabel;
class QRadioButton;
class QWidget;

// The fields every transaction entry shows (the add panel and the transaction dialog): the three type buttons,
// the date box and the right-aligned labels.

// A type button whose tag is the category kind it shows: Refund shares the expense categories.
QRadioButton* CreateTypeButton(const QString& objectName, const QString& caption, int kind, QWidget* parent);
// The category kind of a type button.
int TypeButtonKind(const QRadioButton* button);
// 2 when Income is checked, else 3 when Refund is checked, else 1.
int EntryTypeOf(const QRadioButton* rbInFlow, const QRadioButton* rbRefund);

// The entry's date box "edDate".
DateBox* CreateDateBox(QWidget* parent);
QLabel* CreateFieldLabel(const QString& objectName, const QString& text, QWidget* buddy, QWidget* parent);
