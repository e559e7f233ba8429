#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// The bytes of a statement file, mapped into memory so that a reader reads the file once; a file that is empty or
// cannot be mapped is read whole. Throws StatementError when the file does not exist, is no file or cannot be read.
class StatementBytes {
public:
    explicit StatementBytes(const QString& fileName);
    ~StatementBytes();
    StatementBytes(const StatementBytes&) = delete;
    StatementBytes& operator=(const StatementBytes&) = delete;

    QByteArrayView bytes() const { return m_bytes; }
    // The file's name without its folder, as the messages name it.
    const QString& name() const { return m_name; }

private:
    QFile m_file;
    QString m_name;
    QByteArray m_read;
    void* m_mapped = nullptr;
    QByteArrayView m_bytes;
};
