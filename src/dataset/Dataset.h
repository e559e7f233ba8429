#pragma once

#include "dataset/DatasetField.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <exception>
#include <functional>
#include <vector>

class Connection;

// A table of rows with a cursor, the program's one dataset class. Rows are kept in memory: appended by the
// program (the period copy) or read from a query with named parameters (the totals, the schedules). The
// model's rows are the visible rows, those the record filter accepts while filtering is on; its columns are
// the fields in order. Row numbers in this interface are visible rows unless a name says "source".
class Dataset : public QAbstractTableModel {
    Q_OBJECT

public:
    struct SortKey {
        QString field;
        bool descending = false;
        bool operator==(const SortKey& other) const { return field == other.field && descending == other.descending; }
    };

    // Names one record for as long as the rows are not reloaded; survives sorting and filtering.
    struct Bookmark {
        quint64 id = 0;
        bool isSet() const { return id != 0; }
        bool operator==(const Bookmark& other) const { return id == other.id; }
    };

    // Decides whether a source row is visible while filtering is on. It is asked when filtering is switched
    // on, by refilter() and for appended rows; edited values are not filtered again until refilter().
    using RecordFilter = std::function<bool(const Dataset& dataset, int sourceRow)>;

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // Fields. Setting the fields empties the rows.
    void setFields(const QVector<DatasetField>& fields);
    int addField(const DatasetField& field);
    int fieldCount() const { return int(m_fields.size()); }
    const DatasetField& field(int index) const { return m_fields.at(index); }
    int fieldIndex(const QString& name) const; // without regard to case; -1 when absent

    // The model.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: the field's text handler or the default text of its kind; EditRole and UserRole: the value.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Horizontal DisplayRole: the label (the name when it has none); UserRole: the field name; TextAlignmentRole:
    // the side of its values.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Header sorting of a grid: one column, text without regard to case.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Values. An unknown field or row reads as NULL and is not written. Written values are converted to the
    // field's kind (a double becomes Money in a money field, a QDateTime its day in a date field).
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& field) const;
    QVariant value(const QString& field) const; // of the current row
    bool setValue(int row, const QString& field, const QVariant& value);
    bool setValue(const QString& field, const QVariant& value); // of the current row
    QString displayText(int row, int field) const;
    QString displayText(int row, const QString& field) const;
    // Every row in its current order, visible or not; for record filters.
    int sourceRowCount() const { return int(m_rows.size()); }
    QVariant sourceValue(int sourceRow, int field) const;
    QVariant sourceValue(int sourceRow, const QString& field) const;

    // Rows. An appended row goes to the end (a sort is not kept up); it becomes the current row when visible.
    // Both return the new visible row, or -1 when the record filter hides it. Appending to a closed dataset
    // opens it.
    int appendRow(const QVariantMap& valuesByName);
    int appendRow(const QVector<QVariant>& valuesInFieldOrder);
    bool removeRowAt(int row); // the cursor moves to the next row, or to the one before when it was the last
    void removeAllRows();
    bool hasNoRows() const { return m_visible.isEmpty(); }

    // The cursor: a visible row, -1 only when there is none.
    int currentRow() const { return m_current; }
    bool setCurrentRow(int row);
    bool first();
    bool last();
    // Moves to the next row. At the last row it stays there, sets eof() and returns false.
    bool next();
    bool prior();
    bool eof() const { return m_eof || m_visible.isEmpty(); }

    // Record filter. Every switch of filtering, on or off, moves the cursor to the first visible row.
    void setFilter(RecordFilter filter);
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    // Asks the filter again for every row; the cursor stays on its record when that is still visible.
    void refilter();

    // Stable sort; NULL before every value, text by case when asked, the other kinds by value. Keys naming
    // no field are skipped. The cursor stays on its record. A query-backed dataset sorts again after reading.
    void sortBy(const QVector<SortKey>& keys, Qt::CaseSensitivity textCase = Qt::CaseInsensitive);
    QVector<SortKey> sortKeys() const { return m_sortKeys; }
    Qt::CaseSensitivity sortCaseSensitivity() const { return m_sortCase; }

    // The first visible row whose value equals the given one (converted to the field's kind; text by case).
    int findRow(const QString& field, const QVariant& value) const;
    // Moves to findRow(); stays where it is and returns false when there is none.
    bool locate(const QString& field, const QVariant& value);

    Bookmark bookmark() const;             // of the current row; invalid when there is none
    int rowOf(const Bookmark& mark) const; // the visible row of the record, -1 when gone or hidden
    bool gotoBookmark(const Bookmark& mark);

    // Suspended views, counted: while suspended the dataset sends no model signals and no cursor signal. The
    // last resume sends one model reset when anything changed, then currentRowChanged when the cursor moved.
    void suspend();
    void resume();
    bool isSuspended() const { return m_suspendCount > 0; }

    // The query form: the statement's ":name" parameters are this dataset's parameters. Result columns are
    // matched to fields by name; columns without a field are ignored, fields without a column stay NULL.
    void setQuery(Connection* connection, const QString& sql);
    Connection* connection() const { return m_connection; }
    QString sql() const { return m_sql; }
    QStringList parameterNames() const;
    bool hasParameter(const QString& name) const; // with or without the leading ':'
    QVariant parameter(const QString& name) const;
    // True when the parameter exists and its value changed; an equal value changes nothing.
    bool setParameter(const QString& name, const QVariant& value);
    // The field whose value requery() keeps the cursor on.
    void setKeyField(const QString& field) { m_keyField = field; }
    QString keyField() const { return m_keyField; }

    // Runs the query and reads every row; the cursor goes to the first row. Without a query it opens an empty
    // in-memory table. Nothing happens when already open. Throws DbError from the engine.
    void open();
    // Runs the query again (opens when closed); the cursor returns to the record with the same key value,
    // or, without a key field or when that record is gone, to the same row number within the new rows.
    void requery();
    void close(); // drops the rows
    bool isOpen() const { return m_open; }

    // Master/detail: the parameter takes the master's field value of its current row (NULL when it has none)
    // whenever that row changes or the master is reloaded; an open detail then reads its rows again. A null
    // master ends the link.
    void setMaster(Dataset* master, const QString& masterField, const QString& parameterName);
    Dataset* master() const { return m_master.data(); }

