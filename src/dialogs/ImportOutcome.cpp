/*
 * Turns an import's counts into a message and shows it, offering a jump to the newest added
 * transaction's month when that month differs from the shown one.
 */
#include "dialogs/ImportOutcome.h"

#include "support/MessageBox.h"

#include <QLocale>

QString ImportOutcomeText(const ImportOutcome& outcome) {
    // For added 3, leftOut 2 and leftOutBefore 1 the result is "3 transactions were added. 2
    // entries of the statement were left out (1 imported before)."
    QString text = outcome.added == 0   ? QStringLiteral("No transactions were added.")
                   : outcome.added == 1 ? QStringLiteral("1 transaction was added.")
                                        : QStringLiteral("%1 transactions were added.").arg(outcome.added);
    if (outcome.leftOut == 0)
        return text;
    text += outcome.leftOut == 1 ? QStringLiteral(" 1 entry of the statement was left out")
                                 : QStringLiteral(" %1 entries of the statement were left out").arg(outcome.leftOut);
    if (outcome.leftOutBefore > 0)
        text += QStringLiteral(" (%1 imported before)").arg(outcome.leftOutBefore);
    return text + QLatin1Char('.');
}

bool AskToShowImportedMonth(const ImportOutcome& outcome, const QDate& shownMonth) {
    const QString caption = QStringLiteral("Import Transactions");
    // A null newest means nothing was added, so there is no month to offer and the plain message
    // is shown.
    const bool elsewhere = outcome.newest.isValid() &&
                           (outcome.newest.year() != shownMonth.year() || outcome.newest.month() != shownMonth.month());
    if (!elsewhere) {
        ShowMessageBox(ImportOutcomeText(outcome), caption);
        return false;
    }
    const QString month = QLocale().standaloneMonthName(outcome.newest.month(), QLocale::LongFormat) +
                          QLatin1Char(' ') + QString::number(outcome.newest.year());
    const QString question = QStringLiteral("Show %1, the month of the newest one?").arg(month);
    return ShowMessageBox(ImportOutcomeText(outcome) + QStringLiteral("\n\n") + question, caption,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes;
}
