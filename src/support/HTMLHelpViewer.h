#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class HelpWindow;
class QWidget;

// The program's help viewer. The help file is named as on every platform ("tallyvine.chm"); the pages are
// shipped inside the program and shown in the program's help window. Only a help file with the ".chm" extension
// is understood: with any other name the viewer declines every keyword and topic.
//
// One viewer lives from start-up to the end of the program. While it lives, F1 anywhere opens the topic of the
// focused window, and its end closes every help window it opened.
class THTMLHelpViewer : public QObject {
    Q_OBJECT

public:
    explicit THTMLHelpViewer(const QString& helpFile, QObject* parent = nullptr);
    ~THTMLHelpViewer() override;

    // The viewer of the running program, or null.
    static THTMLHelpViewer* Registered();

    QString helpFile() const { return m_helpFile; }

    static QString GetViewerName() { return QStringLiteral("HTMLHelp Viewer"); }
    // 1 when the help file is a ".chm" (in any letter case), else 0.
    int UnderstandsKeyword(const QString& keyword) const;
    // The keyword alone for a ".chm", else an empty list.
    QStringList GetHelpStrings(const QString& keyword) const;
    bool CanShowTableOfContents() const { return isCompiledHelp(); }
    bool UnderstandsTopic(const QString& topic) const;

    // The help file followed by "::" + topic for a topic that starts with "/", by "::/" + topic for another,
    // by nothing for an empty topic.
    QString TopicAddress(const QString& topic) const;
    // The page of the shipped help that an address names; the contents page for the bare help file.
    static QUrl PageOfAddress(const QString& address);

    // Opens the help window owned by owner (top-level when null) on the contents, a topic or the search for a
    // keyword. Nothing happens when the help file is not understood.
    void ShowTableOfContents(QWidget* owner);
    void DisplayTopic(const QString& topic, QWidget* owner);
    void ShowHelp(const QString& keyword, QWidget* owner);
    // The topic of the window that holds widget (the focused one when null), shown in a help window that does
    // not block and is not blocked by a dialog in front.
    void ShowContextHelp(QWidget* widget);
    // Closes every help window the viewer opened.
    void SoftShutDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isCompiledHelp() const;
    HelpWindow* windowFor(QWidget* owner);

    QString m_helpFile;
    QList<QPointer<HelpWindow>> m_windows;
};
