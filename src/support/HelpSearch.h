#pragma once

#include <QList>
#include <QString>

struct HelpPage;

// The pages of the help's table of contents whose text holds every word of the search text, in any letter case,
// in the contents' order. An empty search text finds nothing.
QList<HelpPage> SearchHelp(const QString& text);
