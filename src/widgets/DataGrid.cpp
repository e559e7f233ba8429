/*
 * A table view shows a Dataset through a GridTitleModel that supplies titles, while the grid's
 * column list picks which fields show, in what order and how wide. The current row is bound both
 * ways between the view's selection and the dataset's cursor, guarded by m_following against
 * bouncing back and by m_modelChanging while the model moves rows. Header clicks build a list of
 * sort fields that go to a sort handler or to the dataset. Each cell's look comes from cellParams,
 * handed to the delegate along with the category whose swatch the name column shows.
 */
#include "widgets/DataGrid.h"

#include "model/Records.h"
#include "support/Guarded.h"
#include "widgets/CategoryMarker.h"
#include "widgets/CsvSave.h"
#include "widgets/DataGridDelegate.h"
#include "widgets/GridTitleModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

namespace {

// Case-insensitive, so "Name" and "NAME" both get the swatch and the no-category handling.
bool isNameField(const QString& field) {
    return field.compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0;
}

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
    , m_titleModel(new GridTitleModel(this))
    , m_delegate(new DataGridDelegate(
          *this, [this](int row, int column, bool selected) { return cellParams(row, column, selected); },
          [this](int row, int column) { return markerCategory(row, column); }))
    , m_popupMenu(new QMenu(this)) {
    setItemDelegate(m_delegate);
    // Whole rows, one at a time and never edited in place; setMultiSelect switches to extended
    // selection.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(true);
    // -1 starts with no column marked as sorted.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(10); // the narrowest a fitted column gets
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The filter records the modifiers on a press and turns a left double-click into
    // titleDoubleClicked.
    header->viewport()->installEventFilter(this);
    // Sorting and moving the cursor (below) reach the dataset, which may read the database: a detail list follows
    // its master's row.
    connect(header, &QHeaderView::sectionClicked, this, GuardedSlot(this, &DataGrid::titleClicked));
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int newWidth) { sectionWidthChanged(column, newWidth); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { fillWidth(); });

    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* change = m_popupMenu->addAction(QStringLiteral("Change Background"));
    // The menu item re-emits the grid's own signal for its owner to handle.
    connect(change, &QAction::triggered, this, &DataGrid::changeBackgroundRequested);
    QAction* saveCsv = m_popupMenu->addAction(QStringLiteral("Save as CSV..."));
    saveCsv->setObjectName(QStringLiteral("SaveCsv1"));
    connect(saveCsv, &QAction::triggered, this, [this] {
        // "grTransactions" offers "Transactions.csv".
        QString name = objectName();
        if (name.startsWith(QLatin1String("gr")))
            name.remove(0, 2);
        // The CSV is built when the item is chosen, so it has the current columns, order and rows.
        SaveCsvFile(this, QStringLiteral("Save as CSV"), name + QStringLiteral(".csv"), GridCsv(*this));
    });

