/*
 * Caches the amount formats and the debit/credit reading of short values by their shape, the value
 * with each digit turned to 0, in a fixed table of slots searched by probing.
 */
#include "CsvValueShapes.h"

#include <cstring>

CsvValueShapes::CsvValueShapes()
    : m_slots(Slots) {}

CsvValueShapes::Kinds CsvValueShapes::kindsOf(QByteArrayView value) {
    Kinds kinds;
    kinds.amounts = CsvAmountFormatsOf(value);
    kinds.mark = ReadCsvDebit(value).has_value();
    return kinds;
}

const CsvValueShapes::Kinds& CsvValueShapes::of(QByteArrayView value) {
    // Longer values are worked out each time into m_unremembered, which the next such call
    // overwrites.
    if (value.size() > MaxShape) {
        m_unremembered = kindsOf(value);
        return m_unremembered;
    }
    // The shape is the value with every digit a zero; both readings see only where digits are, never which.
    char shape[MaxShape];
    quint32 hash = 2166136261u;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i] >= '0' && value[i] <= '9' ? '0' : value[i];
        shape[i] = c;
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    const QByteArrayView key(shape, value.size());
    // Up to Probes neighbouring slots are tried, and a free slot (negative length) takes the
    // shape. When every slot tried holds another shape, the result is not stored.
    for (int probe = 0; probe < Probes; ++probe) {
        Slot& slot = m_slots[(hash + quint32(probe)) % Slots];
        if (slot.length < 0) {
            std::memcpy(slot.shape, shape, size_t(key.size()));
            slot.length = qint8(key.size());
            // The kinds are read from the shape, so 12.50 and 99.99 share one slot.
            slot.kinds = kindsOf(key);
            return slot.kinds;
        }
        if (QByteArrayView(slot.shape, slot.length) == key)
            return slot.kinds;
    }
    m_unremembered = kindsOf(value);
    return m_unremembered;
}
