#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// The bytes of a statement file, mapped into memory, or read whole where the file cannot be mapped (an empty one).
class StatementFile {
public:
    // Throws StatementError when the file does not exist, is no file or cannot be read.
    explicit StatementFile(const QString& fileName);
    StatementFile(const StatementFile&) = delete;
    StatementFile& operator=(const StatementFile&) = delete;

    QByteArrayView bytes() const { return m_bytes; }
    // The file's name without its folder, as messages about its contents name it.
    QString name() const { return m_name; }

private:
    QFile m_file;
    QByteArray m_read;
    QByteArrayView m_bytes;
    QString m_name;
};
