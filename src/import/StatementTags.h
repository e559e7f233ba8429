#pragma once

#include <QByteArrayView>
#include <QString>

// One tag of a statement file and the value written after it, as bytes of the file. The tag keeps its letter
// case ("<name>"); compare it with TagIs.
struct TagValue {
    QByteArrayView tag;
    QByteArrayView value;
};

// The first tag at or after from in the text (a line, or the rest of a file) and its value: the text after
// the tag's ">" up to the end of its line or the next tag, without the blanks and control characters at its
// end. Within a value only a closing tag ("</NAME>") or the start tag of an OFX statement element ("<MEMO>",
// or an extension such as "<INTU.BID>") is a tag; any other "<" is text ("TOYS<R>US", "A < B"). Text before
// the tag is skipped, so indentation does not matter; a closing tag never belongs to a value, so the form with
// one tag per line and the form where a value is followed by its closing tag (or several tags share a line)
// read alike. Without a following tag, the tag is the rest of the line, trimmed, and the value is empty. next
// gets where to look for the following tag: after the value, or the text's end.
TagValue SplitTagLine(QByteArrayView text, qsizetype from = 0, qsizetype* next = nullptr);

// The tag equals name ("<STMTTRN>") in any letter case.
bool TagIs(QByteArrayView tag, QByteArrayView name);

// Replaces the character references of the text: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" in any letter
// case and the numeric references "&#233;" and "&#xE9;". Anything else, an unknown name or a number that is no
// character, stays as written.
QString DecodeAmpersand(const QString& text);
