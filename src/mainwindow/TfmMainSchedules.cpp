// The side bar's "Add Schedule" sheet and "Recur" on the transactions toolbar, both handed to the Recurring page.
#include "mainwindow/TfmMain.h"

#include "mainwindow/TfmMainPageSet.h"
#include "data/Tdm.h"
#include "mainwindow/RecurringPage.h"
#include "model/Records.h"
#include "support/Guarded.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QWidget* TfmMain::createAddScheduleSheet() {
    auto* sheet = new QWidget(pcAdd);
    sheet->setObjectName(QStringLiteral("tsAddSchedule"));
    auto* memo = new QPlainTextEdit(sheet);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, palette.color(QPalette::ButtonText));
    memo->setPalette(palette);
    memo->setPlainText(QStringLiteral("If you have a transaction that occurs on regular basis (i.e. weekly, monthly or "
                                      "even randomly), use recurring transactions.\n\nRecurring transactions become "
                                      "actual transactions when their scheduled date comes or they are confirmed."));
    btAddSchedule = new QPushButton(QStringLiteral("&Add Recurring"), sheet);
    btAddSchedule->setObjectName(QStringLiteral("btAddSchedule"));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(memo, 1);
    layout->addWidget(btAddSchedule, 0, Qt::AlignRight);
    return sheet;
}

void TfmMain::connectScheduleCommands() {
    connect(btAddSchedule, &QPushButton::clicked, m_pages->recurring,
            GuardedSlot(m_pages->recurring, &RecurringPage::sbAddNewScheduleClick));
    connect(sbMakeRecurring, &QAction::triggered, this, GuardedSlot(this, &TfmMain::sbMakeRecurringClick));
}

void TfmMain::sbMakeRecurringClick() {
    if (!m_dm.IsConnected() || m_dm.tmTransactions.currentRow() < 0)
        return;
    TTransaction source;
    m_dm.ReadTransaction(source, &m_dm.tmTransactions);
    EditOrCreateSchedule(m_dm.quSchedule, true, &source);
}

void TfmMain::EditOrCreateSchedule(Dataset& dataset, bool isNew, const TBaseTransaction* source) {
    m_pages->recurring->EditOrCreateSchedule(dataset, isNew, source);
}

void TfmMain::DeleteSelectedSchedules(DataGrid* grid) {
    m_pages->recurring->DeleteSelectedSchedules(grid);
}
