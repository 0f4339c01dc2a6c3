// The archive PDF of veltrano-limits --check R --pdf OUT, read back with
// independent tools (qpdf, poppler's pdffonts, pdfdetach, pdfinfo,
// pdftotext, pdfsig), and --check OUT.pdf judging the record it carries
// again: the same listing and status as for the record file, exit 7 when the
// PDF does not hold what it claims, exit 5 for a PDF without a record.  A
// PDF signed with --sign and a certificate made here with OpenSSL.
#include "ArchiveTools.h"
#include "ToolRun.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#ifndef _WIN32
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

using namespace veltrano::test;

namespace {

// One butt weld, t = 3.3 at level C: the undercut limit (record 13) is
// exactly 0.33 mm.  Spaces and a line end where the program writes none:
// the attachment must be these bytes, not the record saved anew.
QByteArray recordWith(const QByteArray& findings)
{
    return R"({ "format": "veltrano-record", "version": 1, "inspection": {"order": "A-7"},
  "welds": [{"id": "N1", "seam": "butt", "level": "C", "t": 3.3, "l": 100, "b": 12, "bw": 2,
             "findings": [)" +
           findings + "]}]}\n";
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class ArchivePdfTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"qpdf", "fix-qdf", "pdffonts", "pdfdetach", "pdfinfo", "pdftotext"})
            if (!toolAvailable(tool))
                GTEST_SKIP() << tool << " is not installed (qpdf, poppler-utils)";
        ASSERT_TRUE(m_dir.isValid());
    }

    QString write(const QString& name, const QByteArray& content)
    {
        const QString file = m_dir.filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return file;
    }

    // The archive PDF of a record file, with the exit status expected of it.
    QString archive(const QString& record, int status, const QStringList& more = {})
    {
        const QString pdf = m_dir.filePath(QFileInfo(record).completeBaseName() + ".pdf");
        const ToolRun r = runTool(QStringList{"--check", record, "--pdf", pdf} + more);
        EXPECT_EQ(r.status, status) << r.err;
        return pdf;
    }

    QTemporaryDir m_dir;
};

