/*
 * Prints a page-drawing callback on a QPrinter as full-page A4. It honours the page range chosen
 * in the print dialog and draws every page with one painter. A failure gives a German message
 * naming the printer.
 */
#include "print/PagePrinter.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace veltrano::print {

bool printPages(QPrinter& printer, const QString& title, int pageCount, const DrawPage& drawPage, QString* error)
{
    const auto fail = [&](const QString& what) {
        if (error)
            *error = QStringLiteral("Der Drucker \"%1\" %2.").arg(printer.printerName(), what);
        return false;
    };
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    int from = 1;
    int to = pageCount;
    // A range applies only when one was chosen with a positive first page. Of 5 pages, 3 to 0
    // prints 3 to 5, and 2 to 9 prints 2 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(pageCount, printer.toPage() > 0 ? printer.toPage() : pageCount);
    }
    // An empty range, including a pageCount of 0, prints nothing and counts as success without
    // opening the printer.
    if (from > to)
        return true;
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("kann nicht drucken"));
    for (int p = from; p <= to; ++p) {
        if (p > from && !printer.newPage()) {
            painter.end();
            return fail(QStringLiteral("hat Seite %1 nicht angenommen").arg(p));
        }
        drawPage(painter, p - 1);
    }
    if (!painter.end())
        return fail(QStringLiteral("konnte den Druck nicht abschließen"));
    return true;
}

} // namespace veltrano::print
