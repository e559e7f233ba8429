#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// The program's modal message box, owned by the active window of the application. The buttons and the icon
// are the flags; the result is the button pressed (Escape gives the escape button's answer). A question whose
// yes costs something names the button that Enter presses (No); otherwise the platform chooses. A button may carry
// words of its own (labels), where its standard text would not say what it does.
using ButtonLabels = std::vector<std::pair<QMessageBox::StandardButton, QString>>;
QMessageBox::StandardButton ShowMessageBox(const QString& text, const QString& caption,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::Icon icon = QMessageBox::Information,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                           const ButtonLabels& labels = {});

// Tests answer message boxes without showing them, so that no test waits on a modal window. While a handler
// is installed, ShowMessageBox calls it instead of opening a box and returns its answer.
using MessageBoxHandler = std::function<QMessageBox::StandardButton(
    const QString& text, const QString& caption, QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)>;
void SetMessageBoxHandler(MessageBoxHandler handler); // an empty handler restores the real box
