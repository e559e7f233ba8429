#pragma once

#include <QLineEdit>

#include <optional>

// An amount box in the user's locale: it shows amounts as "1,234.56" (or "1.234,56") and reads what the user
// typed the same way. Text that is no amount, or has more than the currency's two decimals, is refused with a
// visible hint instead of being read otherwise; an empty box reads as 0. An amount set with more decimals (from
// an older file or another program) is shown with all its digits and read back unchanged until the user edits
// the text.
class AmountEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit AmountEdit(QWidget* parent = nullptr);

    // The typed amount, or nothing (and the hint shows) when the text is refused.
    std::optional<double> amount();
    void setAmount(double value);
    // The last reading refused the text; it stays marked until the text changes.
    bool isRefused() const { return m_refused; }

    // The amount of a typed text in the locale; nothing when it is no amount or has more than two decimals.
    // Empty text is 0.
    static std::optional<double> ParseAmount(const QString& text, const QLocale& locale);

private:
    void showRefusal(bool refused);

    bool m_refused = false;
    QString m_shownText;
    double m_shownValue = 0.0;
};
