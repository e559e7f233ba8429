#include "schema/SQLiteColumnTypes.h"

#include "db/Connection.h"

#include <QRegularExpression>

namespace SQLiteColumnTypes {

QString declaredType(const TFieldDescription& field) {
    switch (field.Kind) {
    case FieldKind::Counter:
        return QStringLiteral("INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT");
    case FieldKind::Integer:
        return QStringLiteral("INTEGER");
    case FieldKind::TinyInt:
        return QStringLiteral("TINYINT");
    case FieldKind::Float:
        return QStringLiteral("FLOAT");
    case FieldKind::Money:
        return QStringLiteral("MONEY");
    case FieldKind::Text:
        return QStringLiteral("TEXT(%1)").arg(field.Size);
    case FieldKind::DateTime:
        return QStringLiteral("DATETIME");
    case FieldKind::Unspecified:
        break;
    }
    return QStringLiteral("TEXT(10)");
}

namespace {

bool oneOf(const QString& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

} // namespace

// The engine stores declared types as written, so the mapping works on the type's words and its
// "(n)" or "(p,s)" part. Variable-length text needs a length to be Text: plain TEXT is unbounded, like a
// memo, and fixed-length CHAR(n) is a different kind; both read as Unspecified. Only MONEY is Money: this
// program always declares it, and floating or decimal columns of other tools hold plain amounts, not
// ten-thousandths, so they read as Float and an expected Money column gets rebuilt with converted values.
void describe(const ColumnInfo& column, TFieldDescription& field) {
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_ ]*?)\s*(?:\(\s*([+-]?\d+)\s*(?:,\s*([+-]?\d+)\s*)?\))?\s*$)"));

    field.Name = column.name.toLower();
    field.Kind = FieldKind::Unspecified;
    field.Size = 0;
    field.Precision = 0;

    const QRegularExpressionMatch match = shape.match(column.declaredType);
    const QString base = match.hasMatch() ? match.captured(1).simplified().toUpper() : QString();
    const bool sized = match.hasMatch() && match.hasCaptured(2);
    const int first = sized ? match.captured(2).toInt() : 0;

    if (column.autoIncrement) {
        field.Kind = FieldKind::Counter;
    } else if (oneOf(base, {"INTEGER", "INT", "LONG", "MEDIUMINT", "INT4"})) {
        field.Kind = FieldKind::Integer;
    } else if (oneOf(base, {"TINYINT", "SMALLINT", "BYTE", "SHORT", "INT2"})) {
        field.Kind = FieldKind::TinyInt;
    } else if (base == QLatin1String("MONEY")) {
        field.Kind = FieldKind::Money;
    } else if (oneOf(base, {"FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION", "SINGLE", "CURRENCY"})) {
        field.Kind = FieldKind::Float;
    } else if (oneOf(base, {"DECIMAL", "NUMERIC"})) {
        field.Kind = FieldKind::Float;
        field.Precision = first;
    } else if (oneOf(base, {"TEXT", "VARCHAR", "NVARCHAR", "VARCHAR2", "NVARCHAR2", "CHARACTER VARYING",
                            "VARYING CHARACTER", "NATIONAL VARYING CHARACTER", "NATIONAL CHARACTER VARYING"})) {
        if (sized) {
            field.Kind = FieldKind::Text;
            field.Size = first;
        }
    } else if (oneOf(base, {"CHAR", "NCHAR", "CHARACTER", "NATIVE CHARACTER", "NATIONAL CHARACTER"})) {
        field.Size = first;
    } else if (oneOf(base, {"DATETIME", "DATE", "TIME", "TIMESTAMP"})) {
        field.Kind = FieldKind::DateTime;
    }
}

} // namespace SQLiteColumnTypes