    // The grid stops following the view while the model moves rows, before the view itself reacts to it; these
    // connections must therefore come before setModel(), the ones that end the change after it.
    connect(m_titleModel, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { modelChangeBegins(); });
    connect(m_titleModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { modelChangeBegins(); });
    connect(m_titleModel, &QAbstractItemModel::rowsAboutToBeMoved, this, [this] { modelChangeBegins(); });
    connect(m_titleModel, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { modelChangeBegins(); });
    connect(m_titleModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { modelChangeBegins(); });
    setModel(m_titleModel);
    connect(m_titleModel, &QAbstractItemModel::rowsInserted, this, [this] {
        widenAmountColumns();
        modelChangeEnds();
    });
    connect(m_titleModel, &QAbstractItemModel::dataChanged, this, [this] { widenAmountColumns(); });
    connect(m_titleModel, &QAbstractItemModel::rowsRemoved, this, [this] { modelChangeEnds(); });
    connect(m_titleModel, &QAbstractItemModel::rowsMoved, this, [this] { modelChangeEnds(); });
    connect(m_titleModel, &QAbstractItemModel::layoutChanged, this, [this] { modelChangeEnds(); });
    connect(m_titleModel, &QAbstractItemModel::modelReset, this, [this] {
        // A reset may bring new fields, so the columns are checked before widening and before the
        // cursor is followed.
        columnsReset();
        widenAmountColumns();
        modelChangeEnds();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            GuardedSlot(this, &DataGrid::viewCurrentChanged));

    // Row and header heights follow the font; changeEvent repeats this on a font or style change.
    applyRowHeights();
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataset(Dataset* dataset) {
    // Cutting the old dataset's links stops a replaced dataset from moving this grid's cursor.
    for (const QMetaObject::Connection& link : std::as_const(m_datasetLinks))
        disconnect(link);
    m_datasetLinks.clear();
    m_dataset = dataset;
    m_titleModel->setSourceModel(dataset);
    if (dataset) {
        m_datasetLinks.append(connect(dataset, &Dataset::currentRowChanged, this, [this] { followDataset(); }));
        m_datasetLinks.append(connect(dataset, &Dataset::dataReset, this, [this] { followDataset(); }));
    }
    // Columns are applied once the model has the new fields, then the view moves to the dataset's
    // row.
    applyColumns();
    followDataset();
}

void DataGrid::setColumns(const QVector<GridColumn>& columns) {
    // Kept for applyColumns, which places the columns in this list's order.
    m_columns = columns;
    m_titleModel->setColumns(columns);
    applyColumns();
}

int DataGrid::columnOfField(const QString& field) const {
    return m_dataset ? m_dataset->fieldIndex(field) : -1;
}

QString DataGrid::fieldOfColumn(int column) const {
    if (!m_dataset || column < 0 || column >= m_dataset->fieldCount())
        return QString();
    return m_dataset->field(column).name;
}

const GridColumn* DataGrid::gridColumn(int column) const {
    return m_titleModel->gridColumn(column);
}

QVector<int> DataGrid::gridColumnsInOrder(bool shownOnly) const {
    QVector<int> result;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (gridColumn(column) && !(shownOnly && isColumnHidden(column)))
            result.append(column);
    }
    return result;
}

QStringList DataGrid::visibleFields() const {
    QStringList fields;
    for (int column : gridColumnsInOrder(true))
        fields.append(fieldOfColumn(column));
    return fields;
}

void DataGrid::applyColumns() {
    const int count = m_titleModel->columnCount();
    // Recorded even when zero, so columnsReset can tell a reset with the same field count from one
    // with new fields.
    m_appliedColumnCount = count;
    if (count == 0)
        return;
    for (int column = 0; column < count; ++column)
        setColumnHidden(column, gridColumn(column) == nullptr);
    QHeaderView* header = horizontalHeader();
    int position = 0;
    for (const GridColumn& gc : std::as_const(m_columns)) {
        const int column = columnOfField(gc.field);
        // A listed field the dataset lacks is skipped and takes no position.
        if (column < 0)
            continue;
        // Listed columns end up first in list order: the list [date, name] over fields [id, name,
        // date] gives date, name, then the hidden id.
        header->moveSection(header->visualIndex(column), position++);
        // The stored width is raised to the column's minimum when it is smaller.
        setColumnWidth(column, std::max(gc.width, minimumWidthOf(column)));
    }
    widenAmountColumns();
    showSortIndicator();
}

void DataGrid::columnsReset() {
    // A reset keeps the header's sections while the fields stay the same; new fields need the columns again.
    if (m_titleModel->columnCount() != m_appliedColumnCount)
        applyColumns();
}

void DataGrid::applyRowHeights() {
    // With a font height of 16, every row and the header are fixed at 20 pixels.
    const int height = fontMetrics().height() + 4;
    // Lowering the minimum first lets a small row height take effect.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(height);
}

void DataGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyRowHeights();
}

// The cursor binding. Each side follows the other only when they differ, and the view does not lead while the
// model is in the middle of a change (the view then moves its current index on its own).

void DataGrid::modelChangeBegins() {
    // Counted, so overlapping begins need as many ends before the view may lead again.
    ++m_modelChanging;
}

void DataGrid::modelChangeEnds() {
    // Held at zero so an unmatched end cannot make the count negative; then the view catches up
    // with the dataset's row, which it could not follow during the change.
    if (m_modelChanging > 0)
        --m_modelChanging;
    followDataset();
}

void DataGrid::viewCurrentChanged(const QModelIndex& current) {
    // Ignores changes the grid made itself, those during a model change and a cleared current
    // index.
    if (m_following || m_modelChanging > 0 || !m_dataset || !current.isValid())
        return;
    if (current.row() == m_dataset->currentRow())
        return;
    {
        // m_following is true only while the dataset moves, so the dataset's currentRowChanged
        // does not come back into followDataset; the rollback restores it even when setCurrentRow
        // throws.
        const QScopedValueRollback<bool> following(m_following, true);
        m_dataset->setCurrentRow(current.row());
    }
    // The dataset may refuse the row or land on another; then the view goes back to the dataset's
    // row.
    if (m_dataset->currentRow() != current.row())
        followDataset();
}

