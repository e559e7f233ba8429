#pragma once

#include "dataset/Dataset.h"
#include "widgets/GridCellParams.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVector>

#include <functional>

class QMenu;
class SettingsStore;
class TCategory;
class DataGridDelegate;
class GridTitleModel;

// One column a grid shows: the dataset field, its title and its starting width in pixels.
struct GridColumn {
    QString field;
    QString title;
    int width = 64;
    bool buttonFaceBackground = false; // drawn on the button-face colour
    bool symbolFont = false;           // text in the Symbol character set, centred (the schedules' hold mark)
    Qt::Alignment alignment;           // none: the field's own
};

// A column of the field with its title and starting width; the rest as by default.
GridColumn MakeGridColumn(const QString& field, const QString& title, int width);

// The grid of the main window's four lists, showing a Dataset directly. The grid's current row and the dataset's
// cursor follow each other. Whole rows are selected, nothing is edited in place. Columns are addressed by field
// name; "column" numbers in this interface are the model's columns (the dataset's field indexes).
class DataGrid : public QTableView {
    Q_OBJECT

public:
    using SortField = Dataset::SortKey;
    using CategoryLookup = std::function<const TCategory*(int catid)>;
    // Takes over sorting by a title click: the grid then sorts one column at a time and only shows the arrow.
    using SortHandler = std::function<void(const QString& field, bool descending)>;
    using CellParamsHandler =
        std::function<void(const DataGrid& grid, int row, const QString& field, bool selected, GridCellParams& params)>;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return m_dataset.data(); }

    // Shows these columns in this order with their titles and widths; the dataset's other fields are hidden.
    void setColumns(const QVector<GridColumn>& columns);
    QVector<GridColumn> columns() const { return m_columns; }
    int columnOfField(const QString& field) const; // the model column, -1 when the dataset has no such field
    QString fieldOfColumn(int column) const;
    QStringList visibleFields() const; // the shown columns' fields in their on-screen order

    // Several rows may be selected (with Ctrl and Shift) instead of one.
    void setMultiSelect(bool on);
    bool multiSelect() const;
    QVector<int> selectedRows() const; // ascending; a cursor move selects its row alone

    // The colour of every second row; text on it is drawn in black or white, whichever reads better.
    QColor alternateRowColor() const;
    void setAlternateRowColor(const QColor& color);

    // Category colour marker in the `name` column, drawn when the row's catid finds a category with colours.
    void setCategoryLookup(CategoryLookup lookup);
    const TCategory* categoryOfRow(int row) const; // through the lookup; null without marker-worthy data

    // Cell parameters: a `name` cell of a row without a category (NULL; the list shows the add panel's "Unknown"
    // for it) is drawn muted in italics in every grid, apart from a category the user named so; then the
    // transactions grid's own rules (italics for rows made from a schedule, the add panel's category highlighted
    // in the `name` column), then a free handler.
    void setCellParamsHandler(CellParamsHandler handler);
    void setTransactionCellParams(bool on);
    // The add panel's category whose rows are highlighted: the category of that name, or with noCategory the rows
    // without a category (the placeholder "Unknown"); an empty name without noCategory highlights nothing.
    void setHighlightCategory(const QString& name, bool noCategory = false);
    QString highlightText() const { return m_highlightText; }
    GridCellParams cellParams(int row, int column, bool selected) const;
    // True for a `name` cell of a row without a category.
    bool showsNoCategory(int row, int column) const;

    // Column widths: the shown text columns (Category, Notes) share the width the others leave, and money columns
    // widen to the widest amount of the list whenever it changes.
    // Column fitting: the width the column would get (at least 10: widest text + marker + 4 + the grid line, the
    // title and its sort arrow included), and setting it. fitColumn() is the column last fitted, -1 before the first
    // fit.
    int fittedWidth(int column) const;
    void fitColumnToContents(int column);
    int fitColumn() const { return m_fitColumn; }

    // Sorting by a title click: the current sort fields, first the one sorted by; setting them sorts again.
    void setSortHandler(SortHandler handler);
    void setMultiColumnSort(bool on); // Ctrl+click adds a sort field; not with a sort handler
    QVector<SortField> sortFields() const { return m_sortFields; }
    void setSortFields(const QVector<SortField>& fields);

    // Stored settings. Entries under storagePath + "\": objectName() + "." + field holding "position,width"
    // (width -1: hidden), and objectName() + ".AlternateRowColor". The sort is a string list at the root
    // under objectName() + "_sort" of "A"/"D" + field items.
    void saveLayout(SettingsStore& settings, const QString& storagePath) const;
    void restoreLayout(const SettingsStore& settings, const QString& storagePath);
    void saveAlternateRowColor(SettingsStore& settings, const QString& storagePath) const;
    void restoreAlternateRowColor(const SettingsStore& settings, const QString& storagePath);
    void SaveGridSort(SettingsStore& settings) const;
    void LoadGridSort(const SettingsStore& settings);
    static QVector<SortField> sortFieldsFromItems(const QStringList& items);

    // One line of vertical scrolling, as a mouse wheel step.
    void scrollOneLine(bool down);

    // As wide as every shown column at its own width, with room for the scroll bar of a longer list.
    QSize sizeHint() const override;

    QMenu* popupMenu() const { return m_popupMenu; }

