#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TBudgetFile;
class Tdm;

// "Database File Manager": lists the registered budget files, adds, edits and removes registrations, marks the
// default file and opens the selected one. Rows and the data module's BudgetFiles correspond by position.
class TfmBudgetFileManager : public QDialog {
    Q_OBJECT

public:
    explicit TfmBudgetFileManager(Tdm& dm, QWidget* parent = nullptr);

    // Lists BudgetFiles and selects the row of file, or the first row when file is nullptr or not listed.
    void FillFileList(const TBudgetFile* file);

    // The registered file of the selected row, or nullptr.
    TBudgetFile* selectedFile() const;

private Q_SLOTS:
    void ListView1Change();
    void ListView1DblClick();
    void btAddClick();
    void btEditClick();
    void btDeleteClick();
    void cbMarkDefaultClick();
    void keepAliasColumnWidth(int column, int oldWidth, int newWidth);

private:
    int selectedRow() const;
    void UpdateDefaultBox();

    Tdm& m_dm;

    QLabel* Label1 = nullptr;
    QTableWidget* ListView1 = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btEdit = nullptr;
    QPushButton* btDelete = nullptr;
    QCheckBox* cbMarkDefault = nullptr;
    QPushButton* btOpenSelected = nullptr;
};

// Shows the file manager with file selected; the registered file chosen with "Open selected" (or a double
// click), or nullptr when the manager was left otherwise or no row was selected.
TBudgetFile* ShowFileManager(Tdm& dm, const TBudgetFile* file, QWidget* parent = nullptr);
