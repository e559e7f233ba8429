#pragma once

#include "support/MessageBox.h"

#include <QStringList>

// Answers the program's message boxes while it lives, without showing them, and keeps their texts.
struct MessageAnswers {
    QStringList shown;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    MessageAnswers() {
        SetMessageBoxHandler(
            [this](const QString& text, const QString&, QMessageBox::StandardButtons, QMessageBox::Icon) {
                shown << text;
                return answer;
            });
    }
    ~MessageAnswers() { SetMessageBoxHandler({}); }
    MessageAnswers(const MessageAnswers&) = delete;
    MessageAnswers& operator=(const MessageAnswers&) = delete;
};
