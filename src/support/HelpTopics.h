#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QObject;

// The pages of the help shipped with the program, and which page belongs to which window.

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

// The topic of the window or page that holds the object: the nearest of the object and its parents that has a
// topic of its own (a page of the main window, a dialog, a window class) decides; the contents page otherwise.
QString HelpTopicOf(const QObject* object);
