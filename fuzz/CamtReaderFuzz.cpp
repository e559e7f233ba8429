// libFuzzer target: any bytes given to the CAMT.053 reader either give entries that keep its promises or a
// StatementError.
#include "import/CamtReader.h"
#include "model/Records.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        ReadCamtText(bytes, QStringLiteral("fuzz"), [](std::unique_ptr<TTransaction> entry) {
            const bool oneSide = entry->inflow.isZero() || entry->outflow.isZero();
            if (entry->inflow < Money() || entry->outflow < Money() || !oneSide ||
                (entry->unreadable.isEmpty() && !entry->date.isValid()) || entry->statementKind != 1)
                std::abort();
        });
    } catch (const StatementError&) {
    }
    return 0;
}
