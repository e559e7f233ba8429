#pragma once

class BandReport;
class QWidget;

// The print preview of a report: zoom, page setup, print, and "Save as PDF". The report is laid out again for
// whichever printer it is painted on; a long report shows its progress while its pages are prepared.
void ShowReportPreview(BandReport& report, QWidget* parent);

// Asks for a PDF file name and writes the report there; a failure is told in a message box.
bool SaveReportPdf(BandReport& report, QWidget* parent);
