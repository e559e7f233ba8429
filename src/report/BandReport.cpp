#include "report/BandReport.h"

#include "text/Formats.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

constexpr double DesignDpi = 96;
// Room above and below a wrapped text inside its band.
constexpr double TextPadding = 2;
const QString FontFamily = QStringLiteral("Arial");

} // namespace

BandReport::~BandReport() = default;

QPageLayout BandReport::pageLayout() const {
    return QPageLayout(QPageSize(paper()), QPageLayout::Portrait, QMarginsF(6, 10, 6, 10), QPageLayout::Millimeter);
}

BandReport::Band BandReport::standardPageHeader(const QString& heading, double x, double width) const {
    Cell headingCell = boldText(x, width, heading, 14);
    headingCell.italic = true;
    headingCell.height = 26;
    const QLocale locale;
    Cell printed = text(532, 196,
                        Formats::formatDate(PrintedAt.date()) + QLatin1Char(' ') +
                            locale.toString(PrintedAt.time(), QLocale::ShortFormat),
                        8, Qt::AlignRight);
    Cell period = text(32, 692, PeriodText, 9);
    period.y = 28;
    return Band{52, {headingCell, printed, period}, {}};
}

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

QFont BandReport::fontOf(const Cell& cell) const {
    QFont font(FontFamily);
    font.setPointSize(cell.pointSize);
    font.setBold(cell.bold);
    font.setItalic(cell.italic);
    return font;
}

double BandReport::measuredHeight(const Band& band) const {
    double height = band.height;
    for (const Cell& cell : band.cells) {
        if (!cell.wraps || cell.text.isEmpty())
            continue;
        const QFontMetricsF metrics(fontOf(cell), m_device);
        const double width = toDevice(cell.width);
        // Most texts fit on one line; only those that do not are measured as a paragraph.
        if (metrics.horizontalAdvance(cell.text) <= width && !cell.text.contains(QLatin1Char('\n')))
            continue;
        const QRectF needed =
            metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::AlignLeft, cell.text);
        height = std::max(height, cell.y + needed.height() / m_scale + 2 * TextPadding);
    }
    return height;
}

int BandReport::layout(const QPaintDevice& device) {
    m_device = &device;
    m_scale = device.logicalDpiY() / DesignDpi;
    const QRectF printable = pageLayout().paintRect(QPageLayout::Inch);
    const double pageHeight = printable.height() * DesignDpi;

    const double headerHeight = pageHeader().height;
    const double bodyBottom = pageHeight - pageFooter(1, 1).height;
    const Band header = masterHeader();

    m_pages.clear();
    double y = 0;
    const auto newPage = [&] {
        m_pages.append(Page());
        y = headerHeight;
        m_pages.last().bands.append(Placed{Placed::MasterHeader, 0, y, header.height});
        y += header.height;
    };
    newPage();
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        const double height = measuredHeight(dataRow(row));
        // A row taller than a whole page still goes on a page of its own, cut at its bottom.
        if (y + height > bodyBottom && m_pages.last().bands.size() > 1)
            newPage();
        m_pages.last().bands.append(Placed{Placed::Row, row, y, height});
        y += height;
    }
    const double footerHeight = masterFooter().height;
    y += detailFooterHeight();
    if (y + footerHeight > bodyBottom) {
        newPage();
        y += detailFooterHeight();
    }
    m_pages.last().bands.append(Placed{Placed::MasterFooter, 0, y, footerHeight});
    return pageCount();
}

void BandReport::paintBand(QPainter& painter, const Band& band, double top, double height) const {
    painter.setPen(QPen(Qt::black, toDevice(2), Qt::SolidLine, Qt::FlatCap));
    for (const Rule& rule : band.rules) {
        const double y = toDevice(top + rule.y + 1);
        painter.drawLine(QPointF(toDevice(rule.x), y), QPointF(toDevice(rule.x + rule.width), y));
    }
    painter.setPen(Qt::black);
    for (const Cell& cell : band.cells) {
        if (cell.text.isEmpty())
            continue;
        painter.setFont(fontOf(cell));
        const double cellTop = top + cell.y + (cell.wraps ? TextPadding : 0);
        const double cellHeight = cell.wraps ? height - cell.y - 2 * TextPadding : cell.height;
        const QRectF area(toDevice(cell.x), toDevice(cellTop), toDevice(cell.width), toDevice(cellHeight));
        const int flags =
            int(cell.alignment) | (cell.wraps ? int(Qt::TextWordWrap | Qt::AlignTop) : int(Qt::AlignVCenter));
        painter.drawText(area, flags, cell.text);
    }
}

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
            paintBand(painter, dataRow(placed.row), placed.y, placed.height);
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
    return painter.end();
}
