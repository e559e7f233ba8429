#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What an error report holds and how it is posted. A report opened by a failure is of type 1, one the user
// opens from the Help menu (a bug report or a suggestion) of type 0.
enum ErrorReportType { ReportRequest = 0, ReportFailure = 1 };

// The report field as the dialog opens it: "OS: " and the system's text, then "Error Message: " and the
// failure's message, whose own lines follow as lines of their own.
QStringList ErrorReportLines(const QString& osText, const QString& message);

// The text's lines, whatever line breaks it has.
QStringList TextLines(const QString& text);

// One text field of the posted form.
struct FormField {
    QByteArray name;
    QString value;
};

// The posted fields in their order: "type", "version", "report" (the report's lines joined by CR LF) and
// "notes".
QList<FormField> ErrorReportFields(int type, const QStringList& reportLines, const QString& notes);
