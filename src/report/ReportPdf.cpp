/*
 * Gives the PDF writer the report's title, a creator and the report's page layout, then prints the
 * report onto it.
 */
#include "report/ReportPdf.h"

#include "report/BandReport.h"

#include <QPdfWriter>

bool WriteReportPdf(BandReport& report, QIODevice& output) {
    QPdfWriter writer(&output);
    writer.setTitle(report.title());
    writer.setCreator(QStringLiteral("Tallyvine"));
    writer.setPageLayout(report.pageLayout());
    return report.print(writer);
}
