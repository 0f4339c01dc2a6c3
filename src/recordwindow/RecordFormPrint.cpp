// The record window's printing: the page preview, the printer, and the
// archive PDF (signed or not), each after the warning about a record that is
// not finished yet.

#include "recordwindow/RecordForm.h"

#include "archive/ArchivePdf.h"
#include "record/FileStamp.h"
#include "record/RecordFile.h"
#include "recordprint/RecordArchive.h"
#include "recordprint/RecordPrint.h"
#include "recordprint/RecordPrinter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>

namespace veltrano {

using record::Record;

namespace {

// The two helpers convert between std::string and QString, with Qt treating the std::string side
// as UTF-8.
QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string ss(const QString& s)
{
    return s.toStdString();
}

} // namespace

namespace {

// The record file as the printed record carries and names it: the record as
// it is saved, under its file's name (or the name saving proposes).  Throws
// record::RecordError for a record that cannot be saved, which the window's
// entries never make.
recordprint::RecordSource recordSource(const TRecordForm& form, const record::Record& record)
{
    recordprint::RecordSource source = recordprint::savedForm(record, form.fileName());
    // For a record that has no file yet, the name that saving proposes is attached. A file's time
    // is taken only when the record is unmodified and the file exists; otherwise the time stays
    // unset, since the file on disk would not match the record.
    if (form.fileName().isEmpty())
        source.attachedName = form.suggestedFileName();
    else if (!form.isModified() && QFileInfo::exists(form.fileName()))
        source.modified = QFileInfo(form.fileName()).lastModified();
    return source;
}

} // namespace

// The SHA-256 of the catalogue's file, as a hex string.
QString TRecordForm::catalogueSha256() const
{
    return qs(record::fileSha256Hex(m_catalogue.file()));
}

// Gathers the print info and lays out the record's pages. If the record cannot be turned into its
// saved form, recordSha256 stays empty.
std::vector<recordprint::PrintPage> TRecordForm::printPages() const
{
    recordprint::RecordPrintInfo info;
    info.programVersion = recordprint::programVersion();
    info.catalogueSha256 = catalogueSha256();
    info.printed = QDateTime::currentDateTime();
    // A record that has no file gets a null file name in the print info.
    info.fileName = m_file.isEmpty() ? QString() : QDir::toNativeSeparators(m_file);
    try {
        info.recordSha256 = QString::fromStdString(record::sha256Hex(recordSource(*this, m_record).bytes));
    } catch (const record::RecordError&) {
        // Printed without the fingerprint of a file it could not be saved as.
    }
    return recordprint::layoutRecord(m_record, m_verdict, *m_rows, info);
}

void TRecordForm::preview()
{
    if (showFirstBadEntry(QStringLiteral("Die Seitenansicht wird nicht gezeigt")))
        return;
    QPrintPreviewDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Seitenansicht \u2013 Prüfprotokoll"));
    // The pages are laid out once, before the dialog opens. The lambda holds them by reference,
    // which is valid because it only runs inside exec, and every repaint of the preview prints
    // those same pages.
    const auto pages = printPages();
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&pages, this](QPrinter* printer) {
        QString error;
        if (!recordprint::printRecord(*printer, pages, &error))
            QMessageBox::warning(this, kRecordWindowTitle, error);
    });
    dialog.resize(size());
    dialog.exec();
}