void DataGrid::followDataset() {
    if (m_following || m_modelChanging > 0 || !m_dataset)
        return;
    const int row = m_dataset->currentRow();
    const QModelIndex current = currentIndex();
    // With no valid row, the selection is cleared under m_following, so viewCurrentChanged ignores
    // the change.
    if (row < 0 || row >= model()->rowCount()) {
        if (current.isValid()) {
            m_following = true;
            selectionModel()->clear();
            m_following = false;
        }
        return;
    }
    if (current.isValid() && current.row() == row)
        return;
    // Keeps the current column while it is shown, otherwise the first shown column on screen,
    // otherwise 0.
    int column = current.isValid() && !isColumnHidden(current.column()) ? current.column() : -1;
    if (column < 0) {
        const QVector<int> shown = gridColumnsInOrder(true);
        column = shown.isEmpty() ? 0 : shown.first();
    }
    const QModelIndex target = model()->index(row, column);
    m_following = true;
    // Selects the whole row; m_following keeps viewCurrentChanged from sending the row back.
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_following = false;
    scrollTo(target);
}

void DataGrid::setMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool DataGrid::multiSelect() const {
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

QVector<int> DataGrid::selectedRows() const {
    // The set drops rows of overlapping ranges: ranges 2-4 and 3-5 give [2, 3, 4, 5], sorted
    // ascending.
    QSet<int> rows;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
    }
    QVector<int> result(rows.cbegin(), rows.cend());
    std::sort(result.begin(), result.end());
    return result;
}

QColor DataGrid::alternateRowColor() const {
    return m_delegate->alternateRowColor();
}

void DataGrid::setAlternateRowColor(const QColor& color) {
    m_delegate->setAlternateRowColor(color);
    viewport()->update();
}

void DataGrid::setCategoryLookup(CategoryLookup lookup) {
    m_categoryLookup = std::move(lookup);
    viewport()->update();
}

const TCategory* DataGrid::categoryOfRow(int row) const {
    if (!m_categoryLookup || !m_dataset)
        return nullptr;
    // A catid of 0 or less, an unknown catid or a category in default colours gives no swatch.
    const int catid = m_dataset->value(row, QStringLiteral("catid")).toInt();
    if (catid <= 0)
        return nullptr;
    const TCategory* category = m_categoryLookup(catid);
    return category && CategoryHasMarker(*category) ? category : nullptr;
}

const TCategory* DataGrid::markerCategory(int row, int column) const {
    return isNameField(fieldOfColumn(column)) ? categoryOfRow(row) : nullptr;
}

void DataGrid::setCellParamsHandler(CellParamsHandler handler) {
    m_cellParamsHandler = std::move(handler);
    viewport()->update();
}

void DataGrid::setTransactionCellParams(bool on) {
    m_transactionCellParams = on;
    viewport()->update();
}

void DataGrid::setHighlightCategory(const QString& name, bool noCategory) {
    // Repaints only when the highlight actually changes.
    if (name == m_highlightText && noCategory == m_highlightNoCategory)
        return;
    m_highlightText = name;
    m_highlightNoCategory = noCategory;
    viewport()->update();
}

bool DataGrid::showsNoCategory(int row, int column) const {
    if (!m_dataset || !isNameField(fieldOfColumn(column)))
        return false;
    const QVariant name = m_dataset->value(row, column);
    // Only an invalid or null name counts as no category; an empty string does not.
    return !name.isValid() || name.isNull();
}

