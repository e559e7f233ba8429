/*
 * A help window: a contents list and a search tab sit beside a text browser that shows pages from
 * the qrc:/help/ resources. Every way of opening a page goes through showPage; the browser's
 * sourceChanged then drives pageChanged, which sets the title and selects the matching contents
 * entry. Search results hold their page addresses in their items, and opening one also finds the
 * first search word on the page. The window is placed only the first time bringToFront shows it.
 */
#include "support/HelpWindow.h"

#include "support/FirstPlacement.h"
#include "support/HelpSearch.h"
#include "support/HelpTopics.h"
#include "support/ProgramIcon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* toolButton(QToolBar* bar, const QString& objectName, const QString& caption, const QIcon& icon) {
    auto* button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(button);
    return button;
}

QListWidgetItem* pageItem(QListWidget* list, const HelpPage& page) {
    auto* item = new QListWidgetItem(page.title, list);
    // Each item carries its page's address under Qt::UserRole; lbContentsClick, lbResultsClick and
    // pageChanged read it back.
    item->setData(Qt::UserRole, HelpPageUrl(page.topic));
    return item;
}

} // namespace

HelpWindow::HelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("fmHelp"));
    setWindowTitle(QStringLiteral("Tallyvine Help"));
    setWindowIcon(ProgramIcon());
    // This is the designed size that PlaceFirstTime later grows to the size hint and bounds by the
    // screen.
    resize(860, 600);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    btBack =
        toolButton(bar, QStringLiteral("btBack"), QStringLiteral("Back"), style()->standardIcon(QStyle::SP_ArrowBack));
    btForward = toolButton(bar, QStringLiteral("btForward"), QStringLiteral("Forward"),
                           style()->standardIcon(QStyle::SP_ArrowForward));
    btContents = toolButton(bar, QStringLiteral("btContents"), QStringLiteral("Contents"),
                            style()->standardIcon(QStyle::SP_DirHomeIcon));

    pcNavigation = new QTabWidget(this);
    pcNavigation->setObjectName(QStringLiteral("pcNavigation"));
    pcNavigation->addTab(createContentsPage(), QStringLiteral("&Contents"));
    pcNavigation->addTab(createSearchPage(), QStringLiteral("&Search"));

    tbPage = new QTextBrowser(this);
    tbPage->setObjectName(QStringLiteral("tbPage"));
    // Links to outside addresses open through the desktop's handler instead of in this browser.
    tbPage->setOpenExternalLinks(true);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(pcNavigation);
    splitter->addWidget(tbPage);
    splitter->setStretchFactor(1, 1);
    // Stretch factor 1 gives any extra width to the page, while the navigation pane starts at 220
    // pixels.
    splitter->setSizes({220, 640});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);

    // Both buttons stay disabled until the browser reports history through backwardAvailable and
    // forwardAvailable.
    btBack->setEnabled(false);
    btForward->setEnabled(false);
    connect(btBack, &QToolButton::clicked, tbPage, &QTextBrowser::backward);
    connect(btForward, &QToolButton::clicked, tbPage, &QTextBrowser::forward);
    connect(btContents, &QToolButton::clicked, this, [this] { showPage(HelpPageUrl(ContentsTopic())); });
    connect(tbPage, &QTextBrowser::backwardAvailable, btBack, &QToolButton::setEnabled);
    connect(tbPage, &QTextBrowser::forwardAvailable, btForward, &QToolButton::setEnabled);
    connect(tbPage, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);
    // Index 1 is the Search tab, added second; switching to it puts focus in the search field.
    connect(pcNavigation, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            edSearch->setFocus();
    });
}

QWidget* HelpWindow::createContentsPage() {
    // Created without a parent; addTab makes the tab widget its parent.
    lbContents = new QListWidget;
    lbContents->setObjectName(QStringLiteral("lbContents"));
    for (const HelpPage& page : HelpContents())
        pageItem(lbContents, page);
    connect(lbContents, &QListWidget::itemClicked, this, &HelpWindow::lbContentsClick);
    // Both a click and activation by the keyboard or a double-click open the page.
    connect(lbContents, &QListWidget::itemActivated, this, &HelpWindow::lbContentsClick);
    return lbContents;
}

