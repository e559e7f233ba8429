#pragma once

#include <QByteArray>
#include <QString>

// The settings file as text, before SimpleIni reads it.

// Every line is one the reader takes as written: blank, a comment, a [section] or a key=value line; and no NUL
// byte, where the reader would stop and drop the rest.
bool IsWholeSettingsText(const QByteArray& text);

// The text with its NUL bytes taken out, so that the reader reaches the lines after them.
QByteArray WithoutNulBytes(const QByteArray& text);

// Keeps the settings file at path, holding text, unchanged as path.unreadable-DATE (now, numbered when that name
// is taken, never over another file), unless a file of that name already holds the same text; returns that
// file's path. Throws DbError when no copy can be made.
QString KeepUnreadableSettings(const QString& path, const QByteArray& text);
