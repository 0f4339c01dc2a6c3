#pragma once
// The evaluation report on a printer (the program's windows only: it needs
// Qt's print support, library veltrano_print_printer).

#include "print/PagePrinter.h"
#include "report/ReportRenderer.h"

namespace veltrano::report {

// Prints the pages in the printer's page range (all pages when none is set)
// on the paper's full page, under the print job title; the orientation is
// the one the printer is set up with.
inline bool printReport(QPrinter& printer, const ReportParameters& params, QString* error)
{
    return print::printPages(printer, kPrintJobTitle, reportPageCount(), reportPages(params), error);
}

} // namespace veltrano::report
