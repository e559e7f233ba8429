#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves a picture of the window as NAME.png in the folder named by TV_SHOTS, so that what a test drove can be
// looked at; without TV_SHOTS nothing is written. Returns false only when a picture should have been saved and
// was not.
inline bool saveWindowShot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("TV_SHOTS");
    if (folder.isEmpty())
        return true;
    return QDir().mkpath(folder) && window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
