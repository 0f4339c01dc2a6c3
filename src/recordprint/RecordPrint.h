#pragma once
// The printed inspection record on its devices: one renderer draws a page
// of the layout onto any painter, and the printer, the archive PDF
// (RecordArchive.h) and the window's page preview all go through it.

#include "print/PdfOutput.h"
#include "recordprint/RecordPrintLayout.h"

#include <string>
#include <vector>

class QPainter;

namespace veltrano::recordprint {

// Draws one page.  The painter's origin must be the paper's top-left corner.
void drawRecordPage(QPainter& painter, const PrintPage& page);

// The pages as print::renderPdf and the printer (RecordPrinter.h) draw them.
print::DrawPage recordPages(const std::vector<PrintPage>& pages);

} // namespace veltrano::recordprint