// Builds the look in stages, each able to override the ones before: button-face colours for marked
// columns, italic and muted for a missing category, the transaction rules, then the owner's
// handler last.
GridCellParams DataGrid::cellParams(int row, int column, bool selected) const {
    GridCellParams params;
    params.font = font();
    const GridColumn* gc = gridColumn(column);
    // Selected cells keep the selection colours.
    if (gc && gc->buttonFaceBackground && !selected) {
        params.background = palette().color(QPalette::Button);
        params.foreground = palette().color(QPalette::ButtonText);
    }
    const QString field = fieldOfColumn(column);
    const bool noCategory = showsNoCategory(row, column);
    if (noCategory) {
        params.font.setItalic(true);
        params.muted = true;
    }
    if (m_transactionCellParams && m_dataset) {
        // A positive atid makes the row italic in every column.
        if (m_dataset->value(row, QStringLiteral("atid")).toLongLong() > 0)
            params.font.setItalic(true);
        // The rows of the category chosen in the add panel stand out; an empty box marks nothing. The placeholder
        // "Unknown" marks the rows without a category, never those of a category named so.
        const bool highlighted = m_highlightNoCategory ? noCategory
                                                       : !noCategory && !m_highlightText.isEmpty() &&
                                                             m_dataset->displayText(row, column) == m_highlightText;
        // Only the name column is coloured; a selected cell gets yellow text instead of a yellow
        // background, so the selection stays visible.
        if (isNameField(field) && highlighted) {
            if (selected)
                params.foreground = QColor(255, 255, 0);
            else
                params.background = QColor(255, 255, 0);
        }
    }
    if (m_cellParamsHandler)
        m_cellParamsHandler(*this, row, field, selected, params);
    return params;
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Saved at the press because titleClicked, reached through sectionClicked, gets only
            // the column.
            m_titlePressModifiers = static_cast<QMouseEvent*>(event)->modifiers();
            m_titleButtonDown = true;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                titleDoubleClicked(mouse->position().toPoint());
                // The double-click is taken here and so is its release, so the header does not
                // also take that release as a click that sorts.
                m_swallowRelease = true;
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_titleButtonDown = false;
            if (m_swallowRelease) {
                m_swallowRelease = false;
                return true;
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

void DataGrid::titleClicked(int column) {
    const QString field = fieldOfColumn(column);
    if (field.isEmpty())
        return;
    const auto sameField = [&field](const SortField& key) {
        return key.field.compare(field, Qt::CaseInsensitive) == 0;
    };
    // Ctrl adds or flips a key only with multi-column sort and no handler, because a handler takes
    // a single field. With [date ascending], Ctrl-clicking name gives [date ascending, name
    // ascending], and Ctrl-clicking it again makes name descending.
    const bool adding = m_multiColumnSort && !m_sortHandler && m_titlePressModifiers.testFlag(Qt::ControlModifier);
    if (adding) {
        const auto it = std::find_if(m_sortFields.begin(), m_sortFields.end(), sameField);
        if (it == m_sortFields.end())
            m_sortFields.append(SortField{field, false});
        else
            it->descending = !it->descending;
    } else if (!m_sortFields.isEmpty() && sameField(m_sortFields.first())) {
        // Clicking the main key again keeps only that key, flipped; any other keys are dropped.
        m_sortFields = {SortField{m_sortFields.first().field, !m_sortFields.first().descending}};
    } else {
        // Any other click starts a new ascending sort on that field alone.
        m_sortFields = {SortField{field, false}};
    }
    applySort();
    Q_EMIT sortChanged();
}

void DataGrid::setSortHandler(SortHandler handler) {
    m_sortHandler = std::move(handler);
}

void DataGrid::setMultiColumnSort(bool on) {
    m_multiColumnSort = on;
}

void DataGrid::setSortFields(const QVector<SortField>& fields) {
    m_sortFields = fields;
    applySort();
    Q_EMIT sortChanged();
}

void DataGrid::applySort() {
    showSortIndicator();
    if (m_sortFields.isEmpty())
        return;
    // The handler gets only the first key; the dataset gets the whole list.
    if (m_sortHandler)
        m_sortHandler(m_sortFields.first().field, m_sortFields.first().descending);
    else if (m_dataset)
        m_dataset->sortBy(m_sortFields);
}

void DataGrid::showSortIndicator() {
    // Only the first key is marked; -1 hides the indicator when there is no key or its field is
    // absent.
    const int column = m_sortFields.isEmpty() ? -1 : columnOfField(m_sortFields.first().field);
    const Qt::SortOrder order =
        !m_sortFields.isEmpty() && m_sortFields.first().descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    horizontalHeader()->setSortIndicator(column, order);
}

void DataGrid::scrollOneLine(bool down) {
    verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd
                                            : QAbstractSlider::SliderSingleStepSub);
}

void DataGrid::enterEvent(QEnterEvent* event) {
    QTableView::enterEvent(event);
    Q_EMIT pointerEntered();
}

void DataGrid::leaveEvent(QEvent* event) {
    QTableView::leaveEvent(event);
    Q_EMIT pointerLeft();
}

void DataGrid::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeated releases are skipped, so holding Delete emits once, on the final release.
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat())
        Q_EMIT deleteKeyReleased();
    QTableView::keyReleaseEvent(event);
}

void DataGrid::contextMenuEvent(QContextMenuEvent* event) {
    // popup does not block, so the menu's actions run after this handler returns.
    m_popupMenu->popup(event->globalPos());
    event->accept();
}

GridColumn MakeGridColumn(const QString& field, const QString& title, int width) {
    // Members not set here keep their defaults.
    GridColumn result;
    result.field = field;
    result.title = title;
    result.width = width;
    return result;
}
