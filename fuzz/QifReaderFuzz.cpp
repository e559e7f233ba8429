// libFuzzer target: any bytes given to the QIF reader, in either order of day and month, either give entries that
// keep its promises or a StatementError.
#include "import/QifReader.h"
#include "model/Records.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const DayMonthOrder order : {DayMonthOrder::Detect, DayMonthOrder::DayFirst}) {
        try {
            ReadQifText(bytes, QStringLiteral("fuzz"), order, [](std::unique_ptr<TTransaction> entry) {
                const bool oneSide = entry->inflow.isZero() || entry->outflow.isZero();
                if (entry->inflow < Money() || entry->outflow < Money() || !oneSide ||
                    (entry->unreadable.isEmpty() && !entry->date.isValid()) || entry->splitParts < 0 ||
                    entry->statementLine <= 0 || (entry->statementKind != 1 && entry->statementKind != 2))
                    std::abort();
            });
        } catch (const StatementError&) {
        }
    }
    return 0;
}
