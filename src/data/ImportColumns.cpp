/*
 * Cuts import texts to the sizes the application schema declares for four text columns. The sizes
 * are read once into a static table indexed by ImportColumn.
 */
#include "data/ImportColumns.h"

#include "schema/ApplicationSchema.h"

#include <array>

namespace {

int schemaSize(const TApplicationSchema& schema, const QString& table, const QString& column) {
    const TTableStructure* structure = schema.Tables.Objects(schema.Tables.IndexOf(table));
    return structure->Fields.Objects(structure->Fields.IndexOf(column))->Size;
}

int columnSize(ImportColumn column) {
    // Built on the first call only; its order must match the enum (Notes, Reference, Account,
    // Pattern).
    static const std::array<int, 4> sizes = [] {
        const TApplicationSchema schema;
        const QString transactions = QStringLiteral("transactions");
        return std::array<int, 4>{schemaSize(schema, transactions, QStringLiteral("notes")),
                                  schemaSize(schema, transactions, QStringLiteral("reference")),
                                  schemaSize(schema, transactions, QStringLiteral("account")),
                                  schemaSize(schema, QStringLiteral("catimle"), QStringLiteral("pattern"))};
    }();
    return sizes[size_t(column)];
}

} // namespace

QString CutToColumn(const QString& text, ImportColumn column) {
    const int size = columnSize(column);
    if (text.size() <= size)
        return text;
    qsizetype end = size;
    // Example: with size 10 and a high surrogate at index 9, nine characters are kept, so the pair
    // is not split.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}