Q_SIGNALS:
    void pointerEntered();
    void pointerLeft();
    void deleteKeyReleased();
    void changeBackgroundRequested();
    // After the user sorted by a title click or setSortFields() sorted.
    void sortChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    void titleClicked(int column);
    void titleDoubleClicked(const QPoint& position);
    void applySort();
    void showSortIndicator();
    int minimumWidthOf(int column) const;
    void applyColumns();
    void applyRowHeights();
    void viewCurrentChanged(const QModelIndex& current);
    void followDataset();
    void modelChangeBegins();
    void modelChangeEnds();
    void columnsReset();
    const GridColumn* gridColumn(int column) const;
    // The category whose colour marker the cell shows: the row's, in the `name` column only.
    const TCategory* markerCategory(int row, int column) const;
    // The model columns of the grid's columns in their on-screen order, with or without the hidden ones.
    QVector<int> gridColumnsInOrder(bool shownOnly) const;
    int markerSize(int column) const;
    int cellWidthFor(int textWidth) const; // a column's width that shows a text of this width whole
    // Money columns are widened, never narrowed, so that the widest amount of the whole list shows whole.
    int amountWidth(int column) const;
    void widenAmountColumns();
    // The columns that share the width the others leave: the shown text columns, else the last shown column.
    // Each keeps its own width (from the starting widths, a stored layout, fitting or widening) as the least
    // it takes, plus its share of the spare width.
    QVector<int> spareWidthColumns() const;
    void fillWidth();
    // Spreads a change of the spare width over the columns' shares: added width equally, width taken back
    // equally from the shares that are left. Returns the part of a taken width that no share could give.
    int spreadSpareWidth(const QVector<int>& columns, int change);
    void sectionWidthChanged(int column, int newWidth);
    // The user drags a sharing column's border: the column follows the pointer, the other sharing columns give or
    // take the difference from their shares. Widening adds to the column's own width, narrowing takes from its
    // share first.
    void spareColumnDragged(int column, int newWidth);
    int ownWidthOf(int column) const;
    int storedWidthOf(int column) const; // -1 when hidden, else its own width

    QPointer<Dataset> m_dataset;
    GridTitleModel* m_titleModel = nullptr;
    DataGridDelegate* m_delegate = nullptr;
    QMenu* m_popupMenu = nullptr;
    QVector<GridColumn> m_columns;
    QVector<SortField> m_sortFields;
    SortHandler m_sortHandler;
    bool m_multiColumnSort = false;
    CategoryLookup m_categoryLookup;
    CellParamsHandler m_cellParamsHandler;
    bool m_transactionCellParams = false;
    QString m_highlightText;
    bool m_highlightNoCategory = false;
    int m_fitColumn = -1;
    struct SpareWidthShare {
        int own = 0;
        int share = 0;
    };
    QHash<int, SpareWidthShare> m_spareWidth; // by model column
    bool m_filling = false;
    bool m_titleButtonDown = false; // a border drag resizes a column while it is down
    int m_appliedColumnCount = -1;
    int m_modelChanging = 0;
    bool m_following = false;
    bool m_swallowRelease = false;
    Qt::KeyboardModifiers m_titlePressModifiers;
    QVector<QMetaObject::Connection> m_datasetLinks;
};
