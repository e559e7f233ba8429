#pragma once

#include <QString>

class QLineEdit;

// A box whose text cannot be read (an amount box, a date box) keeps the text for the user to correct and is
// marked: a red background and the hint beside it, which also stays as its tool tip.
void MarkRefused(QLineEdit& box, const QString& hint);
void ClearRefused(QLineEdit& box);
