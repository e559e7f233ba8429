#include "widgets/EntryFields.h"

#include "widgets/DateBox.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// A label's shortcut to a text box that has the focus already selects the box's text, as it does coming from
// another field, so that what is typed next replaces it (Alt+D, then a date, also a second time).
class SelectOnShortcut : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            auto* edit = qobject_cast<QLineEdit*>(static_cast<QLabel*>(watched)->buddy());
            if (edit && edit->hasFocus())
                edit->selectAll();
        }
        return false;
    }
};

} // namespace

QRadioButton* CreateTypeButton(const QString& objectName, const QString& caption, int kind, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(objectName);
    button->setProperty("tag", kind);
    return button;
}

int TypeButtonKind(const QRadioButton* button) {
    return button->property("tag").toInt();
}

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
    label->installEventFilter(new SelectOnShortcut(label));
    return label;
}
