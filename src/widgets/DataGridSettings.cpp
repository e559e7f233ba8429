// The grid's stored settings: column layout, alternate row colour and sort.
#include "widgets/DataGrid.h"

#include "settings/SettingsStore.h"
#include "text/ColorText.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// Joins with a backslash unless the path is empty or already ends in one: "Grids" + "Main.name"
// gives "Grids\Main.name", and "" gives "Main.name".
QString entryPath(const QString& storagePath, const QString& name) {
    if (storagePath.isEmpty() || storagePath.endsWith(QLatin1Char('\\')))
        return storagePath + name;
    return storagePath + QLatin1Char('\\') + name;
}

// Packs red into the low byte, green into the next, blue into the third: (255,0,0) gives 0xFF and
// (0,0,255) gives 0xFF0000.
quint32 toColorValue(const QColor& color) {
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

Rgb toRgb(const QColor& color) {
    return Rgb{color.red(), color.green(), color.blue()};
}

} // namespace

// Every grid column is written, hidden ones included, with its index in the on-screen order; the
// width is the column's own width without any spare-width share, so a restore does not fix the
// share in place.
void DataGrid::saveLayout(SettingsStore& settings, const QString& storagePath) const {
    const QVector<int> columns = gridColumnsInOrder(false);
    for (int position = 0; position < columns.size(); ++position) {
        const int column = columns.at(position);
        const int width = storedWidthOf(column);
        settings.WriteString(entryPath(storagePath, objectName() + QLatin1Char('.') + fieldOfColumn(column)),
                             QStringLiteral("%1,%2").arg(position).arg(width));
    }
}

void DataGrid::restoreLayout(const SettingsStore& settings, const QString& storagePath) {
    struct Entry {
        int column;
        int position;
    };
    QVector<Entry> entries;
    const QVector<int> columns = gridColumnsInOrder(false);
    for (int current = 0; current < columns.size(); ++current) {
        const int column = columns.at(current);
        const QString text =
            settings.ReadString(entryPath(storagePath, objectName() + QLatin1Char('.') + fieldOfColumn(column)));
        const QStringList parts = text.split(QLatin1Char(','));
        bool ok = false;
        // A missing entry splits into one empty part, which fails to parse, so the column keeps
        // its current place.
        int position = parts.value(0).trimmed().toInt(&ok);
        if (!ok)
            position = current;
        const int width = parts.value(1).trimmed().toInt(&ok);
        if (ok) {
            // The width is applied only when it parses: a negative one hides the column, any other
            // shows it at that width.
            setColumnHidden(column, width < 0);
            if (width >= 0)
                setColumnWidth(column, width);
        }
        entries.append(Entry{column, position});
    }
    // The stable sort keeps the current order among equal or repeated stored positions; e.g.
    // stored positions name 2, amount 0, date 1 give amount, date, name.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.position < b.position; });
    QHeaderView* header = horizontalHeader();
    for (int target = 0; target < entries.size(); ++target)
        header->moveSection(header->visualIndex(entries.at(target).column), target);
}

void DataGrid::saveAlternateRowColor(SettingsStore& settings, const QString& storagePath) const {
    settings.WriteString(entryPath(storagePath, objectName() + QStringLiteral(".AlternateRowColor")),
                         ColorToText(toColorValue(alternateRowColor())));
}

void DataGrid::restoreAlternateRowColor(const SettingsStore& settings, const QString& storagePath) {
    const QString path = entryPath(storagePath, objectName() + QStringLiteral(".AlternateRowColor"));
    // An absent entry or text that does not parse leaves the current colour unchanged.
    if (!settings.ValueExists(path))
        return;
    bool ok = false;
    const quint32 value = TextToColor(settings.ReadString(path), 0, &ok);
    if (!ok)
        return;
    // The stored value is turned into a colour with the palette's Base and Text colours passed
    // along.
    const Rgb rgb = ColorToRgb(value, toRgb(palette().color(QPalette::Base)), toRgb(palette().color(QPalette::Text)));
    setAlternateRowColor(QColor(rgb.r, rgb.g, rgb.b));
}

// Each sort field becomes "D" or "A" followed by its field, e.g. a descending amount gives
// "Damount"; the list sits at the settings' root, not under a storage path.
void DataGrid::SaveGridSort(SettingsStore& settings) const {
    QStringList items;
    for (const SortField& key : m_sortFields)
        items.append((key.descending ? QStringLiteral("D") : QStringLiteral("A")) + key.field);
    settings.WriteStringList(objectName() + QStringLiteral("_sort"), items);
}

void DataGrid::LoadGridSort(const SettingsStore& settings) {
    // setSortFields() sorts again, so loading applies the stored sort at once.
    setSortFields(sortFieldsFromItems(settings.ReadStringList(objectName() + QStringLiteral("_sort"))));
}

QVector<DataGrid::SortField> DataGrid::sortFieldsFromItems(const QStringList& items) {
    QVector<SortField> fields;
    for (const QString& item : items) {
        if (item.isEmpty())
            continue;
        // Any first letter other than 'D' counts as ascending: "Dname" gives name descending,
        // "Xdate" gives date ascending, and a lone "D" gives an empty field name.
        fields.append(SortField{item.mid(1), item.at(0) == QLatin1Char('D')});
    }
    return fields;
}
