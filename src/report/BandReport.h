#pragma once

#include "model/Clock.h"

#include <QDateTime>
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QVector>

#include <functional>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QTextLayout;

// A report laid out as bands on pages, the way both printed reports are described: a page header and a page
// footer on every page, a master header above the rows of each page, one data band per row that grows to fit
// its wrapped texts, and a master footer after the last row. A row taller than the space a page has for rows
// continues on the next page, broken between two of its lines. Positions and sizes are design units (1/96 inch)
// from the top left of the page's printable area; fonts are given in points.
//
// Printing takes two passes: layout() measures every row and breaks the pages, so that each page knows the
// page count when paintPage() draws it.
class BandReport {
public:
    struct Cell {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft;
        int pointSize = 10;
        bool bold = false;
        bool italic = false;
        bool wraps = false; // breaks into lines within its width; the band grows to fit
    };
    // A horizontal rule two units thick.
    struct Rule {
        double x = 0;
        double y = 0;
        double width = 0;
    };
    struct Band {
        double height = 0;
        QVector<Cell> cells;
        QVector<Rule> rules;
    };

    virtual ~BandReport();

    virtual QString title() const = 0;
    // Portrait on the report's paper, with the margins around the printable area.
    QPageLayout pageLayout() const;

    // First pass, for the device that will be painted on. Returns the page count.
    int layout(const QPaintDevice& device);
    int pageCount() const { return int(m_pages.size()); }
    // Second pass: draws one page (from 0) of the last layout on a painter open on that device.
    void paintPage(QPainter& painter, int page) const;

    // Both passes onto a printer or PDF writer whose page layout is pageLayout(). After each page progress gets
    // the pages done and the page count, and may answer false to stop. False when stopped or the device would
    // not paint.
    bool print(QPagedPaintDevice& device, const std::function<bool(int done, int pages)>& progress = {});

    // The report variable "period" and the moment printed in the page header.
    QString PeriodText;
    QDateTime PrintedAt = Clock::now();

protected:
    virtual QPageSize::PageSizeId paper() const = 0;
    virtual int rowCount() const = 0;
    virtual Band pageHeader() const = 0;
    virtual Band masterHeader() const = 0;
    virtual Band dataRow(int row) const = 0;
    // Empty space between the last row and the master footer.
    virtual double detailFooterHeight() const { return 0; }
    virtual Band masterFooter() const = 0;
    virtual Band pageFooter(int page, int pages) const = 0;

    // The page header both reports share: the heading in 14 point bold italic, the print date and time on the
    // right of the top line and the period on the second line, 52 units high.
    Band standardPageHeader(const QString& heading, double x, double width) const;
    static Cell text(double x, double width, const QString& content, int pointSize,
                     Qt::Alignment alignment = Qt::AlignLeft);
    static Cell boldText(double x, double width, const QString& content, int pointSize,
                         Qt::Alignment alignment = Qt::AlignLeft);
    // A column title of the master header: 10 point bold, 8 units below the band's top.
    static Cell columnTitle(double x, double width, const QString& caption, Qt::Alignment alignment = Qt::AlignLeft);

private:
    struct Placed {
        enum Kind { MasterHeader, Row, MasterFooter } kind = Row;
        int row = 0;
        double y = 0;
        double height = 0;
        double offset = 0; // how much of the row the pages before already hold
    };
    struct Page {
        QVector<Placed> bands;
    };

    // Where a text or a line of a wrapped text lies in its band, in design units from the band's top.
    struct Span {
        double top = 0;
        double bottom = 0;
    };

    // The height a band takes on the device: its own, or more where a wrapped text needs it.
    double measuredHeight(const Band& band) const;
    // Lays out a wrapped cell's text in lines of the cell's width, from 0 down in device pixels; returns their height.
    double layoutLines(QTextLayout& lines, const Cell& cell) const;
    QVector<Span> textSpans(const Band& band) const;
    // The lowest point of the band after from and at most at limit that cuts no text; from when there is none.
    double rowBreak(const Band& band, double from, double limit) const;
    // Draws the part of the band from offset down that is height high, with that part's top at top.
    void paintBand(QPainter& painter, const Band& band, double top, double height, double offset = 0) const;
    QFont fontOf(const Cell& cell) const;
    double toDevice(double units) const { return units * m_scale; }

    double m_scale = 1; // device pixels per design unit
    const QPaintDevice* m_device = nullptr;
    QVector<Page> m_pages;
};
