#include "support/HelpTopics.h"

#include <QHash>
#include <QObject>

const QList<HelpPage>& HelpContents() {
    static const QList<HelpPage> contents{
        {QStringLiteral("index.html"), QStringLiteral("Tallyvine Help")},
        {QStringLiteral("getting-started.html"), QStringLiteral("Getting started")},
        {QStringLiteral("main-window.html"), QStringLiteral("The main window")},
        {QStringLiteral("transactions.html"), QStringLiteral("Entering transactions")},
        {QStringLiteral("categories.html"), QStringLiteral("Categories")},
        {QStringLiteral("recurring.html"), QStringLiteral("Recurring transactions")},
        {QStringLiteral("import.html"), QStringLiteral("Importing bank statements")},
        {QStringLiteral("reports.html"), QStringLiteral("Totals, charts and reports")},
        {QStringLiteral("budget-files.html"), QStringLiteral("Budget files and passwords")},
        {QStringLiteral("backups.html"), QStringLiteral("Backups and restoring")},
        {QStringLiteral("problems.html"), QStringLiteral("Reporting a problem")},
    };
    return contents;
}

QString ContentsTopic() {
    return HelpContents().constFirst().topic;
}

QUrl HelpPageUrl(const QString& topic) {
    QString path = topic;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.isEmpty() || path.startsWith(QLatin1Char('#')))
        path.prepend(ContentsTopic());
    return QUrl(QStringLiteral("qrc:/help/") + path);
}

namespace {

// Object names of the main window's pages and panels, and class names of the windows.
const QHash<QString, QString>& topicsByName() {
    static const QHash<QString, QString> topics{
        {QStringLiteral("tsAllTransactions"), QStringLiteral("transactions.html")},
        {QStringLiteral("tsAddTransaction"), QStringLiteral("transactions.html#adding")},
        {QStringLiteral("tsSchedule"), QStringLiteral("recurring.html")},
        {QStringLiteral("tsAddSchedule"), QStringLiteral("recurring.html#adding")},
        {QStringLiteral("tsTransactionsByCategory"), QStringLiteral("categories.html")},
        {QStringLiteral("tsTotal"), QStringLiteral("reports.html")},
        {QStringLiteral("TfmMain"), QStringLiteral("main-window.html")},
        {QStringLiteral("TfmTransaction"), QStringLiteral("transactions.html#editing")},
        {QStringLiteral("TfmTransactionView"), QStringLiteral("reports.html#transactions-view")},
        {QStringLiteral("TfmSchedule"), QStringLiteral("recurring.html#dialog")},
        {QStringLiteral("TfmApproveTransactions"), QStringLiteral("recurring.html#approving")},
        {QStringLiteral("TfmCategory"), QStringLiteral("categories.html#dialog")},
        {QStringLiteral("TfmImportTransactions"), QStringLiteral("import.html")},
        {QStringLiteral("TfmWelcome"), QStringLiteral("getting-started.html")},
        {QStringLiteral("TfmBudgetFileManager"), QStringLiteral("budget-files.html")},
        {QStringLiteral("TfmDBPassword"), QStringLiteral("budget-files.html#passwords")},
        {QStringLiteral("TfmSetDBPassword"), QStringLiteral("budget-files.html#passwords")},
        {QStringLiteral("TfmBackupSetup"), QStringLiteral("backups.html#settings")},
        {QStringLiteral("TfmException"), QStringLiteral("problems.html")},
        {QStringLiteral("TfmAbout"), QStringLiteral("problems.html#about")},
    };
    return topics;
}

} // namespace

QString HelpTopicOf(const QObject* object) {
    for (; object; object = object->parent()) {
        const auto byName = topicsByName().constFind(object->objectName());
        if (byName != topicsByName().cend())
            return *byName;
        const auto byClass = topicsByName().constFind(QString::fromLatin1(object->metaObject()->className()));
        if (byClass != topicsByName().cend())
            return *byClass;
    }
    return ContentsTopic();
}
