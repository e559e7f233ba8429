// The Help menu: the maker's pages, the help shipped with the program, error reports and the About box.
#include "mainwindow/TfmMain.h"

#include "support/ErrorReport.h"
#include "support/HTMLHelpViewer.h"
#include "support/MakerSite.h"
#include "support/OperatingSystemText.h"
#include "support/ShellOpen.h"
#include "support/TfmAbout.h"
#include "support/TfmException.h"

#include <QApplication>

// The address comes from MakerSite::Current() and is passed to ShellOpen as text.
void TfmMain::OnlineHelp1Click() {
    ShellOpen(MakerSite::Current().supportPage().toString());
}

// Without a registered help viewer, the command does nothing.
void TfmMain::Documentation1Click() {
    if (THTMLHelpViewer* viewer = THTMLHelpViewer::Registered()) {
        QWidget* focused = QApplication::focusWidget();
        // The topic follows the focused widget only when that widget sits in this window. Focus
        // elsewhere, or no focus, falls back to the window itself.
        viewer->ShowContextHelp(focused && focused->window() == this ? focused : this);
    }
}

// This is a report the user asks for, so it carries no error text, only the operating system's
// description.
void TfmMain::SubmitBugReport1Click() {
    ShowErrorReport(ReportRequest, QString(), OperatingSystemText());
}

void TfmMain::Checkforupdates1Click() {
    ShellOpen(MakerSite::Current().downloadPage().toString());
}

void TfmMain::About1Click() {
    ShowAbout();
}
