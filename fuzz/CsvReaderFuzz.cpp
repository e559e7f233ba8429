// libFuzzer target: any bytes taken as a CSV file are detected, mapped as the import window proposes and read; the
// entries keep the reader's promises, and the only failure is a StatementError.
#include "import/CsvColumns.h"
#include "import/CsvDialect.h"
#include "import/CsvProposal.h"
#include "import/CsvReader.h"
#include "model/Records.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The quick test of the number formats that read a field says what reading the field in each of them does.
    if (size < 64) {
        const std::array<bool, CsvNumberFormats.size()> reads = CsvAmountFormatsOf(bytes);
        for (size_t i = 0; i < reads.size(); ++i) {
            if (reads[i] != ReadCsvAmount(bytes, CsvNumberFormats[i]).has_value())
                std::abort();
        }
    }
    const CsvDialect dialect = DetectCsvDialect(bytes);
    const CsvTable table = ScanCsvTable(bytes, dialect);
    CsvMapping mapping = ProposeCsvMapping(table, dialect);
    // Every column the table has stands in for the ones the proposal left out, so that each row is read.
    if (mapping.dateColumn < 0)
        mapping.dateColumn = 0;
    if (mapping.amountColumn < 0)
        mapping.amountColumn = int(table.columns.size());
    if (!mapping.dateOrder)
        mapping.dateOrder = CsvDateOrder::DayMonthYear;
    if (mapping.amountKind == CsvAmountKind::InOut)
        mapping.amountKind = CsvAmountKind::Signed;
    try {
        ReadCsvText(bytes, mapping, QStringLiteral("fuzz"), [](std::unique_ptr<TTransaction> entry) {
            const bool oneSide = entry->inflow.isZero() || entry->outflow.isZero();
            if (entry->inflow < Money() || entry->outflow < Money() || !oneSide ||
                (entry->unreadable.isEmpty() && !entry->date.isValid()) || entry->statementKind != 1 ||
                entry->statementLine < 1)
                std::abort();
        });
    } catch (const StatementError&) {
    }
    return 0;
}