Q_SIGNALS:
    // The cursor moved to another row or record; after a reset only when it did.
    void currentRowChanged(int row);
    // The model was reset (opened, reloaded, closed, emptied, filtered, resumed after changes); views should
    // read currentRow() again.
    void dataReset();

private:
    struct Row {
        quint64 id = 0;
        bool accepted = true; // the record filter's last answer
        QVector<QVariant> values;
    };
    enum class CursorAfterLoad { First, KeepKey };
    struct Parameter {
        QString name; // as written in the statement, without ':'
        QVariant value;
    };

    void rebuildIndex();
    void rebuildVisible();
    bool accepts(int sourceRow) const;
    int sourceRowOf(int row) const;
    int visibleRowOfSource(int sourceRow) const;
    int visibleRowOfId(quint64 id) const;
    quint64 idOfRow(int row) const;
    int appendSourceRow(QVector<QVariant> values);
    void moveCursor(int row);
    void clampCursor(int preferred);
    void sortRows();

    // Structural changes: a model reset unless suspended, then the cursor signal.
    void beginChange();
    void endChange();
    void announceCursor();

    std::vector<Row> readRows() const;
    void loadRows(std::vector<Row> rows, CursorAfterLoad cursor);
    const Parameter* findParameter(const QString& name) const;
    void followMaster(bool masterReloaded);
    void followedByDetails(bool reloaded);

    QVector<DatasetField> m_fields;
    QHash<QString, int> m_fieldByName; // lower-case name
    std::vector<Row> m_rows;           // in the current order
    QVector<int> m_visible;            // visible row -> source row, ascending
    quint64 m_nextId = 1;
    int m_current = -1;
    bool m_eof = false;
    bool m_open = false;

    RecordFilter m_filter;
    bool m_filtered = false;
    QVector<SortKey> m_sortKeys;
    Qt::CaseSensitivity m_sortCase = Qt::CaseInsensitive;

    int m_suspendCount = 0;
    bool m_changedWhileSuspended = false;
    int m_announcedRow = -1;
    quint64 m_announcedId = 0;

    Connection* m_connection = nullptr;
    QString m_sql;
    QVector<Parameter> m_parameters;
    QString m_keyField;

    QPointer<Dataset> m_master;
    QString m_masterField;
    QString m_masterParameter;
    // The details follow their master by direct calls, not through its signals, so that a failing requery
    // reaches the caller that moved the master instead of crossing Qt's signal code.
    QVector<QPointer<Dataset>> m_details;
};

// Suspends a dataset's views for a scope and resumes them in every case, also while an exception unwinds.
class DatasetSuspender {
public:
    explicit DatasetSuspender(Dataset& dataset)
        : m_dataset(dataset)
        , m_uncaught(std::uncaught_exceptions()) {
        m_dataset.suspend();
    }
    ~DatasetSuspender() noexcept(false) {
        if (std::uncaught_exceptions() == m_uncaught) {
            m_dataset.resume();
            return;
        }
        // The first failure is the one to report; a second one from the views must not end the program.
        try {
            m_dataset.resume();
        } catch (...) {
        }
    }
    DatasetSuspender(const DatasetSuspender&) = delete;
    DatasetSuspender& operator=(const DatasetSuspender&) = delete;

private:
    Dataset& m_dataset;
    int m_uncaught;
};
