/*
 * Builds the About dialog as two tabs, one from each private page method, above a right-aligned OK
 * button that accepts it. The pages read MakerSite::Current once, when they are built, so a site
 * set later shows only in a dialog opened afterwards. ShowAbout creates the dialog on the stack,
 * runs it modally and discards it when it returns.
 */
#include "support/TfmAbout.h"

#include "support/HelpTopics.h"
#include "support/LinkLabel.h"
#include "support/MakerSite.h"
#include "support/ProgramIcon.h"
#include "support/ProgramVersion.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

LinkLabel* linkLabel(QWidget* parent, const QString& objectName, const QString& caption, const QString& hint) {
    // The label is created with its parent, so the page owns it and deletes it.
    auto* label = new LinkLabel(caption, hint, parent);
    label->setObjectName(objectName);
    return label;
}

} // namespace

TfmAbout::TfmAbout(QWidget* parent)
    : QDialog(parent) {
    SetHelpTopic(this, QStringLiteral("problems.html#about"));
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("About"));
    // Removes the context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(createInfoPage(), QStringLiteral("Info"));
    pages->addTab(createThanksPage(), QStringLiteral("Thanks"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Fixed at 312 by 288 pixels, so the user cannot resize the dialog.
    setFixedSize(312, 288);
}

QWidget* TfmAbout::createInfoPage() {
    // Created without a parent; addTab in the constructor reparents it to the tab widget.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsInfo"));
    const MakerSite site = MakerSite::Current();

    auto* icon = new QLabel(page);
    icon->setObjectName(QStringLiteral("imIcon"));
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* name = new QLabel(QStringLiteral("Tallyvine"), page);
    name->setObjectName(QStringLiteral("laProduct"));
    QFont bold = name->font();
    bold.setBold(true);
    // The product name is 1.4 times the base point size, so 9 points become 12.6.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    name->setFont(bold);
    auto* version = new QLabel(QStringLiteral("Version ") + ProgramVersion(), page);
    version->setObjectName(QStringLiteral("laVersion"));

    // The home page as people write it; the makers are the project itself, so its site is also the company's.
    auto* www = linkLabel(page, QStringLiteral("www"), site.siteName(), site.homePage().toString());
    // With an empty hint, the label's target is its caption, the configured address itself, and no
    // tool tip appears.
    auto* company = linkLabel(page, QStringLiteral("laCompany"), site.address.toString(), QString());

    auto* layout = new QVBoxLayout(page);
    auto* heading = new QHBoxLayout;
    heading->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    heading->addLayout(texts, 1);
    layout->addLayout(heading);
    layout->addSpacing(12);
    layout->addWidget(www);
    layout->addWidget(company);
    layout->addStretch();
    return page;
}

QWidget* TfmAbout::createThanksPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsThanks"));
    const QString homeAddress = MakerSite::Current().address.toString();
    auto* layout = new QFormLayout(page);
    // Every row puts its link below its caption instead of beside it.
    layout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    layout->addRow(
        QStringLiteral("Application icon:"),
        linkLabel(page, QStringLiteral("laIconAuthor"), QStringLiteral("The Tallyvine developers"), homeAddress));
    layout->addRow(QStringLiteral("Toolbar icons:"),
                   linkLabel(page, QStringLiteral("laToolbarAuthor"), QStringLiteral("The Qt Project"),
                             QStringLiteral("https://www.qt.io/")));
    layout->addRow(QStringLiteral("Report engine:"),
                   linkLabel(page, QStringLiteral("laReportAuthor"), QStringLiteral("Qt Print Support"),
                             QStringLiteral("https://doc.qt.io/qt-6/qtprintsupport-index.html")));
    return page;
}

void ShowAbout() {
    TfmAbout about(QApplication::activeWindow());
    about.exec();
}
