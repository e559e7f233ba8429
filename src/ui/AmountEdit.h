#pragma once

#include <QLineEdit>

#include <optional>

// An amount box in the user's locale: it shows amounts as "1,234.56" (or "1.234,56") and reads what the user
// typed the same way. Text that is no amount is refused with a visible hint instead of being read as 0; an
// empty box reads as 0.
class AmountEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit AmountEdit(QWidget* parent = nullptr);

    // The typed amount, or nothing (and the hint shows) when the text is no amount.
    std::optional<double> amount();
    void setAmount(double value);

    // The amount of a text in the locale; nothing when it is no amount. Empty text is 0.
    static std::optional<double> ParseAmount(const QString& text, const QLocale& locale);

private:
    void showRefusal(bool refused);
};
