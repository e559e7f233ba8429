// The main menu: File, View, Settings and Help (Edit has its own file).
#include "mainwindow/TfmMain.h"

#include "mainwindow/TfmMainPageSet.h"
#include "mainwindow/TransactionsPage.h"

#include "data/Tdm.h"
#include "support/Guarded.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QColorDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace {

// Adds an action with this caption to the menu, which owns it, and gives it an object name so it
// can be found by name later; the action is returned so the caller can connect it or keep it in a
// member.
QAction* menuItem(QMenu* menu, const QString& objectName, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    return action;
}

} // namespace

// Menus appear on the bar in the order they are added: File, then Edit from createEditMenu, then
// View, Settings and Help, so createEditMenu has to be called between File and View.
void TfmMain::createMenus() {
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    connect(menuItem(File1, QStringLiteral("mnOpenManager"), QStringLiteral("Open Manager...")), &QAction::triggered,
            this, GuardedSlot(this, &TfmMain::mnOpenManagerClick));
    File1->addSeparator();
    // These commands are kept in members because File1Click enables or hides them each time the
    // File menu opens.
    Connect1 = menuItem(File1, QStringLiteral("Connect1"), QStringLiteral("Open current"));
    connect(Connect1, &QAction::triggered, this, GuardedSlot(this, &TfmMain::Connect1Click));
    Backup1 = menuItem(File1, QStringLiteral("Backup1"), QStringLiteral("Backup"));
    connect(Backup1, &QAction::triggered, this, GuardedSlot(this, &TfmMain::Backup1Click));
    Compact1 = menuItem(File1, QStringLiteral("Compact1"), QStringLiteral("Compact"));
    connect(Compact1, &QAction::triggered, this, GuardedSlot(this, &TfmMain::Compact1Click));
    File1->addSeparator();
    SetPassword1 = menuItem(File1, QStringLiteral("SetPassword1"), QStringLiteral("Set Password..."));
    connect(SetPassword1, &QAction::triggered, this, GuardedSlot(this, &TfmMain::SetPassword1Click));
    File1->addSeparator();
    Restore1 = menuItem(File1, QStringLiteral("Restore1"), QStringLiteral("Restore from backup..."));
    connect(Restore1, &QAction::triggered, this, GuardedSlot(this, &TfmMain::Restore1Click));
    SaveAs1 = menuItem(File1, QStringLiteral("SaveAs1"), QStringLiteral("Save As..."));
    connect(SaveAs1, &QAction::triggered, this, GuardedSlot(this, &TfmMain::SaveAs1Click));
    File1->addSeparator();
    // The two CSV items are not connected here; connectReportCommands connects them and reads
    // these members, so it has to run after this method.
    mnSaveTransactionsCsv =
        menuItem(File1, QStringLiteral("mnSaveTransactionsCsv"), QStringLiteral("Save Transactions Report as CSV..."));
    mnSaveCategoriesCsv = menuItem(File1, QStringLiteral("mnSaveCategoriesCsv"),
                                   QStringLiteral("Save Monthly Summary by Categories as CSV..."));
    File1->addSeparator();
    connect(menuItem(File1, QStringLiteral("Exit1"), QStringLiteral("E&xit")), &QAction::triggered, this,
            &TfmMain::Exit1Click);
    // The enabled state is worked out each time the menu is about to open, so it always follows
    // the current connection.
    connect(File1, &QMenu::aboutToShow, this, GuardedSlot(this, &TfmMain::File1Click));

    createEditMenu();

    QMenu* View1 = MainMenu1->addMenu(QStringLiteral("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    // Both arrays are indexed by the page value itself, so they hold one entry per page in the
    // order of the page constants, and their captions match the tab captions given in createPages.
    const QString views[] = {QStringLiteral("&Transactions"), QStringLiteral("Rec&urring"),
                             QStringLiteral("Cate&gories"), QStringLiteral("&Overview")};
    const QString viewNames[] = {QStringLiteral("Transactions1"), QStringLiteral("Recurring1"),
                                 QStringLiteral("Categories1"), QStringLiteral("Overview1")};
    for (int page = PageTransactions; page <= PageOverview; ++page) {
        // The page is captured by value, so each item opens its own page; for example, the third
        // item passes PageCategories to Overview1Click.
        connect(menuItem(View1, viewNames[page], views[page]), &QAction::triggered, this,
                [this, page] { Guarded([&] { Overview1Click(page); }); });
    }

    QMenu* Settings1 = MainMenu1->addMenu(QStringLiteral("&Settings"));
    Settings1->setObjectName(QStringLiteral("Settings1"));
    connect(menuItem(Settings1, QStringLiteral("GridColor1"), QStringLiteral("Grid Color")), &QAction::triggered, this,
            &TfmMain::GridColor1Click);
    Settings1->addSeparator();
    mnBackupSettings = menuItem(Settings1, QStringLiteral("mnBackupSettings"), QStringLiteral("Backup Settings..."));
    connect(mnBackupSettings, &QAction::triggered, this, GuardedSlot(this, &TfmMain::mnBackupSettingsClick));

    QMenu* Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    QAction* OnlineHelp1 = menuItem(Help1, QStringLiteral("OnlineHelp1"), QStringLiteral("Online Help..."));
    // Online Help becomes the Help menu's default action.
    Help1->setDefaultAction(OnlineHelp1);
    connect(OnlineHelp1, &QAction::triggered, this, GuardedSlot(this, &TfmMain::OnlineHelp1Click));
    QAction* Documentation1 = menuItem(Help1, QStringLiteral("Documentation1"), QStringLiteral("Documentation"));
    // The F1 shortcut sits on an action in the menu bar, so it works from anywhere in the window,
    // not only while the menu is open.
    Documentation1->setShortcut(QKeySequence(Qt::Key_F1));
    connect(Documentation1, &QAction::triggered, this, GuardedSlot(this, &TfmMain::Documentation1Click));
    connect(menuItem(Help1, QStringLiteral("SubmitBug1"), QStringLiteral("Submit Bug/Suggestion...")),
            &QAction::triggered, this, GuardedSlot(this, &TfmMain::SubmitBugReport1Click));
    connect(menuItem(Help1, QStringLiteral("CheckForUpdates1"), QStringLiteral("Check for updates...")),
            &QAction::triggered, this, GuardedSlot(this, &TfmMain::Checkforupdates1Click));
    Help1->addSeparator();
    connect(menuItem(Help1, QStringLiteral("About1"), QStringLiteral("About Tallyvine")), &QAction::triggered, this,
            GuardedSlot(this, &TfmMain::About1Click));
}

// Without an open file, every command that needs one is disabled and "Open current" is shown; with
// a file open, those commands are enabled and "Open current" is hidden.
void TfmMain::File1Click() {
    const bool connected = m_dm.IsConnected();
    for (QAction* command : {Backup1, Compact1, SaveAs1, SetPassword1, mnSaveTransactionsCsv, mnSaveCategoriesCsv})
        command->setEnabled(connected);
    Connect1->setVisible(!connected);
}

void TfmMain::Exit1Click() {
    close();
}

// The tab widget emits no change when the index is already current, so pcMainChange is called
// directly; without that call, choosing the page already shown would refresh nothing.
void TfmMain::Overview1Click(int page) {
    if (pcMain->currentIndex() == page)
        pcMainChange();
    else
        pcMain->setCurrentIndex(page); // the tab widget reports the change to pcMainChange
}

// The Grid Color setting changes only the transactions list's grid.
void TfmMain::GridColor1Click() {
    Change1Click(m_pages->transactions->grid());
}

void TfmMain::Change1Click(DataGrid* grid) {
    // The dialog starts from the grid's current alternate row colour; cancelling returns an
    // invalid colour, and the grid then keeps its colour.
    const QColor color = QColorDialog::getColor(grid->alternateRowColor(), this, QString());
    if (color.isValid())
        grid->setAlternateRowColor(color);
}
