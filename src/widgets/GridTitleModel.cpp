/*
 * Passes the source model's rows and columns through unchanged, matching each source column to a
 * GridColumn. The match uses the field name the source gives as its horizontal UserRole header,
 * compared without case. setColumns rebuilds the lookup and announces every header changed. data
 * and headerData then take the title, alignment and symbol translation from the matched column and
 * otherwise defer to the source; flags strip editability.
 */
#include "widgets/GridTitleModel.h"

GridTitleModel::GridTitleModel(QObject* parent)
    : QIdentityProxyModel(parent) {}

void GridTitleModel::setColumns(const QVector<GridColumn>& columns) {
    m_columns = columns;
    m_columnByField.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        m_columnByField.insert(m_columns.at(i).field.toLower(), i);
    // Skipped with no source or no columns, where the range would end at -1.
    if (sourceModel() && sourceModel()->columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, sourceModel()->columnCount() - 1);
}

QString GridTitleModel::fieldName(int column) const {
    if (!sourceModel())
        return QString();
    return sourceModel()->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
}

const GridColumn* GridTitleModel::gridColumn(int column) const {
    const QString field = fieldName(column);
    if (field.isEmpty())
        return nullptr;
    const auto it = m_columnByField.constFind(field.toLower());
    // The pointer into m_columns is valid only until the next setColumns.
    return it == m_columnByField.cend() ? nullptr : &m_columns.at(it.value());
}

QVariant GridTitleModel::data(const QModelIndex& index, int role) const {
    const GridColumn* column = index.isValid() ? gridColumn(index.column()) : nullptr;
    if (column) {
        // Only DisplayRole is translated, so other roles keep the raw text.
        if (role == Qt::DisplayRole && column->symbolFont)
            return fromSymbolCharset(QIdentityProxyModel::data(index, role).toString());
        if (role == Qt::TextAlignmentRole) {
            // An explicit alignment wins over symbol centring; Qt::Alignment() means none was set.
            if (column->alignment != Qt::Alignment())
                return int(column->alignment);
            if (column->symbolFont)
                return int(Qt::AlignCenter);
        }
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant GridTitleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (const GridColumn* column = gridColumn(section)) {
            if (role == Qt::DisplayRole)
                return column->title;
            if (role == Qt::TextAlignmentRole) {
                if (column->alignment != Qt::Alignment())
                    return int((column->alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
                if (column->symbolFont)
                    return int(Qt::AlignCenter);
            }
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridTitleModel::flags(const QModelIndex& index) const {
    // Editing is removed even where the source allows it.
    return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
}

QString GridTitleModel::fromSymbolCharset(const QString& text) {
    QString result = text;
    result.replace(QChar(0x00D6), QChar(0x221A));
    return result;
}
