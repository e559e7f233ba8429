#pragma once

#include "model/UniStringList.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// The kind of a column, stored as one byte.
enum class FieldKind : quint8 {
    Unspecified = 0,
    Counter = 1,
    Integer = 2,
    TinyInt = 3,
    Float = 4,
    Money = 5,
    Text = 6,
    DateTime = 7,
};

// One column. The expected schema and the schema read back from a file use the same description.
class TFieldDescription {
public:
    QString Name; // lower case
    FieldKind Kind = FieldKind::Unspecified;
    int Size = 0;      // maximum length in characters; meaningful for Text
    int Precision = 0; // as the engine reports it; never compared
};

class TIndexDescription {
public:
    QString Name;    // lower case
    QString Columns; // lower-case column names joined by "," without blanks
};

// One table with its columns in definition order and its indexes. Owns both lists.
class TTableStructure {
public:
    QString Name;
    TUniStringList<TFieldDescription> Fields;  // keyed by column name
    TUniStringList<TIndexDescription> Indexes; // keyed by index name

    void AddField(const QString& name, FieldKind kind, int size = 0, int precision = 0);
    void AddIndex(const QString& name, const QString& columns);
};

// A set of tables in the order of adding, keyed by lower-cased name. Owns the tables.
class TSchema {
public:
    TSchema() = default;
    virtual ~TSchema() = default;
    TSchema(const TSchema&) = delete;
    TSchema& operator=(const TSchema&) = delete;

    TUniStringList<TTableStructure> Tables;

    void AddTable(std::unique_ptr<TTableStructure> table);
};
