#include "mainwindow/PageToolBar.h"

#include "widgets/ToolIcon.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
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

QLineEdit* CreateSearchBox(const QString& objectName, int width, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setFixedWidth(width);
    QFont italic = box->font();
    italic.setItalic(true);
    box->setFont(italic);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Text, QApplication::palette().color(QPalette::PlaceholderText));
    box->setPalette(grey);
    return box;
}
