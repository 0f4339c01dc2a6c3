#pragma once
// The independent tools that read an archive PDF back: qpdf and fix-qdf
// (qpdf), pdffonts, pdfdetach, pdfinfo and pdftotext (poppler-utils).

#include "ProgramRun.h"

#include <QString>
#include <QStringList>

namespace veltrano::test {

// The rows of pdffonts' table, one font each (its column 5 says "yes" for
// an embedded font).
inline QStringList fontRows(const QString& pdf)
{
    QStringList lines = runProgram("pdffonts", {pdf}).out.split('\n', Qt::SkipEmptyParts);
    return lines.mid(2);
}

// The PDF in qpdf's QDF form: every object on lines of its own, streams
// unpacked, so its structure can be read as text (and edited).
inline QString qdfFile(const QString& pdf, const QString& qdf)
{
    runProgram("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf});
    return qdf;
}

inline QString qdfText(const QString& pdf, const QString& qdf)
{
    return QString::fromLatin1(readFile(qdfFile(pdf, qdf)));
}

} // namespace veltrano::test
