#pragma once
// The printed record on a printer (the program's windows only: it needs
// Qt's print support, library veltrano_print_printer).

#include "print/PagePrinter.h"
#include "recordprint/RecordPrint.h"

#include <QPrinter>

namespace veltrano::recordprint {

// Prints the pages in the printer's page range (all when none is set), A4
// portrait.
inline bool printRecord(QPrinter& printer, const std::vector<PrintPage>& pages, QString* error)
{
    printer.setPageOrientation(QPageLayout::Portrait);
    return print::printPages(printer, kRecordPrintTitle, static_cast<int>(pages.size()), recordPages(pages), error);
}

} // namespace veltrano::recordprint
