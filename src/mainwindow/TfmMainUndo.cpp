// The Edit menu: undo and redo of the budget's changes.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "history/ChangeHistory.h"
#include "support/Guarded.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

// The text box that would take the key as its own undo or redo: the focused line edit, or the editable combo
// box's line edit.
QLineEdit* textBoxOf(QObject* watched) {
    if (auto* box = qobject_cast<QLineEdit*>(watched))
        return box;
    if (auto* combo = qobject_cast<QComboBox*>(watched))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

void TfmMain::createEditMenu() {
    Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    mnUndo = Edit1->addAction(QStringLiteral("Undo"));
    mnUndo->setObjectName(QStringLiteral("mnUndo"));
    mnUndo->setShortcut(QKeySequence::Undo);
    connect(mnUndo, &QAction::triggered, this, GuardedSlot(this, &TfmMain::mnUndoClick));
    mnRedo = Edit1->addAction(QStringLiteral("Redo"));
    mnRedo->setObjectName(QStringLiteral("mnRedo"));
    mnRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(mnRedo, &QAction::triggered, this, GuardedSlot(this, &TfmMain::mnRedoClick));
    for (QAction* command : {mnUndo, mnRedo})
        command->setShortcutContext(Qt::WindowShortcut);
    connect(Edit1, &QMenu::aboutToShow, this, &TfmMain::UpdateUndoCommands);
    m_dm.history().SetChangedListener([this] { UpdateUndoCommands(); });
    UpdateUndoCommands();
}

void TfmMain::UpdateUndoCommands() {
    const ChangeHistory& history = m_dm.history();
    mnUndo->setEnabled(history.CanUndo());
    mnUndo->setText(history.CanUndo() ? QStringLiteral("Undo ") + history.UndoName() : QStringLiteral("Undo"));
    mnRedo->setEnabled(history.CanRedo());
    mnRedo->setText(history.CanRedo() ? QStringLiteral("Redo ") + history.RedoName() : QStringLiteral("Redo"));
}

void TfmMain::mnUndoClick() {
    if (!m_dm.history().CanUndo())
        return;
    // The lists show the stored state again whether or not the undo went through.
    try {
        m_dm.Undo();
    } catch (...) {
        RefreshAfterHistory();
        throw;
    }
    RefreshAfterHistory();
}

void TfmMain::mnRedoClick() {
    if (!m_dm.history().CanRedo())
        return;
    try {
        m_dm.Redo();
    } catch (...) {
        RefreshAfterHistory();
        throw;
    }
    RefreshAfterHistory();
}

void TfmMain::RefreshAfterHistory() {
    // As after the change itself; the shown month stays.
    RefillCategoryBox(nullptr, 0);
    MarkForRefresh(RefreshAll, true, true);
    UpdateUndoCommands();
}

bool TfmMain::TextBoxUndoesFirst(QObject* watched, QKeyEvent& key) const {
    const bool undo = key.matches(QKeySequence::Undo);
    const bool redo =
        key.matches(QKeySequence::Redo) || (key.key() == Qt::Key_Y && key.modifiers() == Qt::ControlModifier);
    if (!undo && !redo)
        return true;
    const QLineEdit* box = textBoxOf(watched);
    if (!box || box->isReadOnly())
        return false;
    return undo ? box->isUndoAvailable() : box->isRedoAvailable();
}
