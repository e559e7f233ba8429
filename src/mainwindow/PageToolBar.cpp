/*
 * Helpers that build a page's toolbar, its commands and menu buttons, its search box, and the
 * column without margins or spacing that a page stacks them in. Each command and menu button is
 * created disabled and added straight to the bar.
 */
#include "mainwindow/PageToolBar.h"

#include "data/Tdm.h"
#include "widgets/SearchBox.h"
#include "widgets/ToolIcon.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QToolBar* CreatePageToolBar(const QString& objectName, QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(objectName);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    return bar;
}

QAction* AddDisabledCommand(QToolBar* bar, const QString& objectName, const QString& caption,
                            QStyle::StandardPixmap image) {
    // The icon is taken from the bar's own style through ToolIcon.
    QAction* action = bar->addAction(ToolIcon(*bar->style(), image), caption);
    action->setObjectName(objectName);
    action->setEnabled(false);
    return action;
}

QToolButton* AddDisabledMenuButton(QToolBar* bar, const QString& objectName, const QString& caption,
                                   QStyle::StandardPixmap image, QMenu* menu) {
    auto* button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setIcon(ToolIcon(*bar->style(), image));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // With InstantPopup a click opens the menu at once rather than triggering an action. The
    // button does not take ownership of the menu.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    button->setEnabled(false);
    bar->addWidget(button);
    return button;
}

QVBoxLayout* CreatePageColumn(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

SearchBox* CreateSearchBox(const QString& objectName, int width, const Tdm& dm, QWidget* parent) {
    // The check holds a reference to dm, so the data module must outlive the box.
    auto* box = new SearchBox([&dm] { return dm.IsConnected(); }, parent);
    box->setObjectName(objectName);
    box->setFixedWidth(width);
    return box;
}
