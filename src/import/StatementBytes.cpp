/*
 * Opens a statement file and exposes its bytes as one view. The view is over a private read-only
 * memory mapping when one can be made, and otherwise over a copy read whole. The constructor
 * checks that the path exists, is a file and opens before mapping. The destructor unmaps only what
 * was mapped.
 */
#include "StatementBytes.h"

#include "StatementReader.h"

#include <QFileInfo>

#include <sys/mman.h>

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
    // A private read-only mapping: on Linux its pages come in faster than those of QFile::map's shared one.
    const qint64 size = m_file.size();
    // mmap refuses a length of 0, so an empty file skips it and is read by readAll, giving an
    // empty view.
    void* const mapped =
        size > 0 ? mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE, m_file.handle(), 0) : MAP_FAILED;
    if (mapped != MAP_FAILED) {
        m_mapped = mapped;
        m_bytes = QByteArrayView(static_cast<const char*>(mapped), size);
        return;
    }
    m_read = m_file.readAll();
    if (m_file.error() != QFileDevice::NoError)
        throw StatementError(QStringLiteral("\"%1\" cannot be read: %2").arg(fileName, m_file.errorString()));
    m_bytes = m_read;
}

StatementBytes::~StatementBytes() {
    if (m_mapped)
        munmap(m_mapped, std::size_t(m_bytes.size()));
}
