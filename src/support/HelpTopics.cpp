/*
 * Holds the table of contents of the shipped help and turns topics into qrc:/help/ addresses.
 * Windows carry their topic as a dynamic property, which HelpTopicOf looks for up the chain of
 * parents.
 */
#include "support/HelpTopics.h"

#include <QObject>
#include <QVariant>

const QList<HelpPage>& HelpContents() {
    // The contents page must stay first, because ContentsTopic and every fallback to it take the
    // first entry.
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
    // Example: "//recurring.html#dialog" gives qrc:/help/recurring.html#dialog, while "" and
    // "#top" get index.html put in front.
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.isEmpty() || path.startsWith(QLatin1Char('#')))
        path.prepend(ContentsTopic());
    return QUrl(QStringLiteral("qrc:/help/") + path);
}

namespace {

// The dynamic property that holds an object's topic.
const char* const HelpTopicProperty = "helpTopic";

} // namespace

void SetHelpTopic(QObject* object, const QString& topic) {
    object->setProperty(HelpTopicProperty, topic);
}

QString HelpTopicOf(const QObject* object) {
    for (; object; object = object->parent()) {
        const QVariant topic = object->property(HelpTopicProperty);
        // isValid separates an unset property from one set to an empty string, so an empty topic
        // set on a window ends the search and is returned.
        if (topic.isValid())
            return topic.toString();
    }
    return ContentsTopic();
}
