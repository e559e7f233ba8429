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
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Whether watched is a text box the user can type in that would undo (or redo) its own typing now; false for any
// other widget. An editable combo box's text box counts as the box's own.
bool textBoxCanUndo(QObject* watched, bool undo) {
    if (auto* combo = qobject_cast<QComboBox*>(watched))
        watched = combo->lineEdit();
    if (auto* box = qobject_cast<QLineEdit*>(watched))
        return !box->isReadOnly() && (undo ? box->isUndoAvailable() : box->isRedoAvailable());
    const QTextDocument* document = nullptr;
    bool readOnly = true;
    if (auto* box = qobject_cast<QPlainTextEdit*>(watched)) {
        document = box->document();
        readOnly = box->isReadOnly();
    } else if (auto* box = qobject_cast<QTextEdit*>(watched)) {
        document = box->document();
        readOnly = box->isReadOnly();
    }
    return document && !readOnly && (undo ? document->isUndoAvailable() : document->isRedoAvailable());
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
    if (m_dm.history().CanUndo())
        StepThroughHistory([this] { m_dm.Undo(); });
}

void TfmMain::mnRedoClick() {
    if (m_dm.history().CanRedo())
        StepThroughHistory([this] { m_dm.Redo(); });
}

void TfmMain::StepThroughHistory(const std::function<void()>& step) {
    // The lists show the stored state again whether or not the step went through.
    try {
        step();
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
    // The window hands the key on to its focused widget, which decides.
    if (!watched->isWidgetType())
        return true;
    return textBoxCanUndo(watched, undo);
}
