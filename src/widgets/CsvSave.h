#pragma once

#include <QString>

class DataGrid;
class QWidget;

// Asks where to save, offering suggestedName in the Documents folder, and writes the text there whole (a file
// left half written is never seen). A failure is told in a message box. False when cancelled or failed.
bool SaveCsvFile(QWidget* parent, const QString& caption, const QString& suggestedName, const QString& text);

// The grid's shown columns in their on-screen order with their titles, its rows in their order and filter.
QString GridCsv(const DataGrid& grid);
