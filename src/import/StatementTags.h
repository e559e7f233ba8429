#pragma once

#include <QByteArrayView>
#include <QString>

// One tag of a statement file and the value written after it, as bytes of the file. The tag keeps its letter
// case ("<name>"); compare it with TagIs.
struct TagValue {
    QByteArrayView tag;
    QByteArrayView value;
};

// The first tag of the line at or after from, and its value: the text after the tag's ">" up to the next "<"
// or the end of the line, without the blanks and control characters at its end. The leading blanks of the
// line do not matter, and a closing tag never belongs to a value, so the form with one tag per line and the
// form where a value is followed by its closing tag (or several tags share a line) read alike. A line without
// a tag gives the trimmed line as its tag and an empty value. next gets where the following tag of the line
// starts, or the line's length when there is none.
TagValue SplitTagLine(QByteArrayView line, qsizetype from = 0, qsizetype* next = nullptr);

// The tag equals name ("<STMTTRN>") in any letter case.
bool TagIs(QByteArrayView tag, QByteArrayView name);

// Replaces the character references of the text: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" in any letter
// case and the numeric references "&#233;" and "&#xE9;". Anything else, an unknown name or a number that is no
// character, stays as written.
QString DecodeAmpersand(const QString& text);
