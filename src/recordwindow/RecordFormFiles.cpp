// The record window's files: new, open, save with its questions, the
// recovery copy of unsaved work, and the one record window of the program.

#include "recordwindow/RecordForm.h"

#include "archive/ArchivePdf.h"
#include "record/FileStamp.h"
#include "record/FileText.h"
#include "record/RecordFile.h"
#include "recordwindow/FindingsTable.h"
#include "recordwindow/RecordFileQuestions.h"
#include "recordwindow/RecordRecovery.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUndoStack>

#include <algorithm>

namespace veltrano {

using record::Record;

namespace {

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// The record an archive PDF carries, once its SHA-256 matches the one the
// PDF names: a PDF whose attachment was replaced is refused.
Record recordOfArchivePdf(const std::string& pdf, const std::string& fileName)
{
    archive::ArchiveReading reading = archive::readArchivePdf(pdf);
    if (const std::string fault = archive::attachmentFault(reading.facts, record::sha256Hex(reading.record.bytes));
        !fault.empty())
        throw archive::ArchiveError(fault);
    return record::takeRecord(std::move(reading.record.bytes), fileName + " (" + reading.record.fileName + ")");
}

// A part of a file name made of the order number: no characters that a
// file system refuses, no blanks.
QString fileNamePart(QString s)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : s)
        if (forbidden.contains(c) || c.isSpace())
            c = QLatin1Char('_');
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Files

bool TRecordForm::maybeSave()
{
    if (!isModified())
        return true;
    QMessageBox box(QMessageBox::Question, kRecordWindowTitle,
                    QStringLiteral("Das Prüfprotokoll »%1« wurde geändert.\nSollen die Änderungen gespeichert werden?")
                        .arg(m_file.isEmpty() ? QStringLiteral("Neues Protokoll") : QFileInfo(m_file).fileName()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("SaveQuestion"));
    QPushButton* saveButton = box.addButton(QStringLiteral("&Speichern"), QMessageBox::AcceptRole);
    QPushButton* discardButton = box.addButton(QStringLiteral("&Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* cancelButton = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    saveButton->setAccessibleName(QStringLiteral("Speichern"));
    discardButton->setAccessibleName(QStringLiteral("Verwerfen"));
    cancelButton->setAccessibleName(QStringLiteral("Abbrechen"));
    box.setDefaultButton(saveButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    if (box.clickedButton() == saveButton)
        return save();
    return box.clickedButton() == discardButton;
}

void TRecordForm::setFile(const QString& file, const QString& pdf)
{
    m_file = file;
    m_pdf = pdf;
    updateTitle();
}

void TRecordForm::newRecord()
{
    if (!maybeSave())
        return;
    m_undo->clear();
    m_badCells.clear();
    m_record = Record{};
    m_weld = -1;
    m_stamp.reset();
    setFile({});
    refresh();
    discardRecovery();
}

QString TRecordForm::startFolder()
{
    // A desktop without a documents folder (or whose folder is gone) starts
    // in the home folder instead of a folder that is not there.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void TRecordForm::openRecord()
{
    if (!maybeSave())
        return;
    const QString dir = m_file.isEmpty() ? startFolder() : QFileInfo(m_file).absolutePath();
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Prüfprotokoll öffnen"), dir,
                                     QStringLiteral("Prüfprotokolle (*.vrec *.json *.pdf);;Alle Dateien (*)"));
    if (!file.isEmpty())
        openFile(file);
}

bool TRecordForm::openFile(const QString& file)
{
    Record loaded;
    // Taken before reading: a change in between counts as a change.
    const std::filesystem::path path(file.toStdU16String());
    std::optional<record::FileStamp> stamp = record::stampFile(path);
    bool fromPdf = false;
    try {
        // Read once, with the care of every record file (regular, bounded).
        std::string text = record::readRecordText(path);
        fromPdf = archive::looksLikePdf(text);
        loaded = fromPdf ? recordOfArchivePdf(text, path.string()) : record::takeRecord(std::move(text), path.string());
    } catch (const std::runtime_error& e) { // record::RecordError, archive::ArchiveError
        QMessageBox::warning(
            this, kRecordWindowTitle,
            QStringLiteral("Das Prüfprotokoll kann nicht geöffnet werden.\n\n%1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    m_undo->clear();
    m_badCells.clear();
    m_record = std::move(loaded);
    m_weld = m_record.welds.empty() ? -1 : 0;
    // A record read from a PDF has no record file yet: saving asks for one.
    m_stamp = fromPdf ? std::nullopt : std::move(stamp);
    if (fromPdf)
        setFile({}, QFileInfo(file).absoluteFilePath());
    else
        setFile(QFileInfo(file).absoluteFilePath());
    refresh();
    discardRecovery();
    return true;
}

bool TRecordForm::save()
{
    if (m_file.isEmpty())
        return saveAs();
    return saveTo(m_file);
}

QString TRecordForm::suggestedFileName() const
{
    const record::Inspection& h = m_record.inspection;
    QDate date = h.date ? QDate::fromString(qs(h.date->substr(0, 10)), Qt::ISODate) : QDate();
    if (!date.isValid())
        date = QDate::currentDate();
    const QString order = h.order ? fileNamePart(qs(*h.order)) : QStringLiteral("Pruefprotokoll");
    return QStringLiteral("%1_%2.vrec").arg(order, date.toString(Qt::ISODate));
}

bool TRecordForm::saveAs()
{
    // Refused entries first: no file name is asked for what cannot be saved.
    if (showFirstBadEntry(QStringLiteral("Das Prüfprotokoll wird nicht gespeichert")))
        return false;
    const QString dir = m_file.isEmpty() ? startFolder() : QFileInfo(m_file).absolutePath();
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Prüfprotokoll speichern unter"),
                                                QDir(dir).filePath(suggestedFileName()),
                                                QStringLiteral("Prüfprotokolle (*.vrec)"));
    if (file.isEmpty())
        return false;
    // The desktop knows record files by this ending and opens them here.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".vrec");
    return saveTo(file);
}

bool TRecordForm::showFirstBadEntry(const QString& refused)
{
    // A field above the table first (it is in sight), then the table's
    // entries by weld, finding and column.
    QLineEdit* field = nullptr;
    std::size_t count = m_badCells.size();
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (!e->property("veltranoBad").toBool())
            continue;
        ++count;
        if (!field)
            field = e;
    }
    if (count == 0)
        return false;
    // A field's mark names the field with its reason.
    QString what;
    if (field) {
        what = field->toolTip();
    } else {
        const auto& [key, entry] = *m_badCells.begin();
        const auto [weld, row, column] = key;
        what = QStringLiteral("Naht %1, Befund %2, %3: »%4«: %5")
                   .arg(qs(m_record.welds[static_cast<std::size_t>(weld)].id))
                   .arg(row + 1)
                   .arg(findingsColumnTitle(column), entry.text, entry.reason);
    }
    const QString more =
        count == 2   ? QStringLiteral("\n\nEine weitere Eingabe ist ebenfalls ungültig.")
        : count > 2 ? QStringLiteral("\n\n%1 weitere Eingaben sind ebenfalls ungültig.").arg(count - 1)
                    : QString();
    QMessageBox::warning(this, kRecordWindowTitle,
                         QStringLiteral("%1: eine Eingabe ist ungültig.\n\n"
                                        "%2%3\n\nDie Eingabe ist rot markiert; bitte berichtigen. In der "
                                        "Befundtabelle setzt Esc sie auf den letzten gültigen Wert zurück.")
                             .arg(refused, what, more));
    // The inspector is taken to the entry.
    if (field) {
        field->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const auto [weld, row, column] = m_badCells.begin()->first;
    if (weld != m_weld)
        WeldList->setCurrentRow(weld);
    const QModelIndex index = m_model->index(row, column);
    FindingsView->setFocus(Qt::OtherFocusReason);
    FindingsView->setCurrentIndex(index);
    FindingsView->scrollTo(index);
    return true;
}

bool TRecordForm::saveTo(const QString& file)
{
    if (showFirstBadEntry(QStringLiteral("Das Prüfprotokoll wird nicht gespeichert")))
        return false;
    // Over the file that was loaded: not over another program's change.
    const std::optional<record::FileStamp> loaded =
        QFileInfo(file).absoluteFilePath() == m_file ? m_stamp : std::nullopt;
    for (auto mode = record::SaveMode::KeepOtherChanges;;) {
        try {
            m_stamp = record::saveRecord(m_record, std::filesystem::path(file.toStdU16String()), loaded, mode);
            break;
        } catch (const record::SaveError& e) {
            const RefusedSaveAnswer answer = askAboutRefusedSave(this, file, e);
            if (answer == RefusedSaveAnswer::SaveAs)
                return saveAs();
            if (answer == RefusedSaveAnswer::Cancel)
                return false;
            mode = record::SaveMode::Overwrite;
        } catch (const std::exception& e) {
            QMessageBox::warning(this, kRecordWindowTitle,
                                 QStringLiteral("Das Prüfprotokoll kann nicht gespeichert werden.\n\n%1")
                                     .arg(QString::fromUtf8(e.what())));
            return false;
        }
    }
    m_undo->setClean();
    setFile(QFileInfo(file).absoluteFilePath());
    discardRecovery();
    statusBar()->showMessage(QStringLiteral("Gespeichert: %1").arg(QDir::toNativeSeparators(m_file)), 5000);
    return true;
}

void TRecordForm::closeEvent(QCloseEvent* event)
{
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    discardRecovery();
    event->accept();
}

// ---------------------------------------------------------------------------
// Recovery copy

QString TRecordForm::recoveryFile()
{
    return ownRecoveryCopy();
}

bool TRecordForm::recoveryAvailable()
{
    return QFileInfo::exists(recoveryFile()) || !earlierRecoveryCopies(recoveryFile()).isEmpty();
}

void TRecordForm::discardRecovery()
{
    removeRecoveryCopy(recoveryFile());
}

void TRecordForm::writeRecovery()
{
    if (!isModified()) {
        discardRecovery();
        return;
    }
    writeRecoveryCopy(recoveryFile(), m_record, m_file, m_stamp);
}

bool TRecordForm::restoreRecovery(QString* error, const QString& copy)
{
    const QString source = copy.isEmpty() ? recoveryFile() : copy;
    std::optional<Record> restored = readRecoveryCopy(source, error);
    if (!restored)
        return false;
    const RecoveryCopy note = readRecoveryNote(source);
    m_undo->clear();
    m_record = std::move(*restored);
    m_weld = m_record.welds.empty() ? -1 : 0;
    m_stamp = note.stamp;
    setFile(note.file);
    // The restored work is not saved yet: it stays unsaved until it is.
    m_undo->resetClean();
    refresh();
    writeRecovery();
    if (source != recoveryFile())
        removeRecoveryCopy(source);
    return true;
}

// ---------------------------------------------------------------------------
// The one record window of the program

namespace {

QPointer<TRecordForm>& openRecordWindow()
{
    static QPointer<TRecordForm> window;
    return window;
}

} // namespace

TRecordForm* showRecordWindow(QObject& owner, const std::filesystem::path& catalogueFile,
                              TRecordForm::WeldSource mainWindowWeld, const QString& file)
{
    QPointer<TRecordForm>& window = openRecordWindow();
    // A window closed a moment ago is on its way out: a new one is made.
    if (window && !window->isVisible())
        window = nullptr;
    if (!window) {
        // A window of its own, not a child of the main window: closing the
        // main window leaves it open with its unsaved work, and the program
        // ends once both are closed.
        window = new TRecordForm(catalogueFile, std::move(mainWindowWeld));
        QObject::connect(&owner, &QObject::destroyed, window, &QObject::deleteLater);
        // Beside the window it was opened from, which stays in sight.
        if (auto* other = qobject_cast<QWidget*>(&owner); other && other->isVisible() && other->screen())
            window->move(besidePosition(other->frameGeometry(), window->frameGeometry().size(),
                                        other->screen()->availableGeometry()));
    }
    if (!file.isEmpty() && window->maybeSave())
        window->openFile(file);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool closeRecordWindow()
{
    QPointer<TRecordForm>& window = openRecordWindow();
    if (!window || !window->isVisible())
        return true;
    // Its save question stands over the window it asks about.
    if (window->isModified()) {
        window->raise();
        window->activateWindow();
    }
    return window->close();
}

QPoint besidePosition(const QRect& other, const QSize& size, const QRect& available)
{
    constexpr int kGap = 8;
    const int w = std::min(size.width(), available.width());
    const int h = std::min(size.height(), available.height());
    const int y = std::clamp(other.top(), available.top(), available.bottom() + 1 - h);
    const int roomRight = available.right() - other.right() - kGap;
    const int roomLeft = other.left() - available.left() - kGap;
    if (roomRight >= w)
        return {other.right() + 1 + kGap, y};
    if (roomLeft >= w)
        return {other.left() - kGap - w, y};
    // No room on either side: against the screen's edge on the side with
    // more room, so that as much of the other window as can be stays seen.
    return {roomRight >= roomLeft ? available.right() + 1 - w : available.left(), y};
}

void offerRecordRecovery(QWidget& parent, const std::function<TRecordForm*()>& showWindow)
{
    for (const QString& copy : recoveryCopiesOfEarlierRuns(TRecordForm::recoveryFile())) {
        const RecoveryAnswer answer = askAboutRecovery(&parent, readRecoveryNote(copy));
        if (answer == RecoveryAnswer::Later)
            return;
        if (answer == RecoveryAnswer::Discard) {
            removeRecoveryCopy(copy);
            continue;
        }
        TRecordForm* window = showWindow();
        QString error;
        if (!window->restoreRecovery(&error, copy)) {
            QMessageBox::warning(window, kRecordWindowTitle,
                                 QStringLiteral("Die Sicherung kann nicht gelesen werden.\n\n%1").arg(error));
            removeRecoveryCopy(copy);
        }
        return;
    }
}

} // namespace veltrano
