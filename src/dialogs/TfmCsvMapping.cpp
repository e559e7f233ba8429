/*
 * Maps the columns of a CSV file onto transaction fields, with a live preview of the first rows.
 * m_mapping is the single model: readControls copies the widgets into it and showMapping copies it
 * back. m_showing stays set while code refills widgets, so their change signals do not re-enter
 * the handlers. The constructor detects the dialect, scans the table and takes a preset whose
 * saved header matches the file, or else a proposed mapping. Each handler reads the controls,
 * rescans or re-proposes as far as the change requires, shows the result and reruns the preview.
 * Presets are read and written through ImportPresets on the settings store.
 */
#include "dialogs/TfmCsvMapping.h"

#include "import/CsvProposal.h"
#include "import/CsvReader.h"
#include "model/Records.h"
#include "settings/ImportPresets.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "support/MessageBox.h"
#include "text/Formats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>
#include <memory>

namespace {

// Order of the preview's columns; it must match the header labels set in buildControls and the
// texts array in updatePreview.
enum PreviewColumn { LineColumn, DateColumn, InColumn, OutColumn, NotesColumn, IdColumn, AccountColumn, WhyColumn };

// Order of the encoding box's items; each item carries int(encoding) as data, so lookups go
// through findData rather than the index.
constexpr CsvEncoding Encodings[] = {CsvEncoding::Utf8, CsvEncoding::Utf16LE, CsvEncoding::Utf16BE,
                                     CsvEncoding::Windows1252};
// readControls maps the amount box's index through this array, while showMapping sets the index
// from int(amountKind). The three texts added in buildControls, this array and the enum's values
// must therefore agree.
constexpr CsvAmountKind AmountKinds[] = {CsvAmountKind::Signed, CsvAmountKind::InOut, CsvAmountKind::DebitCredit};
// A sample longer than this is cut in the column boxes.
constexpr int SampleLength = 24;

// Used for the warning labels and for the text in the "Cannot be read" column.
const QColor ProblemColor(0xC0, 0x00, 0x00);

QComboBox* comboBox(const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel* redLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, ProblemColor);
    label->setPalette(red);
    return label;
}

// The index of the item whose data is value, or -1.
int indexOfData(const QComboBox* box, int value) {
    // Callers of the column boxes clamp a -1 to 0, which is the "(none)" item each of those boxes
    // starts with.
    return box->findData(value);
}

// A row of widgets with their labels, to show or hide as one.
QWidget* row(QWidget* parent, std::initializer_list<std::pair<const char*, QWidget*>> parts) {
    // The row's widget becomes the parent of its parts. showMapping hides a whole row, labels
    // included, through a part's parentWidget().
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [label, part] : parts) {
        // A null label adds the part alone; each part gets stretch 1 so the parts share the row's
        // width.
        if (label) {
            auto* text = new QLabel(QString::fromUtf8(label), widget);
            text->setBuddy(part);
            layout->addWidget(text);
        }
        layout->addWidget(part, 1);
    }
    return widget;
}

} // namespace

TfmCsvMapping::TfmCsvMapping(QByteArrayView file, const QString& fileName, SettingsStore& settings, QWidget* parent)
    : QDialog(parent)
    , m_file(file)
    , m_source(fileName)
    , m_settings(settings) {
    SetHelpTopic(this, QStringLiteral("import.html#csv"));
    setObjectName(QStringLiteral("fmCsvMapping"));
    setWindowTitle(QStringLiteral("Map the Columns of %1").arg(fileName));
    // Controls must exist before anything below fills or selects them.
    buildControls();

    // Detection comes first because the scan, the header's column names and the proposal all
    // depend on the dialect.
    m_mapping.dialect = DetectCsvDialect(m_file);
    scanTable();
    const QString preset = m_mapping.dialect.header
                               ? ImportPresets(m_settings).NameForHeader(CsvColumnNames(m_file, m_mapping.dialect))
                               : QString();
    if (preset.isEmpty()) {
        m_mapping = ProposeCsvMapping(m_table, m_mapping.dialect);
        fillPresets(QString());
    } else {
        // The preset carries its own dialect, so the table is scanned again with it before the
        // boxes can show its columns.
        m_mapping = *ImportPresets(m_settings).Mapping(preset);
        scanTable();
        fillPresets(preset);
        laPresetNote->setText(
            QStringLiteral("The preset \"%1\" is chosen by itself: it was saved for files with these columns.")
                .arg(preset));
    }
    showMapping();
    updatePreview();
    // Connected last, so the filling above triggers no handlers even apart from the m_showing
    // guard.
    connectControls();
}

