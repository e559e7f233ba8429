#include "BudgetFixtures.h"

#include "db/Connection.h"
#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace BudgetFixtures {

void createBudget(const QString& path, const QString& password) {
    Connection::createEmpty(path, password);
    Connection connection;
    connection.open(path, password);
    const TApplicationSchema expected;
    TSQLiteDBSchema(connection).Upgrade(expected);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw DbError(QStringLiteral("Cannot write the fixture \"%1\": %2").arg(path, file.errorString()));
}

bool opensWith(const QString& path, const QString& password) {
    try {
        Connection connection;
        connection.open(path, password);
        return connection.tableNames().contains(QStringLiteral("transactions"), Qt::CaseInsensitive);
    } catch (const DbError&) {
        return false;
    }
}

} // namespace BudgetFixtures
