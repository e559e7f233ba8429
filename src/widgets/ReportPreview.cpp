/*
 * Shows a print preview that paints the report through paintWithProgress each time paintRequested
 * fires. A toolbar button added to the preview calls SaveReportPdf. paintWithProgress runs
 * BandReport::print on the calling thread with a callback that updates a window-modal progress
 * dialog. SaveReportPdf asks for a path and writes through QSaveFile.
 */
#include "widgets/ReportPreview.h"

#include "report/BandReport.h"
#include "report/ReportPdf.h"
#include "support/MessageBox.h"
#include "support/UserFolders.h"
#include "widgets/ToolIcon.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStyle>
#include <QToolBar>

namespace {

// Pages are prepared on the interface thread; from this many on, a progress window shows how far it got.
constexpr int PagesWithProgress = 20;

void paintWithProgress(BandReport& report, QPrinter& printer, QWidget* parent) {
    // Empty cancel text gives no cancel button; range 0..0 shows a busy indicator until pages are
    // known.
    QProgressDialog progress(QStringLiteral("Preparing \"%1\"...").arg(report.title()), QString(), 0, 0, parent);
    progress.setWindowTitle(report.title());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // autoClose off keeps the dialog up at its maximum; it goes away when it leaves scope as the
    // function returns.
    progress.setAutoClose(false);
    report.print(printer, [&progress](int done, int pages) {
        // e.g. 12 pages stay a busy indicator; 30 pages show "Page 5 of 30" at the fifth page.
        if (pages >= PagesWithProgress) {
            progress.setMaximum(pages);
            progress.setValue(done);
            progress.setLabelText(QStringLiteral("Page %1 of %2").arg(done).arg(pages));
        }
        // The callback returns true on every page.
        return true;
    });
}

} // namespace

void ShowReportPreview(BandReport& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(report.title());
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    preview.setWindowTitle(report.title());
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report, &preview](QPrinter* target) { paintWithProgress(report, *target, &preview); });
    // The button goes on the first QToolBar found; without one, no button is added.
    if (auto* toolBar = preview.findChild<QToolBar*>()) {
        toolBar->addSeparator();
        QAction* savePdf =
            toolBar->addAction(ToolIcon(*preview.style(), QStyle::SP_DialogSaveButton), QStringLiteral("Save as PDF"));
        savePdf->setObjectName(QStringLiteral("SavePdf1"));
        savePdf->setToolTip(QStringLiteral("Save as PDF"));
        QObject::connect(savePdf, &QAction::triggered, &preview,
                         [&report, &preview] { SaveReportPdf(report, &preview); });
    }
    preview.resize(900, 700);
    // exec blocks until the preview closes, so the captured report reference stays valid for every
    // repaint and save.
    preview.exec();
}

bool SaveReportPdf(BandReport& report, QWidget* parent) {
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"),
                                                      DocumentsFolder() + report.title() + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF files (*.pdf);;All files (*)"));
    // An empty path means the dialog was cancelled: false, with no message.
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed open or write leaves any existing
    // file untouched; || skips commit after a failure.
    if (!file.open(QIODevice::WriteOnly) || !WriteReportPdf(report, file) || !file.commit()) {
        ShowMessageBox(
            QStringLiteral("Could not save \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()),
            QStringLiteral("Save as PDF"), QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    return true;
}
