#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

struct HelpPage;

// The pages of the help's table of contents whose text holds a word beginning with each word of the search text
// ("backup" finds "backups", "hold" does not find "household"), in any letter case, in the contents' order. An
// empty search text finds nothing.
QList<HelpPage> SearchHelp(const QString& text);

// Where a search word is found in a page's text.
QRegularExpression SearchWordPattern(const QString& word);
