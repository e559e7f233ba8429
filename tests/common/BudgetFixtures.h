#pragma once

#include <QByteArray>
#include <QString>

namespace BudgetFixtures {

// A budget file with every table of the program, encrypted when password is not empty.
void createBudget(const QString& path, const QString& password = QString());

// Whole-file helpers for comparing bytes before and after an operation; writing creates the folder.
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// True when the file opens with the password and holds the program's tables.
bool opensWith(const QString& path, const QString& password);

} // namespace BudgetFixtures