QWidget* HelpWindow::createSearchPage() {
    auto* page = new QWidget;
    edSearch = new QLineEdit(page);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(QStringLiteral("Words to find"));
    auto* find = new QPushButton(QStringLiteral("Find"), page);
    find->setObjectName(QStringLiteral("btSearch"));
    lbResults = new QListWidget(page);
    lbResults->setObjectName(QStringLiteral("lbResults"));

    auto* layout = new QVBoxLayout(page);
    auto* line = new QHBoxLayout;
    line->addWidget(edSearch, 1);
    line->addWidget(find);
    layout->addLayout(line);
    layout->addWidget(lbResults, 1);

    connect(edSearch, &QLineEdit::returnPressed, this, &HelpWindow::btSearchClick);
    connect(find, &QPushButton::clicked, this, &HelpWindow::btSearchClick);
    connect(lbResults, &QListWidget::itemClicked, this, &HelpWindow::lbResultsClick);
    connect(lbResults, &QListWidget::itemActivated, this, &HelpWindow::lbResultsClick);
    return page;
}

void HelpWindow::showPage(const QUrl& page) {
    tbPage->setSource(page);
}

QUrl HelpWindow::currentPage() const {
    return tbPage->source();
}

void HelpWindow::search(const QString& text) {
    // Index 1 is the Search tab.
    pcNavigation->setCurrentIndex(1);
    edSearch->setText(text);
    btSearchClick();
}

void HelpWindow::bringToFront() {
    // Placement happens only on the first call, so a window the user has moved or resized keeps
    // that place and size on later calls.
    if (!m_placed) {
        m_placed = true;
        // Over the window it helps with, and wholly on the screen.
        const QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
        // The window's current size serves as its designed size.
        PlaceFirstTime(*this, size(), over);
    }
    // A minimized window needs showNormal, because show alone leaves it minimized.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void HelpWindow::pageChanged(const QUrl& page) {
    const QString title = tbPage->documentTitle();
    const QString helpTitle = QStringLiteral("Tallyvine Help");
    // Example: a page titled "Categories" gives "Tallyvine Help - Categories", and a page titled
    // "Tallyvine Help" gives no repeat.
    setWindowTitle(title.isEmpty() || title == helpTitle ? helpTitle : helpTitle + QStringLiteral(" - ") + title);
    QUrl withoutPlace = page;
    // The fragment is dropped because contents items hold addresses without one, so
    // "recurring.html#dialog" still selects the Recurring entry.
    withoutPlace.setFragment(QString());
    for (int row = 0; row < lbContents->count(); ++row) {
        if (lbContents->item(row)->data(Qt::UserRole).toUrl() == withoutPlace) {
            lbContents->setCurrentRow(row);
            return;
        }
    }
    // A page outside the contents, such as one reached by a link, leaves no entry selected.
    lbContents->clearSelection();
}

void HelpWindow::lbContentsClick(QListWidgetItem* item) {
    showPage(item->data(Qt::UserRole).toUrl());
}

void HelpWindow::btSearchClick() {
    // simplified collapses runs of blanks into single spaces, which the split at ' ' in
    // lbResultsClick relies on.
    m_searchText = edSearch->text().simplified();
    lbResults->clear();
    const QList<HelpPage> found = SearchHelp(m_searchText);
    if (found.isEmpty()) {
        auto* none = new QListWidgetItem(QStringLiteral("No page holds these words."), lbResults);
        // The notice cannot be selected, and it holds no address, so lbResultsClick turns it away
        // should it ever reach that handler.
        none->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const HelpPage& page : found)
        pageItem(lbResults, page);
    lbResults->setCurrentRow(0);
    // The first result is opened at once, without waiting for a click.
    lbResultsClick(lbResults->item(0));
}

void HelpWindow::lbResultsClick(QListWidgetItem* item) {
    const QUrl page = item->data(Qt::UserRole).toUrl();
    if (!page.isValid())
        return;
    showPage(page);
    // The first place of the first word is marked and scrolled into view.
    const QString firstWord = m_searchText.section(QLatin1Char(' '), 0, 0);
    // The search starts from the top, so the first occurrence on the page is found rather than one
    // after an earlier cursor position.
    tbPage->moveCursor(QTextCursor::Start);
    tbPage->find(SearchWordPattern(firstWord));
}