TEST_F(ArchivePdfTool, TheArchivePdfIsPdfA3bCarryingTheRecordFileByteForByte)
{
    const QByteArray record = recordWith(R"({"record":13,"value":"0,34","location":"Wurzel"})");
    const QString recordFile = write("Protokoll A-7.vrec", record);
    const QString pdf = archive(recordFile, 1);
    const QByteArray bytes = readFile(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF-1.7\n")) << bytes.left(16).constData();
    // The metadata stream stands unpacked in the file, as PDF/A asks.
    EXPECT_TRUE(bytes.contains("<pdfaid:part>3</pdfaid:part>"));

    const Program check = runProgram("qpdf", {"--check", pdf});
    EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE(check.out.contains("No syntax or stream encoding errors found")) << check.out.toStdString();
    EXPECT_FALSE(check.out.contains("WARNING") || check.err.contains("WARNING")) << check.err.toStdString();

    const QStringList fonts = fontRows(pdf);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts)
        EXPECT_EQ(font.split(' ', Qt::SkipEmptyParts).value(4), "yes") << "not embedded: " << font.toStdString();

    // The record as associated file: pdfdetach finds it under its name, with its bytes.
    const Program list = runProgram("pdfdetach", {"-list", pdf});
    EXPECT_TRUE(list.out.contains("1 embedded files") && list.out.contains("1: Protokoll A-7.vrec"))
        << list.out.toStdString();
    const QString detached = m_dir.filePath("detached.vrec");
    ASSERT_EQ(runProgram("pdfdetach", {"-save", "1", "-o", detached, pdf}).status, 0);
    EXPECT_EQ(readFile(detached), record);

    const QString structure = qdfText(pdf, m_dir.filePath("structure.pdf"));
    for (const char* expected : {"/AF [", "/AFRelationship /Source", "/Subtype /application#2fx-veltrano-record",
                                 "/ModDate (D:", "/Size " /* the record's size in the /Params */, "/UF (Protokoll",
                                 "/S /GTS_PDFA1", "/DestOutputProfile", "/Type /Metadata", "/Subtype /XML"})
        EXPECT_TRUE(structure.contains(expected)) << expected;
    EXPECT_TRUE(structure.contains(QString("/Size %1").arg(record.size())));
    // No encryption, script or transparency.
    for (const char* refused : {"/Encrypt", "/JavaScript", "/JS ", "/S /Transparency", "/CA 0", "/ca 0"})
        EXPECT_FALSE(structure.contains(refused)) << refused;
    for (const QString& line : structure.split('\n')) {
        if (line.contains("/SMask"))
            EXPECT_TRUE(line.trimmed() == "/SMask /None") << line.toStdString();
    }

    const QString xmp = runProgram("pdfinfo", {"-meta", pdf}).out;
    const QString catalogue = sha256(readFile(VELTRANO_TEST_CATALOGUE));
    for (const QString& expected :
         {QString("<pdfaid:part>3</pdfaid:part>"), QString("<pdfaid:conformance>B</pdfaid:conformance>"),
          QString::fromUtf8("<rdf:li xml:lang=\"x-default\">Prüfprotokoll</rdf:li>"),
          QString("<xmp:CreatorTool>Veltrano %1</xmp:CreatorTool>").arg(VELTRANO_VERSION),
          QString("<veltrano:recordSha256>%1</veltrano:recordSha256>").arg(sha256(record)),
          QString("<veltrano:recordVerdict>rejected</veltrano:recordVerdict>"),
          QString("<veltrano:catalogueSha256>%1</veltrano:catalogueSha256>").arg(catalogue),
          QString("<veltrano:programVersion>%1</veltrano:programVersion>").arg(VELTRANO_VERSION),
          QString("<pdfaSchema:prefix>veltrano</pdfaSchema:prefix>")})
        EXPECT_TRUE(xmp.contains(expected)) << expected.toStdString() << "\n in:\n" << xmp.toStdString();
    const QString info = runProgram("pdfinfo", {pdf}).out;
    EXPECT_TRUE(info.contains(QString::fromUtf8("Prüfprotokoll"))) << info.toStdString();

    const QString text = runProgram("pdftotext", {pdf, "-"}).out;
    EXPECT_TRUE(text.contains("Protokolldatei SHA-256: " + sha256(record))) << text.toStdString();
    EXPECT_TRUE(text.contains("Katalog SHA-256: " + catalogue)) << text.toStdString();
}

// --check OUT.pdf lists and ends exactly as --check on the record file.
TEST_F(ArchivePdfTool, CheckOfTheArchivePdfJudgesTheAttachedRecordAgain)
{
    const struct {
        QByteArray findings;
        int status;
    } cases[] = {
        {R"({"record":13,"value":0.33})", 0},
        {R"({"record":13,"value":"0,34"})", 1},
        {R"({"record":35,"value":1})", 6},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString recordFile = write(QString("r%1.vrec").arg(++n), recordWith(c.findings));
        const QString pdf = archive(recordFile, c.status);
        for (const char* format : {"table", "json"}) {
            const ToolRun fromRecord = runTool({"--check", recordFile, "--format", format});
            const ToolRun fromPdf = runTool({"--check", pdf, "--format", format});
            EXPECT_EQ(fromPdf.status, c.status) << c.findings.constData() << fromPdf.err;
            EXPECT_TRUE(fromPdf.err.empty()) << fromPdf.err;
            std::string expected = fromRecord.out;
            if (const auto at = expected.find(recordFile.toStdString()); at != std::string::npos)
                expected.replace(at, recordFile.size(), pdf.toStdString()); // the table is headed by the file read
            EXPECT_EQ(fromPdf.out, expected) << format;
        }
    }
}

