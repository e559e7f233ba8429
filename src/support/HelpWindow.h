#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QToolButton;

// The help window: the shipped help pages with their table of contents, a full-text search over them and
// back/forward through the pages seen.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // A window of its own; owned by owner when given (a dialog's help window closes with the dialog).
    explicit HelpWindow(QWidget* owner = nullptr);

    void showPage(const QUrl& page);
    // Shows the search page with the text and the pages that hold every word of it; the first one is opened.
    void search(const QString& text);
    void bringToFront();

    QUrl currentPage() const;

private:
    QWidget* createContentsPage();
    QWidget* createSearchPage();
    void pageChanged(const QUrl& page);
    void lbContentsClick(QListWidgetItem* item);
    void btSearchClick();
    void lbResultsClick(QListWidgetItem* item);

    QString m_searchText;
    bool m_placed = false;
    QToolButton* btBack = nullptr;
    QToolButton* btForward = nullptr;
    QToolButton* btContents = nullptr;
    QTabWidget* pcNavigation = nullptr;
    QListWidget* lbContents = nullptr;
    QLineEdit* edSearch = nullptr;
    QListWidget* lbResults = nullptr;
    QTextBrowser* tbPage = nullptr;
};
