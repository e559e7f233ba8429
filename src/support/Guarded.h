#pragma once

#include "support/TvApplication.h"

#include <exception>
#include <utility>

// Runs the work of an event handler. A failure stops here, shown as the application-wide handler shows it,
// because an exception must not travel on through Qt's signal and event code. True when the work ran to its end.
template <class Work> bool Guarded(Work&& work) {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception&) {
        TvApplication::ShowCaughtFailure();
    }
    return false;
}

// A window's slot run inside Guarded, for connect():
// connect(btAdd, &QPushButton::clicked, this, GuardedSlot(this, &TfmBudgetFileManager::btAddClick));
template <class Window, class... Args> auto GuardedSlot(Window* window, void (Window::*slot)(Args...)) {
    return [window, slot](Args... args) { Guarded([&] { (window->*slot)(std::forward<Args>(args)...); }); };
}
