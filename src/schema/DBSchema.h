#pragma once

#include "schema/SchemaModel.h"

#include <QString>
#include <QStringList>

// The database side of the schema: reads what a budget file contains and brings it up to an expected schema.
class TDBSchema {
public:
    TDBSchema() = default;
    virtual ~TDBSchema() = default;
    TDBSchema(const TDBSchema&) = delete;
    TDBSchema& operator=(const TDBSchema&) = delete;

    // Runs one statement without result rows; returns the number of rows affected.
    virtual int Execute(const QString& statement) = 0;
    virtual void ReadTableNames(QStringList& names) = 0;
    virtual void ReadSchema(TUniStringList<TTableStructure>& tables) = 0;
    virtual void ReadFields(const QString& table, TUniStringList<TFieldDescription>& fields) = 0;
    virtual void ReadIndexes(const QString& table, TUniStringList<TIndexDescription>& indexes) = 0;
    virtual void Upgrade(const TSchema& expected) = 0;
    virtual void AddColumn(const QString& table, const TFieldDescription& field) = 0;
    virtual void AlterColumn(const QString& table, const TFieldDescription& field) = 0;
    virtual void CreateIndex(const QString& table, const TIndexDescription& index, bool dropFirst) = 0;
};
