/*
 * Serves help requests for a help file whose name ends in .chm by mapping topics to pages shipped
 * in resources and showing them in help windows, one for each owner widget. The constructor
 * registers the viewer as the process-wide one and filters every event of the application, so that
 * F1 reaches ShowContextHelp. DisplayTopic turns a topic into an address with TopicAddress and the
 * address into a page with PageOfAddress. Help windows are held by guarded pointers, which become
 * null when a window is deleted elsewhere, and SoftShutDown deletes those still open.
 */
#include "support/HTMLHelpViewer.h"

#include "support/HelpTopics.h"
#include "support/HelpWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// A function-local static holds the registration, so it is null until a viewer is constructed.
THTMLHelpViewer*& registeredViewer() {
    static THTMLHelpViewer* viewer = nullptr;
    return viewer;
}

} // namespace

THTMLHelpViewer::THTMLHelpViewer(const QString& helpFile, QObject* parent)
    : QObject(parent)
    , m_helpFile(helpFile) {
    // A viewer constructed later replaces the registration of an earlier one.
    registeredViewer() = this;
    qApp->installEventFilter(this);
}

THTMLHelpViewer::~THTMLHelpViewer() {
    SoftShutDown();
    // The registration is cleared only while it still names this viewer, so destroying a replaced
    // viewer leaves the newer one registered.
    if (registeredViewer() == this)
        registeredViewer() = nullptr;
}

THTMLHelpViewer* THTMLHelpViewer::Registered() {
    return registeredViewer();
}

bool THTMLHelpViewer::isCompiledHelp() const {
    return m_helpFile.endsWith(QStringLiteral(".chm"), Qt::CaseInsensitive);
}

int THTMLHelpViewer::UnderstandsKeyword(const QString&) const {
    return isCompiledHelp() ? 1 : 0;
}

QStringList THTMLHelpViewer::GetHelpStrings(const QString& keyword) const {
    return isCompiledHelp() ? QStringList{keyword} : QStringList();
}

bool THTMLHelpViewer::UnderstandsTopic(const QString&) const {
    return isCompiledHelp();
}

QString THTMLHelpViewer::TopicAddress(const QString& topic) const {
    if (topic.isEmpty())
        return m_helpFile;
    // Example: with "tallyvine.chm", both "recurring.html" and "/recurring.html" give
    // "tallyvine.chm::/recurring.html".
    return m_helpFile + (topic.startsWith(QLatin1Char('/')) ? QStringLiteral("::") : QStringLiteral("::/")) + topic;
}

QUrl THTMLHelpViewer::PageOfAddress(const QString& address) {
    // Everything after the first "::" is the topic, and HelpPageUrl drops its leading slashes:
    // "tallyvine.chm::/recurring.html" gives qrc:/help/recurring.html.
    const qsizetype separator = address.indexOf(QStringLiteral("::"));
    if (separator < 0)
        return HelpPageUrl(ContentsTopic());
    return HelpPageUrl(address.mid(separator + 2));
}

HelpWindow* THTMLHelpViewer::windowFor(QWidget* owner) {
    // Reuses the live window whose parent is owner; only when there is none are the entries of
    // deleted windows pruned and a new window added.
    for (const QPointer<HelpWindow>& window : std::as_const(m_windows)) {
        if (window && window->parentWidget() == owner)
            return window;
    }
    m_windows.removeAll(nullptr);
    // The window is a child of owner, so Qt deletes it along with owner.
    auto* window = new HelpWindow(owner);
    m_windows << window;
    return window;
}

void THTMLHelpViewer::ShowTableOfContents(QWidget* owner) {
    DisplayTopic(QString(), owner);
}

void THTMLHelpViewer::DisplayTopic(const QString& topic, QWidget* owner) {
    if (!UnderstandsTopic(topic))
        return;
    HelpWindow* window = windowFor(owner);
    window->showPage(PageOfAddress(TopicAddress(topic)));
    window->bringToFront();
}

void THTMLHelpViewer::ShowHelp(const QString& keyword, QWidget* owner) {
    if (!UnderstandsKeyword(keyword))
        return;
    HelpWindow* window = windowFor(owner);
    window->search(keyword);
    window->bringToFront();
}

void THTMLHelpViewer::ShowContextHelp(QWidget* widget) {
    if (!widget)
        widget = QApplication::focusWidget();
    if (!widget)
        widget = QApplication::activeWindow();
    // A modal dialog blocks every window but its own: its help window is its child.
    DisplayTopic(HelpTopicOf(widget), QApplication::activeModalWidget());
}

void THTMLHelpViewer::SoftShutDown() {
    // Deleting the null data of a guarded pointer does nothing, so windows that are already gone
    // are passed over.
    for (const QPointer<HelpWindow>& window : std::as_const(m_windows))
        delete window.data();
    m_windows.clear();
}

bool THTMLHelpViewer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare F1 is taken; with any modifier held, the key goes on as usual.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            auto* widget = static_cast<QWidget*>(watched);
            // Within a help window F1 has nothing further to show.
            if (!qobject_cast<HelpWindow*>(widget->window())) {
                ShowContextHelp(widget);
                // Returning true consumes the key, so the focused widget never receives it.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
