#include "StatementBytes.h"

#include "StatementReader.h"

#include <QFileInfo>

StatementBytes::StatementBytes(const QString& fileName)
    : m_file(fileName) {
    const QFileInfo info(fileName);
    if (!info.exists())
        throw StatementError(QStringLiteral("The statement file \"%1\" does not exist.").arg(fileName));
    if (!info.isFile())
        throw StatementError(QStringLiteral("\"%1\" is not a file.").arg(fileName));
    if (!m_file.open(QIODevice::ReadOnly))
        throw StatementError(QStringLiteral("\"%1\" cannot be read: %2").arg(fileName, m_file.errorString()));
    m_name = info.fileName();
    if (const uchar* mapped = m_file.size() > 0 ? m_file.map(0, m_file.size()) : nullptr) {
        m_bytes = QByteArrayView(mapped, m_file.size());
        return;
    }
    m_read = m_file.readAll();
    if (m_file.error() != QFileDevice::NoError)
        throw StatementError(QStringLiteral("\"%1\" cannot be read: %2").arg(fileName, m_file.errorString()));
    m_bytes = m_read;
}
