/*
 * A right-aligned line edit that reads its text as a number in the widget's locale. When the text
 * is refused, the box gets a tinted background and a tooltip hint, and it keeps focus with its
 * text selected. Any edit by the user clears the mark until the next read.
 */
#include "ui/AmountEdit.h"

#include "ui/RefusedText.h"

#include <QLocale>

#include <cmath>

AmountEdit::AmountEdit(QWidget* parent)
    : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, [this] { showRefusal(false); });
}

std::optional<double> AmountEdit::ParseAmount(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    // A parsed value that is infinite or NaN is refused too, so only finite amounts leave the box.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> AmountEdit::amount() {
    const std::optional<double> value = ParseAmount(text(), locale());
    showRefusal(!value);
    return value;
}

void AmountEdit::setAmount(double value) {
    setText(locale().toString(value, 'f', 2));
    showRefusal(false);
}

void AmountEdit::showRefusal(bool refused) {
    m_refused = refused;
    if (!refused) {
        ClearRefused(*this);
        return;
    }
    MarkRefused(
        *this,
        QStringLiteral("This is not an amount. Type a number such as %1.").arg(locale().toString(1234.56, 'f', 2)));
    setFocus();
    selectAll();
}
