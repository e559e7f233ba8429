/*
 * Implements the dialog that edits a TBackupSettings: the backup folder, the suffix of backup
 * names and the count of history copies. EditBackupSettings builds the dialog and calls
 * showSettings to fill the fields. It then runs the dialog and calls readSettings only when Save
 * was pressed, so Cancel leaves the settings untouched. The arrow buttons step the count within
 * kFewestHistories to kMostHistories. The browse button replaces the location with a chosen
 * folder.
 */
#include "files/TfmBackupSetup.h"

#include "data/FileMaintenance.h"
#include "support/HelpTopics.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The arrows keep the count between these; a number typed in the box is taken as typed.
constexpr int kFewestHistories = 0;
constexpr int kMostHistories = 20;

QToolButton* arrowButton(const QString& objectName, Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setArrowType(arrow);
    // Holding an arrow down keeps stepping the count.
    button->setAutoRepeat(true);
    button->setFixedSize(18, 12);
    return button;
}

} // namespace

TfmBackupSetup::TfmBackupSetup(QWidget* parent)
    : QDialog(parent) {
    SetHelpTopic(this, QStringLiteral("backups.html#settings"));
    setWindowTitle(QStringLiteral("Backup Settings"));

    edLocation = new QLineEdit(this);
    edLocation->setObjectName(QStringLiteral("edLocation"));
    btBrowse = new QToolButton(this);
    btBrowse->setObjectName(QStringLiteral("btBrowse"));
    btBrowse->setText(QStringLiteral("..."));
    edSuffix = new QLineEdit(QStringLiteral("_backup"), this);
    edSuffix->setObjectName(QStringLiteral("edSuffix"));
    edNumber = new QLineEdit(QStringLiteral("3"), this);
    edNumber->setObjectName(QStringLiteral("edNumber"));
    // The count box is made wide enough for five digits plus a margin.
    edNumber->setMaximumWidth(edNumber->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    btUp = arrowButton(QStringLiteral("udNumberUp"), Qt::UpArrow, this);
    btDown = arrowButton(QStringLiteral("udNumberDown"), Qt::DownArrow, this);
    btSave = new QPushButton(QStringLiteral("Save"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    btSave->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto* locationRow = new QHBoxLayout;
    locationRow->setSpacing(2);
    locationRow->addWidget(edLocation, 1);
    locationRow->addWidget(btBrowse);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(btUp);
    arrows->addWidget(btDown);
    auto* numberRow = new QHBoxLayout;
    numberRow->setSpacing(1);
    numberRow->addWidget(edNumber);
    numberRow->addLayout(arrows);
    numberRow->addStretch(1);
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* result = new QLabel(text, this);
        result->setBuddy(buddy);
        return result;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("Backup location:"), edLocation), 0, 0);
    grid->addLayout(locationRow, 1, 0);
    grid->addWidget(label(QStringLiteral("Backup Name Suffix:"), edSuffix), 2, 0);
    grid->addWidget(edSuffix, 3, 0);
    grid->addWidget(label(QStringLiteral("History Copies:"), edNumber), 4, 0);
    grid->addLayout(numberRow, 5, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The location box fits about 30 wide characters.
    edLocation->setMinimumWidth(edLocation->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30);

    connect(btBrowse, &QToolButton::clicked, this, &TfmBackupSetup::browseForFolder);
    connect(btUp, &QToolButton::clicked, this, [this] { stepNumber(1); });
    connect(btDown, &QToolButton::clicked, this, [this] { stepNumber(-1); });
    connect(btSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmBackupSetup::showSettings(const TBackupSettings& settings) {
    edLocation->setText(QDir::toNativeSeparators(settings.Location));
    edSuffix->setText(settings.Suffix);
    // A stored count outside the arrows' range is shown clamped, so 25 appears as 20 and -1 as 0.
    edNumber->setText(QString::number(std::clamp(settings.Histories, kFewestHistories, kMostHistories)));
}

void TfmBackupSetup::readSettings(TBackupSettings& settings) const {
    settings.Location = edLocation->text();
    settings.Suffix = edSuffix->text();
    settings.Histories = FileMaintenance::HistoriesFromText(edNumber->text());
}

void TfmBackupSetup::stepNumber(int step) {
    bool ok = false;
    // Text that is not a whole number counts as 0, so Up gives 1 and Down gives 0. A typed 25 with
    // Up gives 20.
    const int number = edNumber->text().trimmed().toInt(&ok, 10);
    edNumber->setText(QString::number(std::clamp((ok ? number : 0) + step, kFewestHistories, kMostHistories)));
}

void TfmBackupSetup::browseForFolder() {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Backup location"), edLocation->text());
    // A cancelled folder dialog returns an empty string, which leaves the typed location as it
    // was. A chosen folder gets a trailing separator.
    if (!chosen.isEmpty())
        edLocation->setText(QDir::toNativeSeparators(chosen + QLatin1Char('/')));
}

bool EditBackupSettings(TBackupSettings& settings, QWidget* parent) {
    TfmBackupSetup dialog(parent);
    dialog.showSettings(settings);
    // A Cancel or a closed dialog returns before readSettings, so settings keep their values.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.readSettings(settings);
    return true;
}
