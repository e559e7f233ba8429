/*
 * Opens a modal QMessageBox unless a handler was installed through SetMessageBoxHandler, in which
 * case the handler answers instead. The handler lives in a function-local static that both
 * functions share.
 */
#include "support/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>

#include <utility>

namespace {

MessageBoxHandler& messageBoxHandler() {
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

QMessageBox::StandardButton ShowMessageBox(const QString& text, const QString& caption,
                                           QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                           QMessageBox::StandardButton defaultButton, const ButtonLabels& labels) {
    // The handler gets only the text, caption, buttons and icon; the default button and the labels
    // apply only to the real box.
    if (messageBoxHandler())
        return messageBoxHandler()(text, caption, buttons, icon);

    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    for (const auto& [button, label] : labels) {
        // A label for a button that is not among the flags finds no button and is skipped.
        if (QAbstractButton* shown = box.button(button))
            shown->setText(label);
    }
    box.exec();
    // A box closed from its title bar counts as its escape button, as with Escape itself.
    const auto pressed = box.standardButton(box.clickedButton());
    return pressed == QMessageBox::NoButton ? box.standardButton(box.escapeButton()) : pressed;
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    messageBoxHandler() = std::move(handler);
}
