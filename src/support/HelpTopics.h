#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QObject;

// The pages of the help shipped with the program, and the topic that each window names for itself.

// One entry of the help's table of contents.
struct HelpPage {
    QString topic; // the page's path below the help's root, "transactions.html"
    QString title;
};

// The table of contents in reading order; its first page is the contents page.
const QList<HelpPage>& HelpContents();
QString ContentsTopic();

// The address of a topic ("transactions.html#editing", a leading slash or not) inside the shipped help.
QUrl HelpPageUrl(const QString& topic);

// Gives a window, or a page or panel of one, its help topic ("recurring.html#dialog"): F1 anywhere inside it opens
// that topic, unless a part inside has a topic of its own.
void SetHelpTopic(QObject* object, const QString& topic);
// The topic of the window or page that holds the object: the nearest of the object and its parents that has a
// topic of its own decides; the contents page otherwise.
QString HelpTopicOf(const QObject* object);
