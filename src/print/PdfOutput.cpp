/*
 * Turns a page-drawing callback into a PDF. The device overload does the drawing itself. The
 * QByteArray overload first makes sure a usable GUI application exists and wraps the array in a
 * QBuffer. writePdf renders into memory before handing the bytes to writeOutput.
 */
#include "print/PdfOutput.h"

#include "print/GuiApplicationScope.h"
#include "print/OutputFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace veltrano::print {

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool renderPdf(QIODevice* device, const QString& title, int pageCount, const DrawPage& drawPage, QString* error,
               PdfStandard standard, QPageLayout::Orientation orientation)
{
    if (!device)
        return fail(error, QStringLiteral("Die PDF-Ausgabe hat kein Ziel."));
    QPdfWriter writer(device);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0)));
    // At 1200 dots per inch, painter units are 1/1200 inch, so a portrait A4 page measures about
    // 9921 by 14031 units.
    writer.setResolution(1200);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Veltrano"));
    if (standard == PdfStandard::PdfA1b)
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);

    QPainter painter;
    if (!painter.begin(&writer))
        return fail(error, QStringLiteral("Die PDF-Ausgabe kann nicht begonnen werden."));
    bool ok = true;
    // ok ends the loop at the first newPage that fails, so no page is drawn after it; a pageCount
    // of 0 draws nothing.
    for (int i = 0; i < pageCount && ok; ++i) {
        if (i > 0)
            ok = writer.newPage();
        if (ok)
            drawPage(painter, i);
    }
    // end() writes the rest of the file: its result counts as well.
    if (!painter.end() || !ok)
        return fail(error, QStringLiteral("Die PDF-Ausgabe kann nicht abgeschlossen werden."));
    return true;
}

bool renderPdf(QByteArray* pdf, const QString& title, int pageCount, const DrawPage& drawPage, QString* error,
               PdfStandard standard, QPageLayout::Orientation orientation)
{
    // The scope is held until the function returns, so any application it starts lives through the
    // whole rendering.
    const GuiApplicationScope app;
    if (!app.usable())
        return fail(error, QStringLiteral("Die PDF-Ausgabe braucht eine grafische Anwendung."));
    // The array is emptied first, so the buffer writes from offset 0 and no earlier bytes stay
    // mixed into the new document.
    pdf->clear();
    QBuffer buffer(pdf);
    if (!buffer.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("Die PDF-Ausgabe kann nicht begonnen werden."));
    return renderPdf(&buffer, title, pageCount, drawPage, error, standard, orientation);
}

bool writePdf(const QString& target, const QString& title, int pageCount, const DrawPage& drawPage, QString* error,
              QPageLayout::Orientation orientation)
{
    // The whole document first: a document that cannot be made touches no
    // file, and the target receives it in one piece.
    QByteArray pdf;
    if (!renderPdf(&pdf, title, pageCount, drawPage, error, PdfStandard::Plain, orientation))
        return false;
    return writeOutput(target, pdf, error);
}

} // namespace veltrano::print
