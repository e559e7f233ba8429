/*
 * Fills the schema model: each Add method makes a description and hands it to its list, keyed by
 * its lower-cased name. A table keeps its own Name in the spelling it was given.
 */
#include "schema/SchemaModel.h"

void TTableStructure::AddField(const QString& name, FieldKind kind, int size, int precision) {
    auto field = std::make_unique<TFieldDescription>();
    field->Name = name.toLower();
    field->Kind = kind;
    field->Size = size;
    field->Precision = precision;
    // Released only after AddObject returns, so a throw there still frees the field.
    Fields.AddObject(field->Name, field.get());
    field.release();
}

void TTableStructure::AddIndex(const QString& name, const QString& columns) {
    auto index = std::make_unique<TIndexDescription>();
    index->Name = name.toLower();
    index->Columns = columns.toLower();
    Indexes.AddObject(index->Name, index.get());
    index.release();
}

void TSchema::AddTable(std::unique_ptr<TTableStructure> table) {
    const QString key = table->Name.toLower();
    Tables.AddObject(key, table.get());
    table.release();
}
