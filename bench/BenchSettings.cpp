/*
 * Times program start-up against settings files with chosen content. Each public helper builds an
 * INI text holding a [DM] default file entry and a [DBFiles] registry. startupMilliseconds then
 * rewrites that file and starts a fresh Tdm on it for every run, and takes the median of seven
 * timed runs after a warm-up.
 */
#include "BenchSettings.h"

#include "data/Tdm.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "BenchDialogs.h"
#include "BenchFigures.h"

#include <QFile>

namespace {

constexpr int Repeats = 7;

QByteArray registrySection(int index, const QString& fileName) {
    // For index 3 and a file x.other3.tvdb, this gives a [BudgetFile\3] section with
    // FileName=x.other3.tvdb and Alias=Budget 3.
    return "\n[BudgetFile\\" + QByteArray::number(index) + "]\nFileName=" + fileName.toUtf8() + "\nAlias=Budget " +
           QByteArray::number(index) + '\n';
}

// The settings file is written anew before every start, so each one registers the default file again.
double startupMilliseconds(const QString& budgetPath, const QByteArray& settingsText) {
    const QString settingsPath = budgetPath + QStringLiteral(".ini");
    return medianMilliseconds(Repeats, [&] {
        QFile file(settingsPath);
        // A failed open, a short write or a failed flush throws, so a start never reads a partly
        // written file.
        if (!file.open(QIODevice::WriteOnly) || file.write(settingsText) != settingsText.size() || !file.flush())
            throw DbError(QStringLiteral("The settings file \"%1\" cannot be written.").arg(settingsPath));
        file.close();
        SettingsStore settings(settingsPath);
        BenchDialogs dialogs;
        // The settings, dialogs and Tdm are made inside the timed lambda, so their construction
        // and destruction are part of each time.
        Tdm dm(settings, dialogs);
        if (!dm.Start() || !dm.IsConnected())
            throw DbError(QStringLiteral("The budget file \"%1\" did not open.").arg(budgetPath));
    });
}

QByteArray defaultFileSection(const QString& budgetPath) {
    return "[DM]\nDB=" + budgetPath.toUtf8() + '\n';
}

} // namespace

double registryStartupMilliseconds(const QString& budgetPath, int count) {
    // Count matches the sections written: count 2 gives sections 0 and 1, naming
    // budgetPath.other0.tvdb and budgetPath.other1.tvdb.
    QByteArray text = defaultFileSection(budgetPath) + "\n[DBFiles]\nCount=" + QByteArray::number(count) + '\n';
    for (int i = 0; i < count; ++i)
        text += registrySection(i, budgetPath + QStringLiteral(".other%1.tvdb").arg(i));
    return startupMilliseconds(budgetPath, text);
}

double claimedCountStartupMilliseconds(const QString& budgetPath, int claimedCount) {
    // Only section 0 is written while Count states claimedCount, so the time shows how start-up
    // handles a count larger than the sections present.
    const QByteArray text = defaultFileSection(budgetPath) + "\n[DBFiles]\nCount=" + QByteArray::number(claimedCount) +
                            '\n' + registrySection(0, budgetPath + QStringLiteral(".other.tvdb"));
    return startupMilliseconds(budgetPath, text);
}
