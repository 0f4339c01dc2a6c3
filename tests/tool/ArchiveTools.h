#pragma once
// The independent tools that read an archive PDF back: qpdf and fix-qdf
// (qpdf), pdffonts, pdfdetach, pdfinfo and pdftotext (poppler-utils).

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace veltrano::test {

struct Program {
    int status = -1;
    QString out;
    QString err;
    QByteArray outBytes;
};

inline bool toolAvailable(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

inline Program runProgram(const QString& name, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(name), args);
    p.waitForStarted();
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    Program r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.outBytes = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.outBytes);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QByteArray readFile(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
