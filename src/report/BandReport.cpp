/*
 * Lays out and paints band reports in two passes. layout() puts a master header at the top of each
 * page, then each data row at its measured height. It starts a new page before a row that does not
 * fit, or splits a row taller than the rows' space between text lines that rowBreak finds. The
 * master footer comes after the last row. paintPage() then draws the placed bands, and for a split
 * row it draws only what starts within each part. Measuring and painting both use the m_device and
 * m_scale that layout() sets, so layout() must run on the device before paintPage().
 */
#include "report/BandReport.h"

#include "text/Formats.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>

namespace {

// Design units per inch. toDevice scales by the device's vertical logical DPI over this, so a 600
// DPI printer gives 6.25 pixels per unit.
constexpr double DesignDpi = 96;
// Room above and below a wrapped text inside its band.
constexpr double TextPadding = 2;
const QString FontFamily = QStringLiteral("Arial");
// Positions closer than this are the same place.
constexpr double Tolerance = 0.01;

// A note's line ends, whichever system wrote them, break its text where they are.
QString withLineBreaks(QString text) {
    // "\r\n" has to be replaced before the single characters, or it would become two breaks.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

} // namespace

BandReport::~BandReport() = default;

// The margins are 6 mm left and right and 10 mm top and bottom. layout() and paintPage() both take
// the page height from this page's printable rectangle.
QPageLayout BandReport::pageLayout() const {
    return QPageLayout(QPageSize(paper()), QPageLayout::Portrait, QMarginsF(6, 10, 6, 10), QPageLayout::Millimeter);
}

BandReport::Band BandReport::standardPageHeader(const QString& heading, double x, double width) const {
    Cell headingCell = boldText(x, width, heading, 14);
    headingCell.italic = true;
    // Taller than the 18 units that text() gives, to make room for the 14 point font.
    headingCell.height = 26;
    // The time is in the system locale's short format and follows the date, which
    // Formats::formatDate writes.
    const QLocale locale;
    Cell printed = text(532, 196,
                        Formats::formatDate(PrintedAt.date()) + QLatin1Char(' ') +
                            locale.toString(PrintedAt.time(), QLocale::ShortFormat),
                        8, Qt::AlignRight);
    Cell period = text(32, 692, PeriodText, 9);
    period.y = 28;
    return Band{52, {headingCell, printed, period}, {}};
}

// Every cell starts 18 units high at y 0, not bold, italic or wrapping. Callers set y and these
// flags afterwards.
BandReport::Cell BandReport::text(double x, double width, const QString& content, int pointSize,
                                  Qt::Alignment alignment) {
    Cell cell;
    cell.x = x;
    cell.width = width;
    cell.height = 18;
    cell.text = content;
    cell.pointSize = pointSize;
    cell.alignment = alignment;
    return cell;
}

BandReport::Cell BandReport::boldText(double x, double width, const QString& content, int pointSize,
                                      Qt::Alignment alignment) {
    Cell cell = text(x, width, content, pointSize, alignment);
    cell.bold = true;
    return cell;
}

BandReport::Cell BandReport::columnTitle(double x, double width, const QString& caption, Qt::Alignment alignment) {
    Cell cell = boldText(x, width, caption, 10, alignment);
    cell.y = 8;
    return cell;
}

// Built anew for each use. Point sizes need no toDevice, because the font is measured and drawn on
// m_device.
QFont BandReport::fontOf(const Cell& cell) const {
    QFont font(FontFamily);
    font.setPointSize(cell.pointSize);
    font.setBold(cell.bold);
    font.setItalic(cell.italic);
    return font;
}

// Starts from the band's own height and raises it to the bottom of any wrapped cell's lines plus
// padding above and below, so a band never measures less than its height. Example: a wrapped cell
// at y 1 whose lines take 80 device pixels at scale 2 needs 1 + 40 + 4 = 45 units.
double BandReport::measuredHeight(const Band& band) const {
    double height = band.height;
    for (const Cell& cell : band.cells) {
        if (!cell.wraps || cell.text.isEmpty())
            continue;
        // Most texts fit on one line; only those that do not are laid out in lines.
        const QFontMetricsF metrics(fontOf(cell), m_device);
        // A text that fits its width and has no line ends cannot wrap, so the layout is skipped
        // and the band's own height covers it.
        if (metrics.horizontalAdvance(cell.text) <= toDevice(cell.width) && !cell.text.contains(QLatin1Char('\n')) &&
            !cell.text.contains(QLatin1Char('\r')))
            continue;
        QTextLayout lines(withLineBreaks(cell.text), fontOf(cell), m_device);
        // layoutLines returns device pixels, so dividing by m_scale gives design units.
        height = std::max(height, cell.y + layoutLines(lines, cell) / m_scale + 2 * TextPadding);
    }
    return height;
}

// Lines are stacked from 0 at the cell's width in device pixels. The caller's QTextLayout keeps
// the lines afterwards, for textSpans and paintBand to read their positions.
double BandReport::layoutLines(QTextLayout& lines, const Cell& cell) const {
    // Only the horizontal bits of the cell's alignment are passed to the text option.
    QTextOption option(cell.alignment & Qt::AlignHorizontal_Mask);
    // A word wider than the column, such as a web address, breaks where it must rather than run over the next.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lines.setTextOption(option);
    double y = 0;
    lines.beginLayout();
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
        line.setLineWidth(toDevice(cell.width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    lines.endLayout();
    return y;
}

// A plain cell spans its whole height. A wrapped cell gives one span per line, moved down by the
// cell's y and top padding and converted back from device pixels. Empty cells give no span, so
// they never hold back a break.
QVector<BandReport::Span> BandReport::textSpans(const Band& band) const {
    QVector<Span> spans;
    for (const Cell& cell : band.cells) {
        if (cell.text.isEmpty())
            continue;
        if (!cell.wraps) {
            spans.append(Span{cell.y, cell.y + cell.height});
            continue;
        }
        QTextLayout lines(withLineBreaks(cell.text), fontOf(cell), m_device);
        layoutLines(lines, cell);
        const double textTop = cell.y + TextPadding;
        for (int i = 0; i < lines.lineCount(); ++i) {
            const QTextLine line = lines.lineAt(i);
            spans.append(Span{textTop + line.y() / m_scale, textTop + (line.y() + line.height()) / m_scale});
        }
    }
    return spans;
}

// A span's bottom qualifies when it lies after from, is at most limit and no other span straddles
// it by more than Tolerance. The result is the greatest qualifying bottom. Example: a plain cell
// [0,18] and wrapped lines [3,17], [17,31], [31,45] with limit 40. Bottom 17 is inside [0,18] and
// bottom 18 is inside [17,31], so both fail. 31 qualifies and 45 is past the limit, so the result
// is 31.
double BandReport::rowBreak(const Band& band, double from, double limit) const {
    const QVector<Span> spans = textSpans(band);
    double cut = from;
    for (const Span& span : spans) {
        if (span.bottom <= cut || span.bottom > limit)
            continue;
        const bool cutsAnother = std::any_of(spans.begin(), spans.end(), [&span](const Span& other) {
            return other.top < span.bottom - Tolerance && other.bottom > span.bottom + Tolerance;
        });
        if (!cutsAnother)
            cut = span.bottom;
    }
    return cut;
}

// Rebuilds m_pages from scratch; y is the running position on the current page. Every page's
// footer height comes from pageFooter(1, 1), so that height has to be the same for every page
// number.
int BandReport::layout(const QPaintDevice& device) {
    m_device = &device;
    m_scale = device.logicalDpiY() / DesignDpi;
    const QRectF printable = pageLayout().paintRect(QPageLayout::Inch);
    const double pageHeight = printable.height() * DesignDpi;

    const double headerHeight = pageHeader().height;
    // The lowest point that rows may reach on any page.
    const double bodyBottom = pageHeight - pageFooter(1, 1).height;
    const Band header = masterHeader();
    // The room for rows on a page holding nothing else. A row taller than this cannot fit whole on
    // any page.
    const double rowsSpace = bodyBottom - headerHeight - header.height;

    m_pages.clear();
    double y = 0;
    // Each page begins with the page header's space and one master header band. So a page holds
    // rows exactly when it has more than one band.
    const auto newPage = [&] {
        m_pages.append(Page());
        y = headerHeight;
        m_pages.last().bands.append(Placed{Placed::MasterHeader, 0, y, header.height});
        y += header.height;
    };
    const auto pageHasRows = [this] { return m_pages.last().bands.size() > 1; };
    newPage();
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        const Band band = dataRow(row);
        const double height = measuredHeight(band);
        // A row that does not fit in the space left starts the next page when it fits there; a taller one fills
        // the space left and goes on over the pages that follow, broken between its lines.
        if (y + height > bodyBottom && pageHasRows() && height <= rowsSpace)
            newPage();
        // How much of the row earlier pages already hold. Each pass of the loop places one part,
        // ending at a break, and opens a new page.
        double offset = 0;
        while (y + height - offset > bodyBottom) {
            double cut = rowBreak(band, offset, offset + bodyBottom - y);
            // No break fits in the space left. On a page that already has rows, the row restarts
            // on a fresh page. On a page with only its header, the row is cut at the page bottom,
            // even through a line.
            if (cut <= offset) {
                if (pageHasRows()) {
                    newPage();
                    continue;
                }
                // One line taller than a whole page.
                cut = offset + bodyBottom - y;
            }
            m_pages.last().bands.append(Placed{Placed::Row, row, y, cut - offset, offset});
            offset = cut;
            newPage();
        }
        // The row's last part, or the whole row when it was never split.
        m_pages.last().bands.append(Placed{Placed::Row, row, y, height - offset, offset});
        y += height - offset;
    }
    // The detail footer gap is added before the fit check and added again on a fresh page. So the
    // master footer sits that gap below the last row, or below the master header when it moves to
    // a new page.
    const double footerHeight = masterFooter().height;
    y += detailFooterHeight();
    if (y + footerHeight > bodyBottom) {
        newPage();
        y += detailFooterHeight();
    }
    m_pages.last().bands.append(Placed{Placed::MasterFooter, 0, y, footerHeight});
    return pageCount();
}

// Items whose y lies in [offset, offset + height) are drawn, shifted up by offset and placed at
// top, in device pixels. An item that starts in the part is drawn whole even if it runs past the
// part's end. Both edges are softened by Tolerance, so an item starting exactly at offset belongs
// to this part.
void BandReport::paintBand(QPainter& painter, const Band& band, double top, double height, double offset) const {
    // What starts within the part is drawn there; a row's part on the next page begins where this one ends.
    const auto inPart = [offset, height](double y) {
        return y > offset - Tolerance && y < offset + height - Tolerance;
    };
    painter.setPen(QPen(Qt::black, toDevice(2), Qt::SolidLine, Qt::FlatCap));
    for (const Rule& rule : band.rules) {
        if (!inPart(rule.y))
            continue;
        // The two-unit pen is centred on the line, so the +1 makes the rule cover rule.y to rule.y
        // + 2.
        const double y = toDevice(top + rule.y - offset + 1);
        painter.drawLine(QPointF(toDevice(rule.x), y), QPointF(toDevice(rule.x + rule.width), y));
    }
    painter.setPen(Qt::black);
    for (const Cell& cell : band.cells) {
        if (cell.text.isEmpty())
            continue;
        painter.setFont(fontOf(cell));
        if (!cell.wraps) {
            if (!inPart(cell.y))
                continue;
            const QRectF area(toDevice(cell.x), toDevice(top + cell.y - offset), toDevice(cell.width),
                              toDevice(cell.height));
            // A plain cell is one line, centred vertically in its height.
            painter.drawText(area, int(cell.alignment) | int(Qt::AlignVCenter), cell.text);
            continue;
        }
        // The lines are laid out the same way as in textSpans, so the positions checked here match
        // those rowBreak chose the break from.
        QTextLayout lines(withLineBreaks(cell.text), fontOf(cell), m_device);
        layoutLines(lines, cell);
        const double textTop = cell.y + TextPadding;
        const QPointF origin(toDevice(cell.x), toDevice(top + textTop - offset));
        for (int i = 0; i < lines.lineCount(); ++i) {
            const QTextLine line = lines.lineAt(i);
            // Each line is drawn only on the page whose part holds the line's top.
            if (inPart(textTop + line.y() / m_scale))
                line.draw(&painter, origin);
        }
    }
}

// A page outside the last layout draws nothing. The page header is drawn at 0 and the page footer
// at the bottom of the printable height, numbered from 1. save/restore returns the painter's pen
// and font to the caller's.
void BandReport::paintPage(QPainter& painter, int page) const {
    if (page < 0 || page >= pageCount())
        return;
    const QRectF printable = pageLayout().paintRect(QPageLayout::Inch);
    const double pageHeight = printable.height() * DesignDpi;
    painter.save();
    paintBand(painter, pageHeader(), 0, pageHeader().height);
    for (const Placed& placed : m_pages.at(page).bands) {
        switch (placed.kind) {
        case Placed::MasterHeader:
            paintBand(painter, masterHeader(), placed.y, placed.height);
            break;
        case Placed::Row:
            paintBand(painter, dataRow(placed.row), placed.y, placed.height, placed.offset);
            break;
        case Placed::MasterFooter:
            paintBand(painter, masterFooter(), placed.y, placed.height);
            break;
        }
    }
    const Band footer = pageFooter(page + 1, pageCount());
    paintBand(painter, footer, pageHeight - footer.height, footer.height);
    painter.restore();
}

// layout() runs once the painter is open on the device, and every page after the first begins with
// newPage. When progress answers false, the painter is ended and print returns false.
bool BandReport::print(QPagedPaintDevice& device, const std::function<bool(int done, int pages)>& progress) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int pages = layout(device);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        paintPage(painter, page);
        if (progress && !progress(page + 1, pages)) {
            painter.end();
            return false;
        }
    }
    // True only when the painter also finishes.
    return painter.end();
}
