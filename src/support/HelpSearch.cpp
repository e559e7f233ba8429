/*
 * Finds the help pages whose text holds every word of a search text. Each page's plain text is
 * made once from its HTML resource and kept for the rest of the program. Each word is matched as a
 * case-insensitive pattern that starts at a word boundary, so it matches the beginnings of words.
 */
#include "support/HelpSearch.h"

#include "support/HelpTopics.h"

#include <QFile>
#include <QHash>
#include <QTextDocument>

#include <algorithm>

namespace {

QString pageText(const QString& topic) {
    static QHash<QString, QString> texts;
    const auto known = texts.constFind(topic);
    if (known != texts.cend())
        return *known;
    QFile file(QStringLiteral(":/help/") + topic);
    QString text;
    if (file.open(QIODevice::ReadOnly)) {
        QTextDocument document;
        document.setHtml(QString::fromUtf8(file.readAll()));
        text = document.toPlainText();
    }
    // A page that cannot be opened is cached as empty text, so it never matches and is never read
    // again.
    texts.insert(topic, text);
    return text;
}

} // namespace

QRegularExpression SearchWordPattern(const QString& word) {
    // escape makes characters such as "." or "+" in a word match literally. The Unicode option
    // makes \b treat letters beyond ASCII as word characters.
    return QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(word),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::UseUnicodePropertiesOption);
}

QList<HelpPage> SearchHelp(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    QList<HelpPage> found;
    if (words.isEmpty())
        return found;
    for (const HelpPage& page : HelpContents()) {
        const QString pageWords = pageText(page.topic);
        const bool all = std::all_of(words.cbegin(), words.cend(), [&pageWords](const QString& word) {
            return pageWords.contains(SearchWordPattern(word));
        });
        if (all)
            found << page;
    }
    return found;
}
