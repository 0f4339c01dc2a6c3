#pragma once
// A printed document on a printer: A4 without margins, the pages of the
// printer's page range (all when none is set), drawn by the document's own
// renderer.  Kept apart from the PDF output because it needs Qt's print
// support, which the command-line tool never loads.

#include "print/PdfOutput.h"

#include <QString>

class QPrinter;

namespace veltrano::print {

// False with a German message in *error when the printer takes no page or
// fails while printing.
bool printPages(QPrinter& printer, const QString& title, int pageCount, const DrawPage& drawPage, QString* error);

} // namespace veltrano::print
