/*
 * Asks which reading of an ambiguous statement's dates is right and returns that order, or nothing
 * on cancel. It reparses the example date both ways, and when both readings give real dates it
 * shows them in long form before the yes/no question.
 */
#include "dialogs/DayMonthQuestion.h"

#include "import/QifDates.h"
#include "support/MessageBox.h"

#include <QFileInfo>
#include <QLocale>

std::optional<DayMonthOrder> AskDayMonthOrder(const AmbiguousDayMonthOrder& ambiguous, const QString& fileName) {
    const QifDate example = ReadQifDate(ambiguous.example.toUtf8());
    const QString format = QStringLiteral("d MMMM yyyy");
    const QLocale locale;
    QString text =
        QStringLiteral("The dates of \"%1\" can be read day first or month first.").arg(QFileInfo(fileName).fileName());
    const QDate dayFirst = example.in(DayMonthOrder::DayFirst);
    const QDate monthFirst = example.in(DayMonthOrder::MonthFirst);
    // If either reading is not a real date, the sentence naming the example is left out and only
    // the question remains.
    if (dayFirst.isValid() && monthFirst.isValid())
        text += QStringLiteral(" \"%1\" on line %2 is %3 when the day comes first, %4 when the month comes first.")
                    .arg(ambiguous.example)
                    .arg(ambiguous.line)
                    .arg(locale.toString(dayFirst, format), locale.toString(monthFirst, format));
    text += QStringLiteral("\n\nDoes the day come first (31/12/2024)? Yes: day first. No: month first (12/31/2024).");
    switch (ShowMessageBox(text, QStringLiteral("Import Transactions"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question)) {
    case QMessageBox::Yes:
        return DayMonthOrder::DayFirst;
    case QMessageBox::No:
        return DayMonthOrder::MonthFirst;
    default:
        return std::nullopt;
    }
}
