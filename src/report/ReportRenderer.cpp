/*
 * Turns a report page's items into painter calls, with every position in millimetres converted by
 * the target device's logical dpi, so one routine draws preview images, printer pages and PDF.
 * Lines, single-line texts and word-wrapped memos are the item kinds; a memo keeps only the whole
 * lines that fit its box. The PDF and printer entry points pass print:: a callback that looks a
 * page up by index in evaluationReportLayout and draws it.
 */
#include "report/ReportRenderer.h"

#include "print/PdfOutput.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace veltrano::report {

namespace {

constexpr double kMmPerInch = 25.4;

// Device pixels per millimetre; 96 dpi gives about 3.78.
struct DeviceScale {
    double x;
    double y;
    explicit DeviceScale(const QPaintDevice* d)
        : x(d->logicalDpiX() / kMmPerInch)
        , y(d->logicalDpiY() / kMmPerInch)
    {
    }
};

// A parameter's text on one line: line breaks read as blanks.
QString singleLine(QString text)
{
    // CRLF is replaced first, so that it becomes one blank and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// Lays out a memo on the device; only the lines that fit are created.
void layoutMemo(QTextLayout& layout, double widthPx, double heightPx, QPaintDevice* device)
{
    QString text = layout.text();
    // QChar::LineSeparator forces a break inside the single paragraph that QTextLayout lays out;
    // the same CRLF-first order applies.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    layout.setText(text);

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    const double lineHeight = QFontMetricsF(layout.font(), device).lineSpacing();
    const int capacity = memoLineCapacity(heightPx, lineHeight);
    layout.beginLayout();
    // At most capacity lines are created, so the lines that do not fit are never drawn. An invalid
    // line means the text ended earlier.
    for (int i = 0; i < capacity; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(widthPx);
        line.setPosition(QPointF(0, i * lineHeight));
    }
    layout.endLayout();
}

void drawItem(QPainter& painter, const ReportItem& item, const ReportParameters& params, const DeviceScale& s)
{
    const QPointF topLeft(item.leftMm * s.x, item.topMm * s.y);
    QPaintDevice* device = painter.device();

    switch (item.kind) {
    case ItemKind::Line: {
        QPen pen(Qt::black);
        // A width of 0 makes the pen cosmetic: one device pixel thick at any resolution.
        pen.setWidth(0); // cosmetic: one device pixel whatever the resolution
        painter.setPen(pen);
        painter.drawLine(topLeft, QPointF(topLeft.x() + item.widthMm * s.x, topLeft.y()));
        return;
    }
    case ItemKind::StaticText:
    case ItemKind::ParamField: {
        // For a ParamField, item.text is the parameter's key, not the text to print.
        const QString text = item.kind == ItemKind::StaticText ? item.text : singleLine(params.value(item.text));
        if (text.isEmpty())
            return;
        const QFont font(reportFont(item.font), device);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText takes a baseline, so the ascent is added to make topLeft the top of the text.
        const double ascent = QFontMetricsF(font, device).ascent();
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + ascent), text);
        return;
    }
    case ItemKind::ParamMemo: {
        const QString text = params.value(item.text);
        if (text.isEmpty())
            return;
        QTextLayout layout(text, QFont(reportFont(item.font), device), device);
        layoutMemo(layout, item.widthMm * s.x, item.heightMm * s.y, device);
        painter.setPen(Qt::black);
        layout.draw(&painter, topLeft);
        return;
    }
    }
}

} // namespace

QFont reportFont(const FontStyle& style)
{
    QFont font(style.family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    font.setStyleHint(QFont::SansSerif);
    // Unhinted outlines keep the same metrics on screen, on paper and in PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

int memoLineCapacity(double boxHeight, double lineHeight)
{
    // The negated tests also catch NaN heights and return 0 lines.
    if (!(lineHeight > 0) || !(boxHeight > 0))
        return 0;
    // Example: a box of 30 with lines of 10 gives 3; a box computed as 29.9999999 gives 2.99999999
    // + 0.00001, which still rounds down to 3.
    return static_cast<int>(std::floor(boxHeight / lineHeight + 0.00001));
}

QStringList memoLines(const QString& text, const FontStyle& font, double widthMm, double heightMm, QPaintDevice* device)
{
    if (text.isEmpty())
        return {};
    const DeviceScale s(device);
    QTextLayout layout(text, QFont(reportFont(font), device), device);
    layoutMemo(layout, widthMm * s.x, heightMm * s.y, device);
    QStringList lines;
    // The text is taken from the layout after layoutMemo has replaced the breaks, so the line
    // offsets match it.
    const QString laidOut = layout.text();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines << laidOut.mid(line.textStart(), line.textLength());
    }
    return lines;
}

void drawReportPage(QPainter& painter, const ReportPage& page, const ReportParameters& params)
{
    const DeviceScale s(painter.device());
    // save and restore keep the pens and fonts set by the items from reaching the caller's
    // painter.
    painter.save();
    for (const ReportItem& item : page.items)
        drawItem(painter, item, params, s);
    painter.restore();
}

print::DrawPage reportPages(const ReportParameters& params)
{
    // params is captured by reference, so the callable must not outlive it; the index must lie
    // between 0 and reportPageCount() − 1.
    return [&params](QPainter& painter, int index) {
        drawReportPage(painter, evaluationReportLayout().pages[static_cast<std::size_t>(index)], params);
    };
}

int reportPageCount()
{
    return static_cast<int>(evaluationReportLayout().pages.size());
}

bool writeReportPdf(QIODevice* device, const ReportParameters& params, QString* error)
{
    return print::renderPdf(device, kPrintJobTitle, reportPageCount(), reportPages(params), error);
}

bool writeReportPdf(const QString& file, const ReportParameters& params, QString* error)
{
    return print::writePdf(file, kPrintJobTitle, reportPageCount(), reportPages(params), error);
}

bool writeReportPdf(QByteArray* bytes, const ReportParameters& params, QString* error)
{
    return print::renderPdf(bytes, kPrintJobTitle, reportPageCount(), reportPages(params), error);
}

} // namespace veltrano::report
