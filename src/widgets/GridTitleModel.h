#pragma once

#include "widgets/DataGrid.h"

#include <QHash>
#include <QIdentityProxyModel>

// A grid's view of its dataset: the same rows and columns, with the grid's own titles and alignments, the
// Symbol character set translated, and nothing editable.
class GridTitleModel : public QIdentityProxyModel {
    Q_OBJECT

public:
    explicit GridTitleModel(QObject* parent = nullptr);

    void setColumns(const QVector<GridColumn>& columns);
    // The grid column shown for a model column, null when the grid does not show that field.
    const GridColumn* gridColumn(int column) const;
    QString fieldName(int column) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The Symbol font's tick (code 0xD6) as the Unicode character that looks the same in any font.
    static QString fromSymbolCharset(const QString& text);

private:
    QVector<GridColumn> m_columns;
    QHash<QString, int> m_columnByField; // lower-case field name -> index in m_columns
};
