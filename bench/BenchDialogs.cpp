/*
 * Gives the data module dialogs for a run without windows. Each prompt prints a line to standard
 * error naming its kind, then declines: it returns no value, a null pointer or false. ShowMessage
 * only prints its text.
 */
#include "BenchDialogs.h"

#include <QTextStream>

#include <cstdio>

namespace {

void print(const char* kind, const QString& text) {
    // A new stream on stderr is made per call, and its destructor flushes the line when the call
    // returns.
    QTextStream err(stderr);
    err << kind << ": " << text << '\n';
}

} // namespace

std::optional<QString> BenchDialogs::AskDatabasePassword(const QString&, bool) {
    print("password prompt", QStringLiteral("cancelled"));
    return std::nullopt;
}

TBudgetFile* BenchDialogs::ShowFileManager(TBudgetFile*) {
    print("file manager", QStringLiteral("cancelled"));
    return nullptr;
}

bool BenchDialogs::PrepareBudgetFile(TBudgetFile&, int) {
    print("welcome dialog", QStringLiteral("cancelled"));
    return false;
}

void BenchDialogs::ShowMessage(const QString& text) {
    print("message", text);
}

bool BenchDialogs::Confirm(const QString& text) {
    print("question answered no", text);
    return false;
}

bool BenchDialogs::EditCategoryDialog(TCategory&, const TUniStringList<TCategory>&) {
    print("category dialog", QStringLiteral("cancelled"));
    return false;
}

bool BenchDialogs::ApproveOccurrences(TTransactionList&) {
    print("approval window", QStringLiteral("cancelled"));
    return false;
}

bool BenchDialogs::ShowTransactionDialog(TTransaction&) {
    print("transaction dialog", QStringLiteral("cancelled"));
    return false;
}