// Printed anew from its archive PDF, the record keeps the time its file was
// written, as the first PDF states it.
TEST_F(ArchivePdfTool, APdfPrintedAnewKeepsTheRecordFilesTime)
{
    const QString recordFile = write("r.vrec", recordWith(R"({"record":13,"value":0.2})"));
    {
        QFile f(recordFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC), QFileDevice::FileModificationTime));
    }
    const QString pdf = archive(recordFile, 0);
    const QString again = m_dir.filePath("neu.pdf");
    const ToolRun r = runTool({"--check", pdf, "--pdf", again});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto attachedTime = [&](const QString& file) {
        const QRegularExpression params(
            QStringLiteral(R"(/Params\s*<<\s*/CheckSum <[0-9a-f]+>\s*/ModDate \((D:\d{14}Z)\))"));
        return params.match(qdfText(file, file + ".qdf")).captured(1);
    };
    EXPECT_EQ(attachedTime(pdf), QStringLiteral("D:20250601120000Z"));
    EXPECT_EQ(attachedTime(again), QStringLiteral("D:20250601120000Z"));
}

// An attachment replaced (its text edited in qpdf's QDF form, the file
// mended with fix-qdf): exit 7 naming both hashes, and the new verdict
// differs from the printed one.
TEST_F(ArchivePdfTool, AReplacedAttachmentIsExitSeven)
{
    const QString pdf = archive(write("r.vrec", recordWith(R"({"record":13,"value":"0.20"})")), 0);
    QByteArray qdf = readFile(qdfFile(pdf, m_dir.filePath("qdf.pdf")));
    ASSERT_EQ(qdf.count(R"("value":"0.20")"), 1);
    qdf.replace(R"("value":"0.20")", R"("value":"0.90")");
    const Program fix = runProgram("fix-qdf", {write("edited.pdf", qdf)});
    ASSERT_EQ(fix.status, 0) << fix.err.toStdString();
    const QString tampered = write("tampered.pdf", fix.outBytes);

    const ToolRun r = runTool({"--check", tampered});
    EXPECT_EQ(r.status, 7) << r.err;
    EXPECT_NE(r.err.find("Die angehängte Protokolldatei ist nicht die gedruckte"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("heute zurückgewiesen, gedruckt wurde angenommen"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("zurückgewiesen"), std::string::npos) << "the attached record is still listed";

    // Nor is it printed anew: no new archive PDF of a changed record.
    const QString reprint = m_dir.filePath("neu.pdf");
    const ToolRun again = runTool({"--check", tampered, "--pdf", reprint});
    EXPECT_EQ(again.status, 7) << again.err;
    EXPECT_NE(again.err.find("nothing was written"), std::string::npos) << again.err;
    EXPECT_FALSE(QFile::exists(reprint));
}

// The same record judged on a catalogue whose limit changed since printing:
// exit 7 with the catalogue's SHA-256 then and now.
TEST_F(ArchivePdfTool, AVerdictThatDiffersFromThePrintedOneNamesTheCatalogues)
{
    const QString pdf = archive(write("r.vrec", recordWith(R"({"record":13,"value":"0.20"})")), 0);
    const QString changed = m_dir.filePath("ISO5817.mdb");
    ASSERT_TRUE(QFile::copy(VELTRANO_TEST_CATALOGUE, changed));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(changed.toUtf8().constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, "UPDATE ISO5817 SET mittelC = 'nicht zul\xC3\xA4ssig' WHERE rowid = 13", nullptr,
                                nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);

    const ToolRun r = runTool({"--catalogue", changed, "--check", pdf});
    EXPECT_EQ(r.status, 7) << r.err;
    const std::string then = sha256(readFile(VELTRANO_TEST_CATALOGUE)).toStdString();
    const std::string now = sha256(readFile(changed)).toStdString();
    EXPECT_NE(r.err.find("heute zurückgewiesen, gedruckt wurde angenommen"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("SHA-256 damals " + then + ", heute " + now), std::string::npos) << r.err;
    EXPECT_EQ(runTool({"--check", pdf}).status, 0) << "on the catalogue it was printed with";
}

TEST_F(ArchivePdfTool, APdfWithoutRecordOrNoPdfAtAllIsExitFive)
{
    const QString report = m_dir.filePath("bericht.pdf");
    ASSERT_EQ(runTool({"--seam", "butt", "--level", "C", "--t", "10", "--l", "100", "--b", "12", "--bw", "2", "--pdf",
                       report})
                  .status,
              0);
    const ToolRun r = runTool({"--check", report});
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.err.find("kein Prüfprotokoll der Anwendung"), std::string::npos) << r.err;

    const ToolRun broken = runTool({"--check", write("kaputt.pdf", "%PDF-1.7\nnichts weiter\n")});
    EXPECT_EQ(broken.status, 5);
    EXPECT_NE(broken.err.find("Das PDF ist beschädigt"), std::string::npos) << broken.err;
}

// A certificate of the inspector's own, made with OpenSSL for the test.
class SignedArchivePdf : public ArchivePdfTool {
protected:
    void SetUp() override
    {
        ArchivePdfTool::SetUp();
        if (IsSkipped())
            return;
        for (const char* tool : {"openssl", "pdfsig"})
            if (!toolAvailable(tool))
                GTEST_SKIP() << tool << " is not installed";
        m_p12 = m_dir.filePath("pruefer.p12");
        ASSERT_TRUE(makePkcs12(m_p12, QString::fromUtf8("/CN=Renate Weber/O=Prüfstelle Nord"), "geheim 1"));
        qputenv("VELTRANO_SIGN_PASSWORD", "geheim 1");
    }
    void TearDown() override { qunsetenv("VELTRANO_SIGN_PASSWORD"); }

    QString m_p12;
};

TEST_F(SignedArchivePdf, PdfsigFindsTheSignatureValidAndThePdfStaysPdfA3b)
{
    const QByteArray record = recordWith(R"({"record":13,"value":"0,34"})");
    const QString pdf = archive(write("r.vrec", record), 1, {"--sign", m_p12});

    const Program sig = runProgram("pdfsig", {pdf});
    for (const char* expected : {"Signature Field Name: Unterschrift", "Signer Certificate Common Name: Renate Weber",
                                 "Signing Hash Algorithm: SHA-256", "Signature Type: ETSI.CAdES.detached",
                                 "Total document signed", "Signature Validation: Signature is Valid."})
        EXPECT_TRUE(sig.out.contains(expected)) << expected << "\n" << sig.out.toStdString();

    const Program check = runProgram("qpdf", {"--check", pdf});
    EXPECT_EQ(check.status, 0) << check.out.toStdString();
    for (const QString& font : fontRows(pdf))
        EXPECT_EQ(font.split(' ', Qt::SkipEmptyParts).value(4), "yes") << font.toStdString();
    const QString xmp = runProgram("pdfinfo", {"-meta", pdf}).out;
    EXPECT_TRUE(xmp.contains("<pdfaid:part>3</pdfaid:part>") && xmp.contains("<pdfaid:conformance>B"));
    EXPECT_EQ(readFile(m_dir.filePath("r.vrec")), record);
    const QString text = runProgram("pdftotext", {pdf, "-"}).out;
    EXPECT_TRUE(text.contains("Elektronisch unterschrieben")) << text.toStdString();
    EXPECT_TRUE(text.contains("Renate Weber, ")) << text.toStdString();

    const ToolRun r = runTool({"--check", pdf});
    EXPECT_EQ(r.status, 1) << r.err;
    for (const char* expected :
         {"unterschrieben von Renate Weber am ", "deckt die ganze Datei", "Zertifikat nicht geprüft"})
        EXPECT_NE(r.err.find(expected), std::string::npos) << expected << "\n" << r.err;
}

// A byte changed anywhere the signature covers, or bytes added after it:
// exit 7, and pdfsig agrees that the signature no longer holds for the file.
TEST_F(SignedArchivePdf, AChangeAfterSigningIsExitSeven)
{
    const QString pdf = archive(write("r.vrec", recordWith(R"({"record":13,"value":0.2})")), 0, {"--sign", m_p12});
    const QByteArray signedPdf = readFile(pdf);
    const int contents = signedPdf.indexOf("/Contents <");
    ASSERT_GT(contents, 0);
    QByteArray early = signedPdf, late = signedPdf, longer = signedPdf;
    early[200] = char(early[200] ^ 0x01);                         // in the pages, before the signature
    late[late.size() - 40] = char(late[late.size() - 40] ^ 0x01); // in the trailer, after it
    longer += "% ein Nachtrag\n";
    const QByteArray half = signedPdf.left(signedPdf.size() / 2); // the record's attachment too damaged to read
    for (const auto& [name, bytes] :
         {std::pair{"vorn.pdf", early}, {"hinten.pdf", late}, {"laenger.pdf", longer}, {"halb.pdf", half}}) {
        const QString changed = write(name, bytes);
        const ToolRun r = runTool({"--check", changed});
        EXPECT_EQ(r.status, 7) << name << r.err;
        EXPECT_NE(r.err.find("nach dem Unterschreiben verändert"), std::string::npos) << name << r.err;
        const QString sig = runProgram("pdfsig", {changed}).out;
        EXPECT_FALSE(sig.contains("Signature is Valid.") && sig.contains("Total document signed")) << name;
    }
}

TEST_F(SignedArchivePdf, AWrongPasswordWritesNothing)
{
    qputenv("VELTRANO_SIGN_PASSWORD", "falsch");
    const QString recordFile = write("r.vrec", recordWith(R"({"record":13,"value":0.2})"));
    const QString pdf = m_dir.filePath("r.pdf");
    const ToolRun r = runTool({"--check", recordFile, "--pdf", pdf, "--sign", m_p12});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("lässt sich mit diesem Kennwort nicht öffnen"), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(runTool({"--check", recordFile, "--sign", m_p12}).status, 2) << "--sign needs --pdf";

    // A certificate that is no file is named as a certificate, not as a record.
    const ToolRun folder = runTool({"--check", recordFile, "--pdf", pdf, "--sign", m_dir.path()});
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("ist ein Ordner, keine Zertifikatsdatei"), std::string::npos) << folder.err;
    EXPECT_FALSE(QFile::exists(pdf));
}

#ifndef _WIN32
// The password is typed on the terminal without echo; Ctrl-C at the prompt
// ends the tool with the terminal as it found it, echo on.
TEST(SignPassword, CtrlCAtThePromptLeavesTheTerminalEchoing)
{
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::unsetenv("VELTRANO_SIGN_PASSWORD");
        ::execl(VELTRANO_LIMITS_TOOL, VELTRANO_LIMITS_TOOL, "--check", "r.vrec", "--pdf", "r.pdf", "--sign",
                "pruefer.p12", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The prompt, then the terminal without echo.
    std::string said;
    for (int waited = 0; said.find("Kennwort") == std::string::npos && waited < 300; ++waited) {
        pollfd p{terminal, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[256];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n > 0)
                said.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ASSERT_NE(said.find("Kennwort"), std::string::npos) << said;
    termios during{};
    ASSERT_EQ(::tcgetattr(terminal, &during), 0);
    EXPECT_FALSE(during.c_lflag & ECHO);

    ASSERT_EQ(::write(terminal, "\x03", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    termios after{};
    ASSERT_EQ(::tcgetattr(terminal, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO);
    ::close(terminal);
}
#endif

} // namespace
