/*
 * A locale amount box that refuses typed text with more than two decimals, yet keeps a value set
 * from code with up to four decimals. setAmount records the shown text and value. amount() returns
 * that value while the text still matches; otherwise it parses the text and marks a refusal. Any
 * edit clears the mark.
 */
#include "widgets/AmountEdit.h"

#include "model/Money.h"
#include "widgets/RefusedText.h"

#include <QLocale>

#include <cmath>

namespace {

// The currency's decimals: what a typed amount may have.
constexpr int TypedDecimals = 2;

int decimalsOf(const QString& text, const QLocale& locale) {
    // The last decimal point is the one counted, so "1.234,56" in a comma-decimal locale has 2
    // decimals.
    const qsizetype point = text.lastIndexOf(locale.decimalPoint());
    if (point < 0)
        return 0;
    int decimals = 0;
    for (qsizetype i = point + locale.decimalPoint().size(); i < text.size() && text.at(i).isDigit(); ++i)
        ++decimals;
    return decimals;
}

// Two decimals, or as many as the stored ten-thousandths need.
int shownDecimals(double value) {
    const qint64 units = Money::fromDouble(value).units();
    // Units are ten-thousandths. 12.5 is 125000 units, a multiple of 100, so it shows two
    // decimals; 12.345 is 123450 units, ending in 0, so three; 12.3456 keeps four.
    if (units % 100 == 0)
        return TypedDecimals;
    return units % 10 == 0 ? 3 : 4;
}

} // namespace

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
    if (!ok || !std::isfinite(value) || decimalsOf(trimmed, locale) > TypedDecimals)
        return std::nullopt;
    return value;
}

std::optional<double> AmountEdit::amount() {
    // The amount as it was set, with all its decimals, as long as the user left it alone.
    if (!m_shownText.isNull() && text() == m_shownText) {
        showRefusal(false);
        return m_shownValue;
    }
    const std::optional<double> value = ParseAmount(text(), locale());
    showRefusal(!value);
    return value;
}

void AmountEdit::setAmount(double value) {
    m_shownValue = value;
    m_shownText = locale().toString(value, 'f', shownDecimals(value));
    setText(m_shownText);
    showRefusal(false);
}

void AmountEdit::showRefusal(bool refused) {
    m_refused = refused;
    if (!refused) {
        ClearRefused(*this);
        return;
    }
    MarkRefused(*this, QStringLiteral("This is not an amount. Type a number with at most two decimals, such as %1.")
                           .arg(locale().toString(1234.56, 'f', 2)));
    setFocus();
    selectAll();
}
