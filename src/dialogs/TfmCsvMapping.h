#pragma once

#include "import/CsvColumns.h"
#include "import/CsvMapping.h"

#include <QByteArrayView>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class SettingsStore;

// "Map the Columns": how the rows of a CSV file become statement entries, with a live preview of the first rows as
// they will be imported. It opens on the preset saved for the file's header, chosen by itself, or else on the
// dialect, formats and columns the file suggests; every part can be changed: the encoding, the delimiter, the rows
// before the header, the date column and the form of its dates (asked for when the dates read more than one way),
// the amount (one signed column, in and out columns, or an amount with a debit/credit column), the number format,
// the notes columns, the id and the account. The mapping can be saved as a named preset; presets can be renamed and
// deleted. "Read" is enabled once the mapping is complete.
class TfmCsvMapping : public QDialog {
    Q_OBJECT

public:
    // The file's bytes must outlive the window; fileName names it in the title and the messages.
    TfmCsvMapping(QByteArrayView file, const QString& fileName, SettingsStore& settings, QWidget* parent = nullptr);

    const CsvMapping& mapping() const { return m_mapping; }
    // The preset the window opened on or the user chose; empty when none.
    QString presetName() const;

    // How many rows the preview shows.
    static constexpr int PreviewRows = 20;

private:
    void buildControls();
    void connectControls();
    // Fills the preset box with the saved presets and selects the named one ("(none)" when empty).
    void fillPresets(const QString& selected);
    // Reads the table again in the dialect of the mapping, and fills the column boxes with its columns.
    void scanTable();
    void fillColumnBoxes();
    // Shows the mapping in the controls.
    void showMapping();
    // Sets the date form box from the date column's values: the one order they fit, or none when they fit several.
    void showDateOrders();
    // Takes what the controls say into the mapping.
    void readControls();
    void updatePreview();

    void cbPresetChange();
    void dialectChange();
    void dateColumnChange();
    void amountChange();
    void mappingChange();
    void btSavePresetClick();
    void btRenamePresetClick();
    void btDeletePresetClick();

    QByteArrayView m_file;
    QString m_source;
    SettingsStore& m_settings;
    CsvMapping m_mapping;
    CsvTable m_table;
    bool m_showing = false; // controls are being filled: their signals change nothing

    QComboBox* cbPreset = nullptr;
    QPushButton* btSavePreset = nullptr;
    QPushButton* btRenamePreset = nullptr;
    QPushButton* btDeletePreset = nullptr;
    QLabel* laPresetNote = nullptr;
    QComboBox* cbEncoding = nullptr;
    QComboBox* cbDelimiter = nullptr;
    QSpinBox* edSkipRows = nullptr;
    QCheckBox* ckHeader = nullptr;
    QComboBox* cbDateColumn = nullptr;
    QComboBox* cbDateOrder = nullptr;
    QLabel* laDateOrder = nullptr;
    QComboBox* cbAmountKind = nullptr;
    QComboBox* cbAmountColumn = nullptr;
    QComboBox* cbInColumn = nullptr;
    QComboBox* cbOutColumn = nullptr;
    QComboBox* cbDebitCreditColumn = nullptr;
    QComboBox* cbNumbers = nullptr;
    QListWidget* lvNotes = nullptr;
    QComboBox* cbIdColumn = nullptr;
    QComboBox* cbAccountColumn = nullptr;
    QLineEdit* edAccount = nullptr;
    QTableWidget* grPreview = nullptr;
    QLabel* laProblem = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
};
