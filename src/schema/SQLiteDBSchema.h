#pragma once

#include "schema/DBSchema.h"

class Connection;

// The schema of a budget file on the program's connection. Every statement goes through Execute, one at a
// time. The engine has no ALTER COLUMN: altering a column rebuilds its table in one transaction, keeping
// every row, every other column and every index.
class TSQLiteDBSchema : public TDBSchema {
public:
    // The connection is not owned and must be open.
    explicit TSQLiteDBSchema(Connection& connection);

    int Execute(const QString& statement) override;
    void ReadTableNames(QStringList& names) override;
    void ReadSchema(TUniStringList<TTableStructure>& tables) override;
    void ReadFields(const QString& table, TUniStringList<TFieldDescription>& fields) override;
    void ReadIndexes(const QString& table, TUniStringList<TIndexDescription>& indexes) override;
    void Upgrade(const TSchema& expected) override;
    void AddColumn(const QString& table, const TFieldDescription& field) override;
    void AlterColumn(const QString& table, const TFieldDescription& field) override;
    void CreateIndex(const QString& table, const TIndexDescription& index, bool dropFirst) override;

    // False, with nothing reported, when the table has no fields or a statement fails.
    bool CreateTable(const TTableStructure& table);
    // Never drops the primary key.
    void DropIndex(const QString& table, const QString& index);

    // "name TYPE", e.g. "name TEXT(31)" or "catid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT".
    static QString ColumnDefinition(const TFieldDescription& field);

private:
    // Rebuilds the table with field's declaration in place of the column of that name, or with field
    // appended when the table has no such column.
    void RebuildTable(const QString& table, const TFieldDescription& field);

    Connection& m_connection;
};
