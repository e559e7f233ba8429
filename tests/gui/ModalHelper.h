#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

// Acts on the next modal window of type W once its event loop runs. So that a failing test ends instead of
// waiting, a window that never comes, or that the action leaves open, is cancelled after a while.
template <class W> void actOnModal(std::function<void(W*)> action) {
    struct State {
        int polls = 0;
        bool acted = false;
        QPointer<W> window;
    };
    auto* timer = new QTimer(qApp); // parented, so a timer still pending at the end is released with the app
    auto state = std::make_shared<State>();
    QObject::connect(timer, &QTimer::timeout, [timer, state, action] {
        if (!state->acted) {
            if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
                state->acted = true;
                state->window = window;
                state->polls = 0;
                action(window);
                return;
            }
        }
        const bool closed = state->acted && (state->window.isNull() || !state->window->isVisible());
        if (closed || ++state->polls >= 1000) {
            timer->stop();
            timer->deleteLater();
            if (!closed) {
                if (auto* stuck = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    stuck->reject();
            }
        }
    });
    timer->start(5);
}
