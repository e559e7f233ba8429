#pragma once

#include <QStyle>

class QAction;
class QMenu;
class SearchBox;
class QString;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;
class Tdm;

// The parts every page of the main window is built from: its toolbar with text beside small icons, the toolbar's
// commands, its search box and the column the page stacks them in.

QToolBar* CreatePageToolBar(const QString& objectName, QWidget* parent);
// A toolbar command starts disabled; the page enables it whenever it can act.
QAction* AddDisabledCommand(QToolBar* bar, const QString& objectName, const QString& caption,
                            QStyle::StandardPixmap image);
QToolButton* AddDisabledMenuButton(QToolBar* bar, const QString& objectName, const QString& caption,
                                   QStyle::StandardPixmap image, QMenu* menu);
QVBoxLayout* CreatePageColumn(QWidget* page);
// A search box, grey and italic from the start; its placeholder "Search..." needs a connected file.
SearchBox* CreateSearchBox(const QString& objectName, int width, const Tdm& dm, QWidget* parent);
