// Starts the program as a user does, on the budget a settings file names, and says on standard output when the
// main window has painted for the first time: "painted PEAK_KB", the peak resident memory so far. The process
// then ends at once; whoever started it times it from the outside.

#include "app/Program.h"
#include "support/SingleInstance.h"
#include "support/TvApplication.h"
#include "mainwindow/TfmMain.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaintWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && qobject_cast<TfmMain*>(widget->window())) {
                m_painted = true;
                // Every widget of the window paints in the same pass; the report waits until that pass is over.
                QTimer::singleShot(0, [] { report(); });
            }
        }
        return false;
    }

private:
    static void report() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("painted %ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        std::_Exit(0);
    }

    bool m_painted = false;
};

} // namespace

int main(int argc, char* argv[]) {
    TvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tallyvine"));
    if (argc != 2) {
        std::fputs("usage: tallyvine-startup-probe SETTINGS_FILE\n", stderr);
        return 2;
    }
    FirstPaintWatcher watcher;
    app.installEventFilter(&watcher);
    // Not listening: the probe never takes the place of a running program.
    SingleInstance instance;
    return runProgram(QString::fromLocal8Bit(argv[1]), instance);
}
