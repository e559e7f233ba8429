#pragma once

#include "CsvValues.h"

#include <QByteArrayView>

#include <array>
#include <vector>

// What a CSV value's digits leave unchanged: the number formats it reads in as an amount (CsvAmountFormatsOf) and
// whether it is a debit/credit mark (ReadCsvDebit). The values of a column mostly share a few shapes ("-0.000,00",
// "00.00.0000"), so a scan over a large table looks at each shape once and remembers it.
class CsvValueShapes {
public:
    struct Kinds {
        std::array<bool, CsvNumberFormats.size()> amounts{};
        bool mark = false;
    };

    CsvValueShapes();

    // The kinds of a trimmed value.
    const Kinds& of(QByteArrayView value);

private:
    // Shapes up to this long are remembered, as many as there are slots; others are looked at each time.
    static constexpr int MaxShape = 30;
    static constexpr int Slots = 1024;
    static constexpr int Probes = 8;

    struct Slot {
        char shape[MaxShape];
        qint8 length = -1; // -1 while the slot is free
        Kinds kinds;
    };

    static Kinds kindsOf(QByteArrayView value);

    std::vector<Slot> m_slots;
    Kinds m_unremembered;
};
