/*
 * Writes CSV text to a file chosen in a save dialog, and builds the CSV for a grid's shown
 * columns. QSaveFile writes to a temporary file and replaces the target only on commit.
 */
#include "widgets/CsvSave.h"

#include "report/ReportCsv.h"
#include "support/MessageBox.h"
#include "support/UserFolders.h"
#include "widgets/DataGrid.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>

bool SaveCsvFile(QWidget* parent, const QString& caption, const QString& suggestedName, const QString& text) {
    const QString path = QFileDialog::getSaveFileName(parent, caption, DocumentsFolder() + suggestedName,
                                                      QStringLiteral("CSV files (*.csv);;All files (*)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // An open failure, a short write or a failed commit each end in a warning naming the native
    // path; the uncommitted QSaveFile leaves the target untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowMessageBox(
            QStringLiteral("Could not save \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()),
            caption, QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    return true;
}

QString GridCsv(const DataGrid& grid) {
    const Dataset* dataset = grid.dataset();
    if (!dataset)
        return QString();
    QVector<CsvColumn> columns;
    const QVector<GridColumn> gridColumns = grid.columns();
    // The outer loop over visible fields keeps the on-screen order; a field matched by several
    // grid columns gives a CSV column for each.
    for (const QString& field : grid.visibleFields()) {
        for (const GridColumn& column : gridColumns) {
            if (column.field == field)
                columns.append(CsvColumn{field, column.title});
        }
    }
    return DatasetCsv(*dataset, columns);
}
