#pragma once

#include <QStyle>

class QAction;
class QLineEdit;
class QMenu;
class QString;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The parts every page of the main window is built from: its toolbar with text beside small icons, the toolbar's
// commands, its search box and the column the page stacks them in.

QToolBar* CreatePageToolBar(const QString& objectName, QWidget* parent);
// A toolbar command starts disabled; the page enables it whenever it can act.
QAction* AddDisabledCommand(QToolBar* bar, const QString& objectName, const QString& caption,
                            QStyle::StandardPixmap image);
QToolButton* AddDisabledMenuButton(QToolBar* bar, const QString& objectName, const QString& caption,
                                   QStyle::StandardPixmap image, QMenu* menu);
QVBoxLayout* CreatePageColumn(QWidget* page);
// A search box, grey and italic from the start; the placeholder text itself needs a connected file.
QLineEdit* CreateSearchBox(const QString& objectName, int width, QWidget* parent);
