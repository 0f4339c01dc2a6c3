// The yardstick of the report benchmark's whole-process comparison: a bare
// Qt GUI program that writes the report's texts with QPdfWriter, the same
// texts in the same fonts at the same places on three A4 pages, and nothing
// else (no catalogue, no evaluation, no layout of its own).
//
//   bare_pdf_writer ITEMS OUT.pdf
//
// ITEMS: one text a line, "page<TAB>x mm<TAB>y mm<TAB>QFont::toString()<TAB>text",
// with \t, \n and \\ written as escapes; the report benchmark writes it.

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <vector>

namespace {

QString unescaped(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == u't' ? QChar(u'\t') : c == u'n' ? QChar(u'\n') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QFile items(QString::fromLocal8Bit(argv[1]));
    if (!items.open(QIODevice::ReadOnly | QIODevice::Text))
        return 2;
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setResolution(1200);
    QPainter painter(&writer);
    const double pxPerMm = writer.logicalDpiX() / 25.4;
    int page = 0;
    while (!items.atEnd()) {
        const QStringList fields = QString::fromUtf8(items.readLine()).chopped(1).split(u'\t');
        if (fields.size() != 5)
            return 2;
        for (const int onPage = fields[0].toInt(); page < onPage; ++page)
            writer.newPage();
        QFont font;
        font.fromString(fields[3]);
        painter.setFont(font);
        painter.drawText(QPointF(fields[1].toDouble() * pxPerMm, fields[2].toDouble() * pxPerMm), unescaped(fields[4]));
    }
    return painter.end() ? 0 : 1;
}
