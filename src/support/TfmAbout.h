#pragma once

#include <QDialog>

class LinkLabel;

// The About box: the program's name, version and web site, and on a second page the credits.
class TfmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfmAbout(QWidget* parent = nullptr);

private:
    QWidget* createInfoPage();
    QWidget* createThanksPage();
};

// Shows the About box modally over the active window, then discards it.
void ShowAbout();