// Returns true without asking when no finding is open. Otherwise only the go button returns true.
// Cancel is both the default and the escape button, so Enter, Esc and closing the box all end up
// as a refusal. The accessible name drops the mnemonic, so "Trotzdem &drucken" becomes "Trotzdem
// drucken".
bool TRecordForm::confirmProvisional(const QString& go)
{
    const int open = recordprint::openFindings(m_verdict);
    if (open == 0)
        return true;
    QMessageBox box(
        QMessageBox::Warning, kRecordWindowTitle,
        (open == 1 ? QStringLiteral("Ein Befund ist noch offen: das Prüfprotokoll ist nicht fertig.")
                   : QStringLiteral("%1 Befunde sind noch offen: das Prüfprotokoll ist nicht fertig.").arg(open)) +
            QStringLiteral("\nJede Seite wird als »vorläufig« gekennzeichnet."),
        QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("ProvisionalQuestion"));
    QPushButton* goButton = box.addButton(go, QMessageBox::AcceptRole);
    QPushButton* cancelButton = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    goButton->setAccessibleName(QString(go).remove(QLatin1Char('&')));
    cancelButton->setAccessibleName(QStringLiteral("Abbrechen"));
    box.setDefaultButton(cancelButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    return box.clickedButton() == goButton;
}

void TRecordForm::print()
{
    if (showFirstBadEntry(QStringLiteral("Das Prüfprotokoll wird nicht gedruckt")))
        return;
    if (!confirmProvisional(QStringLiteral("Trotzdem &drucken")))
        return;
    QPrintDialog dialog(m_printer.get(), this);
    const auto pages = printPages();
    // The dialog offers page numbers from 1 to the number of laid-out pages.
    dialog.setMinMax(1, static_cast<int>(pages.size()));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!recordprint::printRecord(*m_printer, pages, &error))
        QMessageBox::warning(this, kRecordWindowTitle, error);
}

void TRecordForm::saveAsPdf()
{
    if (showFirstBadEntry(QStringLiteral("Das PDF wird nicht gespeichert")))
        return;
    if (!confirmProvisional(QStringLiteral("Trotzdem als &PDF speichern")))
        return;
    writeArchivePdf(nullptr);
}

// A null signer writes the PDF unsigned.
void TRecordForm::writeArchivePdf(const archive::Signer* signer)
{
    // The proposed PDF name keeps the record's folder and complete base name, so /a/x.v2.rec
    // becomes /a/x.v2.pdf. A record without a file starts from the start folder and the suggested
    // file name.
    const QString base = m_file.isEmpty() ? QDir(startFolder()).filePath(suggestedFileName()) : m_file;
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF speichern"),
                                                QFileInfo(base).absolutePath() + QLatin1Char('/') +
                                                    QFileInfo(base).completeBaseName() + QStringLiteral(".pdf"),
                                                QStringLiteral("PDF-Dateien (*.pdf)"));
    if (file.isEmpty())
        return;
    // ".pdf" is appended only when the chosen name has no suffix at all.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    // The PDF never takes the place of the record it prints (also not
    // through a link or a second name).
    if (!m_file.isEmpty() && QFileInfo::exists(file) &&
        QFileInfo(file).canonicalFilePath() == QFileInfo(m_file).canonicalFilePath()) {
        QMessageBox::warning(this, kRecordWindowTitle,
                             QStringLiteral("»%1« ist die Datei des Prüfprotokolls selbst; das PDF würde sie "
                                            "ersetzen. Es wurde nichts geschrieben.")
                                 .arg(QFileInfo(file).fileName()));
        return;
    }
    QString error;
    recordprint::RecordSource source;
    try {
        source = recordSource(*this, m_record);
    } catch (const record::RecordError& e) {
        error = QStringLiteral("Das Prüfprotokoll kann nicht angehängt werden: %1").arg(QString::fromUtf8(e.what()));
    }
    // If the record could not be attached, writeArchivePdf is never called, and the same warning
    // shows the attachment error.
    if (!error.isEmpty() ||
        !recordprint::writeArchivePdf(
            file, {m_record, m_verdict, *m_rows, ss(catalogueSha256()), m_file, std::move(source), signer}, &error)) {
        QMessageBox::warning(this, kRecordWindowTitle,
                             QStringLiteral("Das PDF wurde nicht gespeichert.\n\n%1").arg(error));
        return;
    }
    // Where the file went, in full: the inspector sends it on from there.
    statusBar()->showMessage(
        (signer ? QStringLiteral("Signiertes PDF gespeichert: %1") : QStringLiteral("PDF gespeichert: %1"))
            .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
}

} // namespace veltrano
