// The record window and the archive PDF: "Als PDF speichern…" attaches the
// record as it is saved and names its SHA-256 on the page; "Öffnen…" takes
// such a PDF as its record, its title naming the PDF, and saving then asks
// for a record file's name; "Signieren und als PDF speichern…" asks for the
// certificate once and for its password every time.  Driven by keys,
// offscreen.

#include "ProgramRun.h"
#include "RecordWindowDriving.h"
#include "WindowTestSupport.h"
#include "archive/ArchivePdf.h"
#include "archive/PdfSignature.h"
#include "record/FileStamp.h"
#include "record/RecordFile.h"
#include "recordwindow/RecordForm.h"

#include <QDirIterator>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace veltrano;
using namespace veltrano::test::recordwindow;

namespace {

// Types into the focused field of a dialog and confirms with Enter.
std::function<void(QWidget*)> typeAndEnter(const QString& text)
{
    // The answer ignores the dialog it is given and types into whatever holds focus, so it relies
    // on the dialog opening with its text field focused; Enter then accepts it.
    return [text](QWidget*) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase once before them and
// cleanup after each, and every slot shares the one temporary folder for data, settings and
// written files.
class RecordWindowArchiveTest : public QObject {
    Q_OBJECT

private:
    // Holds the recovery copies, the settings and every PDF or record file written; it is removed
    // when the test object goes.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // startRun sends the recovery copies into this folder and switches to German texts, on
        // which every compared message here depends.
        startRun(m_dir);
        // The remembered certificate, too.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    }

    // Discarding the recovery copy after each test keeps one test's unsaved record from reaching
    // the next window.
    void cleanup() { TRecordForm::discardRecovery(); }

    void thePdfCarriesTheRecordAndOpensAgainAsARecordToSaveUnderANewName()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,34");
        const std::string saved = record::serializeRecord(form->currentRecord());

        // "Als PDF speichern…" of a record never saved.
        const QString pdf = m_dir.filePath(QStringLiteral("Protokoll.pdf"));
        test::ModalAnswerer answer({typeFileName(pdf, nullptr)}, kAnyWindow);
        QTimer::singleShot(0, form.get(), [&] { form->PdfAction->trigger(); });
        QTRY_VERIFY(answer.finished());
        QTRY_VERIFY(QFile::exists(pdf));
        backTo(form.get());
        const archive::ArchiveReading reading = archive::readArchivePdf(test::readFile(pdf).toStdString());
        // The attached record must equal, byte for byte, the serialized record taken before
        // saving, and the PDF's facts name its SHA-256; row 13 with 0,34 gives the stored verdict
        // "rejected".
        QCOMPARE(reading.record.bytes, saved);
        QCOMPARE(QString::fromStdString(reading.record.fileName), form->suggestedFileName());
        QCOMPARE(reading.facts.recordSha256, record::sha256Hex(saved));
        QCOMPARE(reading.facts.recordVerdict, std::string("rejected"));
        // The printed hash line is checked only where pdftotext is installed; the embedded facts
        // above are checked in every run.
        if (test::toolAvailable("pdftotext")) {
            QVERIFY(test::runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                        .out.contains(QStringLiteral("Protokolldatei SHA-256: %1")
                                          .arg(QString::fromStdString(record::sha256Hex(saved)))));
        }

        // "Öffnen…" (Ctrl+O) on the PDF, in a fresh window.
        {
            // V answers the close question with Verwerfen, so the modified first window goes
            // without being saved.
            test::ModalAnswerer discard({pressKey(Qt::Key_V)}, kAnyWindow);
            form->close();
            QVERIFY(discard.finished());
        }
        // Ctrl+O below goes to the focus widget, which is inside this window once makeForm has
        // waited for it to become active.
        auto reader = makeForm();
        {
            test::ModalAnswerer open({typeFileName(pdf, nullptr)}, kAnyWindow);
            key(Qt::Key_O, Qt::ControlModifier);
            QTRY_VERIFY(open.finished());
        }
        backTo(reader.get());
        QCOMPARE(record::serializeRecord(reader->currentRecord()), saved);
        QVERIFY(reader->windowTitle().contains(QStringLiteral("Protokoll.pdf")));
        // Opened from a PDF, the window has no record file name and counts as unmodified, so
        // saving must ask for a name instead of writing into the PDF.
        QVERIFY(reader->fileName().isEmpty());
        QVERIFY(!reader->isModified());
        // The table shows the German text for the verdict stored as "rejected" in the PDF.
        QCOMPARE(cell(*reader, 0, ColVerdict), QStringLiteral("zurückgewiesen"));

        // Saving never writes into the PDF: it asks for a record file's name.
        const QString file = m_dir.filePath(QStringLiteral("wieder"));
        QString proposed;
        {
            // proposed takes the name the dialog suggested before typeFileName replaces it; the
            // typed name has no suffix, and the record is then read from that name with ".vrec"
            // appended.
            test::ModalAnswerer save({typeFileName(file, &proposed)}, kAnyWindow);
            // Ctrl+S is sent to the focus widget, so focus is put inside the window first.
            reader->FindingsView->setFocus();
            key(Qt::Key_S, Qt::ControlModifier);
            QTRY_VERIFY(save.finished());
        }
        backTo(reader.get());
        QVERIFY2(proposed.endsWith(QStringLiteral(".vrec")), qPrintable(proposed));
        QCOMPARE(test::readFile(file + QStringLiteral(".vrec")).toStdString(), saved);
        QVERIFY(reader->windowTitle().contains(QStringLiteral("wieder.vrec")));
        QVERIFY(!reader->windowTitle().contains(QStringLiteral("Protokoll.pdf")));
    }

    void signingAsksForTheCertificateOnceAndForItsPasswordEveryTime()
    {
        if (!test::toolAvailable("openssl"))
            QSKIP("openssl is not installed");
        const QString p12 = m_dir.filePath(QStringLiteral("pruefer.p12"));
        // The certificate's common name is the one the signer check below expects, and its
        // password is the one typed into the password dialog.
        QVERIFY(test::makePkcs12(p12, QStringLiteral("/CN=Renate Weber"), QStringLiteral("geheim")));

        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,3");
        const QString first = m_dir.filePath(QStringLiteral("signiert.pdf"));
        {
            // The certificate, its password, the PDF's name.
            test::ModalAnswerer answers(
                {typeFileName(p12, nullptr), typeAndEnter(QStringLiteral("geheim")), typeFileName(first, nullptr)},
                kAnyWindow);
            QTimer::singleShot(0, form.get(), [&] { form->SignPdfAction->trigger(); });
            QTRY_VERIFY(answers.finished());
            // Answer 1 is the password dialog, which must carry the title "Signieren".
            QCOMPARE(answers.answered().at(1).title, QStringLiteral("Signieren"));
        }
        backTo(form.get());
        QTRY_VERIFY(QFile::exists(first));
        const std::vector<archive::SignatureCheck> signatures =
            archive::checkSignatures(test::readFile(first).toStdString());
        QCOMPARE(signatures.size(), std::size_t(1));
        QVERIFY(signatures[0].intact);
        QVERIFY(signatures[0].coversWholeFile);
        QCOMPARE(signatures[0].signer, std::string("Renate Weber"));
        QVERIFY(form->statusBar()->currentMessage().startsWith(QStringLiteral("Signiertes PDF gespeichert")));

        // A wrong password is named, and asked again; the certificate is not.
        const QString second = m_dir.filePath(QStringLiteral("nochmal.pdf"));
        {
            // The certificate is remembered, so the first window is already the password prompt:
            // wrong password, the message box naming it (answer 1) closed with Enter, the right
            // password, then the PDF's name.
            test::ModalAnswerer answers({typeAndEnter(QStringLiteral("falsch")), pressKey(Qt::Key_Return),
                                         typeAndEnter(QStringLiteral("geheim")), typeFileName(second, nullptr)},
                                        kAnyWindow);
            QTimer::singleShot(0, form.get(), [&] { form->SignPdfAction->trigger(); });
            QTRY_VERIFY(answers.finished());
            QVERIFY(said(answers, 1).contains(QStringLiteral("lässt sich mit diesem Kennwort nicht öffnen")));
        }
        backTo(form.get());
        QTRY_VERIFY(QFile::exists(second));
        // The settings remember the certificate, never its password.
        QDirIterator it(m_dir.filePath(QStringLiteral("config")), QDir::Files, QDirIterator::Subdirectories);
        // Every file under the config folder is read and joined, so the checks below find the
        // certificate's path and the password nowhere, whichever file the settings use.
        QByteArray settings;
        while (it.hasNext())
            settings += test::readFile(it.next());
        QVERIFY(settings.contains("pruefer.p12"));
        QVERIFY(!settings.contains("geheim"));
    }

    void aPdfWithoutRecordIsRefusedAndTheWindowKeepsItsRecord()
    {
        auto form = makeForm();
        typeWeld(*form);
        const QString pdf = m_dir.filePath(QStringLiteral("fremd.pdf"));
        {
            // A file with a PDF header line but no PDF structure and no attached record.
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\nkein echtes PDF\n");
        }
        test::ModalAnswerer refused({pressKey(Qt::Key_Return)}, kAnyWindow);
        // openFile is called directly; it shows its refusal in a message box answered with Enter
        // and returns false, and the weld typed before stays in the record.
        QVERIFY(!form->openFile(pdf));
        QVERIFY(refused.finished());
        QVERIFY(said(refused, 0).startsWith(QStringLiteral("Das Prüfprotokoll kann nicht geöffnet werden.")));
        QVERIFY(said(refused, 0).contains(QStringLiteral("Das PDF ist beschädigt")));
        QCOMPARE(form->currentRecord().welds.size(), std::size_t(1));
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include supplies the Q_OBJECT
// code for a class declared in this source file.
QTEST_MAIN(RecordWindowArchiveTest)
#include "RecordWindowArchiveTest.moc"