QString TfmCsvMapping::presetName() const {
    // Index 0 is "(none)", which gives an empty name.
    return cbPreset->currentIndex() > 0 ? cbPreset->currentText() : QString();
}

void TfmCsvMapping::buildControls() {
    cbPreset = comboBox("cbPreset", this);
    cbPreset->setMinimumContentsLength(20);
    btSavePreset = new QPushButton(QStringLiteral("&Save as Preset..."), this);
    btSavePreset->setObjectName(QStringLiteral("btSavePreset"));
    btRenamePreset = new QPushButton(QStringLiteral("Rena&me..."), this);
    btRenamePreset->setObjectName(QStringLiteral("btRenamePreset"));
    btDeletePreset = new QPushButton(QStringLiteral("&Delete"), this);
    btDeletePreset->setObjectName(QStringLiteral("btDeletePreset"));
    laPresetNote = new QLabel(this);
    laPresetNote->setObjectName(QStringLiteral("laPresetNote"));
    laPresetNote->setWordWrap(true);

    cbEncoding = comboBox("cbEncoding", this);
    for (const CsvEncoding encoding : Encodings)
        cbEncoding->addItem(CsvEncodingName(encoding), int(encoding));
    cbDelimiter = comboBox("cbDelimiter", this);
    for (const char delimiter : CsvDelimiters)
        cbDelimiter->addItem(CsvDelimiterName(delimiter), int(delimiter));
    edSkipRows = new QSpinBox(this);
    edSkipRows->setObjectName(QStringLiteral("edSkipRows"));
    // 0 to 99 rows may be skipped before the header.
    edSkipRows->setRange(0, 99);
    ckHeader = new QCheckBox(QStringLiteral("The first ro&w names the columns"), this);
    ckHeader->setObjectName(QStringLiteral("ckHeader"));

    cbDateColumn = comboBox("cbDateColumn", this);
    cbDateOrder = comboBox("cbDateOrder", this);
    for (const CsvDateOrder order : CsvDateOrders)
        cbDateOrder->addItem(CsvDateOrderName(order), int(order));
    laDateOrder = redLabel("laDateOrder", this);
    cbAmountKind = comboBox("cbAmountKind", this);
    cbAmountKind->addItems({QStringLiteral("One signed amount"), QStringLiteral("In and out columns"),
                            QStringLiteral("Amount and debit/credit column")});
    cbAmountColumn = comboBox("cbAmountColumn", this);
    cbInColumn = comboBox("cbInColumn", this);
    cbOutColumn = comboBox("cbOutColumn", this);
    cbDebitCreditColumn = comboBox("cbDebitCreditColumn", this);
    cbNumbers = comboBox("cbNumbers", this);
    for (size_t i = 0; i < CsvNumberFormats.size(); ++i)
        cbNumbers->addItem(CsvNumberFormatName(CsvNumberFormats[i]), int(i));
    lvNotes = new QListWidget(this);
    lvNotes->setObjectName(QStringLiteral("lvNotes"));
    lvNotes->setToolTip(QStringLiteral("The checked columns are joined into the notes"));
    lvNotes->setFixedWidth(240);
    cbIdColumn = comboBox("cbIdColumn", this);
    cbAccountColumn = comboBox("cbAccountColumn", this);
    edAccount = new QLineEdit(this);
    edAccount->setObjectName(QStringLiteral("edAccount"));
    edAccount->setPlaceholderText(QStringLiteral("Account of every entry"));

    // Eight columns, one for each PreviewColumn value.
    grPreview = new QTableWidget(0, 8, this);
    grPreview->setObjectName(QStringLiteral("grPreview"));
    grPreview->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Date"), QStringLiteral("In"),
                                          QStringLiteral("Out"), QStringLiteral("Notes"), QStringLiteral("Id"),
                                          QStringLiteral("Account"), QStringLiteral("Cannot be read")});
    grPreview->verticalHeader()->hide();
    grPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grPreview->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab leaves the preview for the buttons instead of walking its cells.
    grPreview->setTabKeyNavigation(false);
    // Notes takes the spare width; updatePreview sets this again after resizing the columns to
    // their contents.
    grPreview->horizontalHeader()->setSectionResizeMode(NotesColumn, QHeaderView::Stretch);
    laProblem = redLabel("laProblem", this);
    btOK = new QPushButton(QStringLiteral("&Read"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto* presetRow = new QHBoxLayout;
    auto* presetLabel = new QLabel(QStringLiteral("&Preset:"), this);
    presetLabel->setBuddy(cbPreset);
    presetRow->addWidget(presetLabel);
    presetRow->addWidget(cbPreset, 1);
    presetRow->addWidget(btSavePreset);
    presetRow->addWidget(btRenamePreset);
    presetRow->addWidget(btDeletePreset);

    auto* fileBox = new QGroupBox(QStringLiteral("File"), this);
    auto* fileRow = new QHBoxLayout(fileBox);
    fileRow->addWidget(row(fileBox, {{"&Encoding:", cbEncoding}}));
    fileRow->addWidget(row(fileBox, {{"De&limiter:", cbDelimiter}}));
    fileRow->addWidget(row(fileBox, {{"Rows to s&kip before the header:", edSkipRows}}));
    fileRow->addWidget(ckHeader);

    auto* columnsBox = new QGroupBox(QStringLiteral("Columns"), this);
    auto* grid = new QGridLayout(columnsBox);
    grid->addWidget(row(columnsBox, {{"Da&te:", cbDateColumn}, {"&Form:", cbDateOrder}}), 0, 0);
    grid->addWidget(laDateOrder, 1, 0);
    grid->addWidget(row(columnsBox, {{"&Amount:", cbAmountKind}}), 2, 0);
    grid->addWidget(row(columnsBox, {{"C&olumn:", cbAmountColumn}, {"De&bit/credit:", cbDebitCreditColumn}}), 3, 0);
    grid->addWidget(row(columnsBox, {{"I&n:", cbInColumn}, {"O&ut:", cbOutColumn}}), 4, 0);
    grid->addWidget(row(columnsBox, {{"T&housands and decimals:", cbNumbers}}), 5, 0);
    grid->addWidget(row(columnsBox, {{"&Id:", cbIdColumn}}), 6, 0);
    grid->addWidget(row(columnsBox, {{"A&ccount:", cbAccountColumn}, {"or &given:", edAccount}}), 7, 0);
    auto* notesLabel = new QLabel(QStringLiteral("Te&xts into the notes:"), columnsBox);
    notesLabel->setBuddy(lvNotes);
    grid->addWidget(notesLabel, 0, 1);
    grid->addWidget(lvNotes, 1, 1, 7, 1);
    grid->setColumnStretch(0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(laProblem, 1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(presetRow);
    layout->addWidget(laPresetNote);
    layout->addWidget(fileBox);
    layout->addWidget(columnsBox);
    auto* previewLabel = new QLabel(QStringLiteral("Pre&view of the first rows as they will be imported:"), this);
    previewLabel->setBuddy(grPreview);
    layout->addWidget(previewLabel);
    layout->addWidget(grPreview, 1);
    layout->addLayout(buttons);
    resize(820, 640);

    // Tab goes as the eye reads: the preset row, the file's row, the columns' left side from top to bottom, the
    // notes beside them, the preview, the buttons.
    QWidget* const order[] = {cbPreset,
                              btSavePreset,
                              btRenamePreset,
                              btDeletePreset,
                              cbEncoding,
                              cbDelimiter,
                              edSkipRows,
                              ckHeader,
                              cbDateColumn,
                              cbDateOrder,
                              cbAmountKind,
                              cbAmountColumn,
                              cbDebitCreditColumn,
                              cbInColumn,
                              cbOutColumn,
                              cbNumbers,
                              cbIdColumn,
                              cbAccountColumn,
                              edAccount,
                              lvNotes,
                              grPreview,
                              btOK,
                              btCancel};
    // Each widget is chained after the one before it, so the array's order is the Tab order.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TfmCsvMapping::connectControls() {
    // Wraps a handler so that it runs only on a change the user made (m_showing false), and does
    // so inside Guarded.
    const auto on = [this](auto* sender, auto signal, void (TfmCsvMapping::*handler)()) {
        connect(sender, signal, this, [this, handler] {
            if (!m_showing)
                Guarded([this, handler] { (this->*handler)(); });
        });
    };
    const auto indexChanged = &QComboBox::currentIndexChanged;
    on(cbPreset, indexChanged, &TfmCsvMapping::cbPresetChange);
    on(cbEncoding, indexChanged, &TfmCsvMapping::dialectChange);
    on(cbDelimiter, indexChanged, &TfmCsvMapping::dialectChange);
    on(edSkipRows, &QSpinBox::valueChanged, &TfmCsvMapping::dialectChange);
    on(ckHeader, &QCheckBox::toggled, &TfmCsvMapping::dialectChange);
    on(cbDateColumn, indexChanged, &TfmCsvMapping::dateColumnChange);
    for (QComboBox* box : {cbAmountKind, cbAmountColumn, cbInColumn, cbOutColumn})
        on(box, indexChanged, &TfmCsvMapping::amountChange);
    for (QComboBox* box : {cbDateOrder, cbDebitCreditColumn, cbNumbers, cbIdColumn, cbAccountColumn})
        on(box, indexChanged, &TfmCsvMapping::mappingChange);
    on(lvNotes, &QListWidget::itemChanged, &TfmCsvMapping::mappingChange);
    on(edAccount, &QLineEdit::textChanged, &TfmCsvMapping::mappingChange);
    // Buttons change only through clicks, so they skip the m_showing check.
    connect(btSavePreset, &QPushButton::clicked, this, GuardedSlot(this, &TfmCsvMapping::btSavePresetClick));
    connect(btRenamePreset, &QPushButton::clicked, this, GuardedSlot(this, &TfmCsvMapping::btRenamePresetClick));
    connect(btDeletePreset, &QPushButton::clicked, this, GuardedSlot(this, &TfmCsvMapping::btDeletePresetClick));
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmCsvMapping::fillPresets(const QString& selected) {
    // std::exchange keeps the earlier value, so a refill inside another guarded refill does not
    // clear the outer guard when it ends.
    const bool showing = std::exchange(m_showing, true);
    cbPreset->clear();
    cbPreset->addItem(QStringLiteral("(none)"));
    cbPreset->addItems(ImportPresets(m_settings).Names());
    // MatchFixedString compares case-insensitively. A name not found gives -1, and std::max turns
    // that into "(none)".
    const int index = selected.isEmpty() ? 0 : cbPreset->findText(selected, Qt::MatchFixedString);
    cbPreset->setCurrentIndex(std::max(index, 0));
    // Renaming and deleting apply only to a real preset, never to "(none)".
    btRenamePreset->setEnabled(cbPreset->currentIndex() > 0);
    btDeletePreset->setEnabled(cbPreset->currentIndex() > 0);
    m_showing = showing;
}

void TfmCsvMapping::scanTable() {
    // Rescanning refills every column box and unchecks the notes, losing their selections; callers
    // follow it with showMapping.
    m_table = ScanCsvTable(m_file, m_mapping.dialect);
    fillColumnBoxes();
}

void TfmCsvMapping::fillColumnBoxes() {
    const bool showing = std::exchange(m_showing, true);
    for (QComboBox* box :
         {cbDateColumn, cbAmountColumn, cbInColumn, cbOutColumn, cbDebitCreditColumn, cbIdColumn, cbAccountColumn}) {
        box->clear();
        // Item data is -1 for "(none)" and the column's zero-based index otherwise; readControls
        // reads these data values.
        box->addItem(QStringLiteral("(none)"), -1);
        for (int i = 0; i < int(m_table.columns.size()); ++i) {
            const CsvColumn& column = m_table.columns[size_t(i)];
            QString text = QStringLiteral("%1: %2").arg(i + 1).arg(column.name);
            // The sample is added only when it tells something beyond the name. For example,
            // column index 2 named "Amount" with sample "-12,50" reads "3: Amount (-12,50)".
            // Whitespace is collapsed and the sample cut to 24 characters.
            if (!column.sample.isEmpty() && column.sample != column.name)
                text += QStringLiteral(" (%1)").arg(column.sample.simplified().left(SampleLength));
            box->addItem(text, i);
        }
    }
    lvNotes->clear();
    for (int i = 0; i < int(m_table.columns.size()); ++i) {
        auto* item =
            new QListWidgetItem(QStringLiteral("%1: %2").arg(i + 1).arg(m_table.columns[size_t(i)].name), lvNotes);
        // Each notes item keeps its column index, and the list is built in column order, so the
        // row number equals the index.
        item->setData(Qt::UserRole, i);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    m_showing = showing;
}

void TfmCsvMapping::showMapping() {
    const bool showing = std::exchange(m_showing, true);
    const CsvDialect& dialect = m_mapping.dialect;
    cbEncoding->setCurrentIndex(indexOfData(cbEncoding, int(dialect.encoding)));
    cbDelimiter->setCurrentIndex(indexOfData(cbDelimiter, int(dialect.delimiter)));
    edSkipRows->setValue(dialect.skipRows);
    ckHeader->setChecked(dialect.header);
    // A column the table lacks, such as one from a preset for a wider file, falls back to
    // "(none)".
    cbDateColumn->setCurrentIndex(std::max(indexOfData(cbDateColumn, m_mapping.dateColumn), 0));
    cbAmountKind->setCurrentIndex(int(m_mapping.amountKind));
    cbAmountColumn->setCurrentIndex(std::max(indexOfData(cbAmountColumn, m_mapping.amountColumn), 0));
    cbInColumn->setCurrentIndex(std::max(indexOfData(cbInColumn, m_mapping.inColumn), 0));
    cbOutColumn->setCurrentIndex(std::max(indexOfData(cbOutColumn, m_mapping.outColumn), 0));
    cbDebitCreditColumn->setCurrentIndex(std::max(indexOfData(cbDebitCreditColumn, m_mapping.debitCreditColumn), 0));
    for (size_t i = 0; i < CsvNumberFormats.size(); ++i) {
        // If no format matches, the box keeps its current item.
        if (CsvNumberFormats[i] == m_mapping.numbers)
            cbNumbers->setCurrentIndex(int(i));
    }
    for (int i = 0; i < lvNotes->count(); ++i)
        lvNotes->item(i)->setCheckState(m_mapping.notesColumns.contains(i) ? Qt::Checked : Qt::Unchecked);
    cbIdColumn->setCurrentIndex(std::max(indexOfData(cbIdColumn, m_mapping.idColumn), 0));
    cbAccountColumn->setCurrentIndex(std::max(indexOfData(cbAccountColumn, m_mapping.accountColumn), 0));
    edAccount->setText(m_mapping.account);
    // In and out columns replace the single amount row; the debit/credit box shares that row but
    // is enabled only for its own kind.
    const bool inOut = m_mapping.amountKind == CsvAmountKind::InOut;
    cbAmountColumn->parentWidget()->setVisible(!inOut);
    cbInColumn->parentWidget()->setVisible(inOut);
    cbDebitCreditColumn->setEnabled(m_mapping.amountKind == CsvAmountKind::DebitCredit);
    // A typed account is offered only while no column supplies one.
    edAccount->setEnabled(m_mapping.accountColumn < 0);
    showDateOrders();
    m_showing = showing;
}

void TfmCsvMapping::showDateOrders() {
    const bool showing = std::exchange(m_showing, true);
    QList<CsvDateOrder> orders;
    // The possible date forms come from the chosen column; with no date column the list stays
    // empty.
    if (m_mapping.dateColumn >= 0 && m_mapping.dateColumn < int(m_table.columns.size()))
        orders = CsvDateOrdersOf(m_table.columns[size_t(m_mapping.dateColumn)]);
    // A single possible form is taken without asking, but a form already set is kept.
    if (orders.size() == 1 && !m_mapping.dateOrder)
        m_mapping.dateOrder = orders.first();
    // With no form known, index -1 leaves the box empty, and readControls then resets the form.
    cbDateOrder->setCurrentIndex(m_mapping.dateOrder ? indexOfData(cbDateOrder, int(*m_mapping.dateOrder)) : -1);
    // The file cannot tell: the user is asked.
    if (orders.size() > 1 && !m_mapping.dateOrder) {
        QStringList names;
        for (const CsvDateOrder order : orders)
            names << CsvDateOrderName(order);
        laDateOrder->setText(
            QStringLiteral("The dates (as \"%1\") read as %2: choose their form.")
                .arg(m_table.columns[size_t(m_mapping.dateColumn)].sample, names.join(QStringLiteral(" or "))));
    } else {
        laDateOrder->clear();
    }
    // Hidden when empty, so the row takes no space while there is nothing to warn of.
    laDateOrder->setVisible(!laDateOrder->text().isEmpty());
    m_showing = showing;
}

void TfmCsvMapping::readControls() {
    m_mapping.dialect.encoding = CsvEncoding(cbEncoding->currentData().toInt());
    m_mapping.dialect.delimiter = char(cbDelimiter->currentData().toInt());
    m_mapping.dialect.skipRows = edSkipRows->value();
    m_mapping.dialect.header = ckHeader->isChecked();
    m_mapping.dateColumn = cbDateColumn->currentData().toInt();
    // Reset first so an empty form box reads as "not chosen" rather than leaving an old form.
    m_mapping.dateOrder.reset();
    if (cbDateOrder->currentIndex() >= 0)
        m_mapping.dateOrder = CsvDateOrder(cbDateOrder->currentData().toInt());
    // Clamped so an empty box reads as the first kind instead of indexing the array with -1.
    m_mapping.amountKind = AmountKinds[std::max(cbAmountKind->currentIndex(), 0)];
    m_mapping.amountColumn = cbAmountColumn->currentData().toInt();
    m_mapping.inColumn = cbInColumn->currentData().toInt();
    m_mapping.outColumn = cbOutColumn->currentData().toInt();
    m_mapping.debitCreditColumn = cbDebitCreditColumn->currentData().toInt();
    m_mapping.numbers = CsvNumberFormats[size_t(std::max(cbNumbers->currentIndex(), 0))];
    m_mapping.notesColumns.clear();
    for (int i = 0; i < lvNotes->count(); ++i) {
        if (lvNotes->item(i)->checkState() == Qt::Checked)
            m_mapping.notesColumns << lvNotes->item(i)->data(Qt::UserRole).toInt();
    }
    m_mapping.idColumn = cbIdColumn->currentData().toInt();
    m_mapping.accountColumn = cbAccountColumn->currentData().toInt();
    // The typed account counts only without an account column, and surrounding spaces are dropped.
    m_mapping.account = m_mapping.accountColumn < 0 ? edAccount->text().trimmed() : QString();
}

void TfmCsvMapping::updatePreview() {
    grPreview->setRowCount(0);
    // An incomplete mapping is reported without reading the file; an empty text means it can be
    // tried.
    QString problem = m_mapping.incomplete(m_table.names());
    if (problem.isEmpty()) {
        try {
            std::vector<std::unique_ptr<TTransaction>> entries;
            // Reads at most PreviewRows rows with the current mapping, collecting each entry as
            // the reader hands it over.
            ReadCsvText(
                m_file, m_mapping, m_source,
                [&entries](std::unique_ptr<TTransaction> entry) { entries.push_back(std::move(entry)); }, PreviewRows);
            grPreview->setRowCount(int(entries.size()));
            for (int i = 0; i < int(entries.size()); ++i) {
                const TTransaction& entry = *entries[size_t(i)];
                const QString texts[] = {QString::number(entry.statementLine),
                                         Formats::formatDate(entry.date),
                                         Formats::formatAmount(entry.inflow, Formats::AmountFormat::Grid),
                                         Formats::formatAmount(entry.outflow, Formats::AmountFormat::Grid),
                                         entry.notes,
                                         entry.reference,
                                         entry.account,
                                         entry.unreadable};
                for (int column = 0; column < int(std::size(texts)); ++column) {
                    auto* item = new QTableWidgetItem(texts[column]);
                    if (column == InColumn || column == OutColumn || column == LineColumn)
                        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    if (column == WhyColumn)
                        item->setForeground(ProblemColor);
                    grPreview->setItem(i, column, item);
                }
            }
            // The mapping reads, but the file yields nothing under the header.
            if (entries.empty())
                problem = QStringLiteral("The file has no rows below its header.");
        } catch (const StatementError& error) {
            // A reading failure becomes the problem text instead of leaving the dialog.
            problem = error.message();
        }
    }
    grPreview->resizeColumnsToContents();
    grPreview->horizontalHeader()->setSectionResizeMode(NotesColumn, QHeaderView::Stretch);
    laProblem->setText(problem);
    // "Read" is enabled only when the preview found no problem, so the dialog is accepted only
    // with a readable mapping.
    btOK->setEnabled(problem.isEmpty());
}

void TfmCsvMapping::cbPresetChange() {
    btRenamePreset->setEnabled(cbPreset->currentIndex() > 0);
    btDeletePreset->setEnabled(cbPreset->currentIndex() > 0);
    laPresetNote->clear();
    const QString name = presetName();
    if (name.isEmpty()) {
        // Back to what the file itself suggests.
        m_mapping.dialect = DetectCsvDialect(m_file);
        scanTable();
        m_mapping = ProposeCsvMapping(m_table, m_mapping.dialect);
    } else if (const std::optional<CsvMapping> preset = ImportPresets(m_settings).Mapping(name)) {
        m_mapping = *preset;
        scanTable();
    }
    showMapping();
    updatePreview();
}

void TfmCsvMapping::dialectChange() {
    readControls();
    // The proposal would drop the typed account, so it is kept across it and put back.
    const QString account = m_mapping.account;
    scanTable();
    // Other columns: the proposal starts again from them.
    m_mapping = ProposeCsvMapping(m_table, m_mapping.dialect);
    m_mapping.account = account;
    showMapping();
    updatePreview();
}

void TfmCsvMapping::dateColumnChange() {
    readControls();
    // A new column may hold another form; showDateOrders fills it back when only one fits.
    m_mapping.dateOrder.reset();
    showDateOrders();
    updatePreview();
}

void TfmCsvMapping::amountChange() {
    readControls();
    // The number format is guessed again from the chosen amount columns; showMapping then shows it
    // and switches the amount rows.
    m_mapping.numbers = CsvNumberFormatOf(m_table, m_mapping.amountColumns());
    showMapping();
    updatePreview();
}

void TfmCsvMapping::mappingChange() {
    readControls();
    // Only enabled states are updated here. Calling showMapping would setText on edAccount while
    // the user types in it.
    edAccount->setEnabled(m_mapping.accountColumn < 0);
    cbDebitCreditColumn->setEnabled(m_mapping.amountKind == CsvAmountKind::DebitCredit);
    showDateOrders();
    updatePreview();
}

void TfmCsvMapping::btSavePresetClick() {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("Save as Preset"), QStringLiteral("Name of the preset:"),
                              QLineEdit::Normal, presetName(), &ok)
            .trimmed();
    if (!ok)
        return;
    if (const QString problem = ImportPresets::NameProblem(name); !problem.isEmpty()) {
        ShowMessageBox(problem, QStringLiteral("Save as Preset"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    ImportPresets presets(m_settings);
    // Overwriting the selected preset (compared case-insensitively) needs no question; replacing
    // another stored preset asks, with "No" as the default.
    if (presets.Exists(name) && name.compare(presetName(), Qt::CaseInsensitive) != 0 &&
        ShowMessageBox(QStringLiteral("Replace the preset \"%1\"?").arg(name), QStringLiteral("Save as Preset"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The file's column names are stored with the mapping; NameForHeader matches files against
    // them later.
    presets.Save(name, m_mapping, CsvColumnNames(m_file, m_mapping.dialect));
    // Refilling under the m_showing guard selects the saved name without running cbPresetChange,
    // so the mapping on screen stays.
    fillPresets(name);
    laPresetNote->setText(
        m_mapping.dialect.header
            ? QStringLiteral("Saved as \"%1\": files with these columns choose it by themselves.").arg(name)
            : QStringLiteral("Saved as \"%1\". A file without a header never chooses it by itself.").arg(name));
}

void TfmCsvMapping::btRenamePresetClick() {
    const QString current = presetName();
    if (current.isEmpty())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Rename Preset"),
                                               QStringLiteral("New name of the preset \"%1\":").arg(current),
                                               QLineEdit::Normal, current, &ok)
                             .trimmed();
    // Cancelling or keeping the same name does nothing.
    if (!ok || name == current)
        return;
    if (const QString problem = ImportPresets::NameProblem(name); !problem.isEmpty()) {
        ShowMessageBox(problem, QStringLiteral("Rename Preset"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // A false result means the new name is already taken by another preset.
    if (!ImportPresets(m_settings).Rename(current, name)) {
        ShowMessageBox(QStringLiteral("A preset named \"%1\" exists already.").arg(name),
                       QStringLiteral("Rename Preset"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    fillPresets(name);
    laPresetNote->setText(QStringLiteral("Renamed to \"%1\".").arg(name));
}

void TfmCsvMapping::btDeletePresetClick() {
    const QString current = presetName();
    if (current.isEmpty() ||
        ShowMessageBox(QStringLiteral("Delete the preset \"%1\"?").arg(current), QStringLiteral("Delete Preset"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No) != QMessageBox::Yes)
        return;
    ImportPresets(m_settings).Delete(current);
    // The list returns to "(none)" under the guard, so the current mapping stays in the controls.
    fillPresets(QString());
    laPresetNote->clear();
}
