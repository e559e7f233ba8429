#pragma once

class BandReport;
class QIODevice;

// Writes the report as a PDF document, titled with the report's title, to an open output (a file or standard
// output). False when the writer could not paint.
bool WriteReportPdf(BandReport& report, QIODevice& output);
