#pragma once

#include <QObject>
#include <QString>

// The window's child of that type and name; a test that names a child the window does not have stops there.
template <class T> T* child(QObject* window, const QString& name) {
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("No child %s", qPrintable(name));
    return found;
}
