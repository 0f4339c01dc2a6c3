// The record window's "Signieren und als PDF speichern…": the inspector's
// certificate (a PKCS#12 file) is chosen once and remembered in the
// program's settings; its password is asked every time and kept nowhere.

#include "recordwindow/RecordForm.h"

#include "archive/PdfSignature.h"
#include "record/FileText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <optional>

namespace veltrano {

namespace {

// Settings key under which only the certificate's path is stored; the password is never written
// anywhere.
const QString kCertificateKey = QStringLiteral("Pruefprotokoll/Zertifikat");

// An empty string when nothing has been stored yet, which sends signAndSaveAsPdf straight to the
// file dialog.
QString rememberedCertificate()
{
    return QSettings(QStringLiteral("Veltrano"), QStringLiteral("Veltrano")).value(kCertificateKey).toString();
}

// Called only after the certificate has opened with its password, so a file that fails to open is
// never remembered.
void rememberCertificate(const QString& file)
{
    QSettings(QStringLiteral("Veltrano"), QStringLiteral("Veltrano")).setValue(kCertificateKey, file);
}

// The password of the certificate, with a way to choose another
// certificate.  The answer: the password, or nothing when cancelled; *other
// tells that another certificate was asked for.
std::optional<QString> askPassword(QWidget* parent, const QString& certificate, bool* other)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SignPasswordDialog"));
    dialog.setWindowTitle(QStringLiteral("Signieren"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label =
        new QLabel(QStringLiteral("Kennwort des Zertifikats »%1«:").arg(QFileInfo(certificate).fileName()), &dialog);
    auto* password = new QLineEdit(&dialog);
    password->setObjectName(QStringLiteral("PasswordEdit"));
    password->setEchoMode(QLineEdit::Password);
    password->setAccessibleName(QStringLiteral("Kennwort des Zertifikats"));
    label->setBuddy(password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Signieren"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("Signieren"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Abbrechen"));
    // A ResetRole button emits neither accepted nor rejected, so its own lambda handles it;
    // without setAutoDefault(false) it could become the default button and take Enter away from
    // Signieren.
    QPushButton* choose = buttons->addButton(QStringLiteral("Anderes &Zertifikat…"), QDialogButtonBox::ResetRole);
    choose->setAccessibleName(QStringLiteral("Anderes Zertifikat"));
    choose->setAutoDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Choosing another certificate also ends in reject, so the caller gets nullopt with *other
    // true and must test *other before treating nullopt as a cancel.
    QObject::connect(choose, &QPushButton::clicked, &dialog, [&] {
        *other = true;
        dialog.reject();
    });
    layout->addWidget(label);
    layout->addWidget(password);
    layout->addWidget(buttons);
    password->setFocus();
    *other = false;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty password still comes back as a value, which keeps it apart from a cancel.
    return password->text();
}

} // namespace

void TRecordForm::signAndSaveAsPdf()
{
    if (showFirstBadEntry(QStringLiteral("Das PDF wird nicht signiert")))
        return;
    if (!confirmProvisional(QStringLiteral("Trotzdem &signieren")))
        return;
    QString certificate = rememberedCertificate();
    // Each pass asks for the certificate if needed, then its password. Only a successful open or a
    // cancel leaves the loop.
    for (;;) {
        // A remembered path whose file has since gone is treated like no path at all.
        if (certificate.isEmpty() || !QFileInfo(certificate).isFile()) {
            certificate =
                QFileDialog::getOpenFileName(this, QStringLiteral("Zertifikat zum Signieren wählen"), startFolder(),
                                             QStringLiteral("Zertifikate (*.p12 *.pfx);;Alle Dateien (*)"));
            if (certificate.isEmpty())
                return;
        }
        bool other = false;
        const std::optional<QString> password = askPassword(this, certificate, &other);
        // Checked before the password because choosing another certificate also yields nullopt;
        // clearing the path forces the file dialog on the next pass.
        if (other) {
            certificate.clear();
            continue;
        }
        if (!password)
            return;
        std::optional<archive::Signer> signer;
        try {
            // Read with the care of every file the program reads: regular, bounded.
            signer = archive::Signer::fromPkcs12(
                record::readFileText(std::filesystem::path(certificate.toStdU16String()), archive::kMaxCertificateBytes,
                                     record::kCertificateNouns),
                password->toStdString());
        } catch (const std::runtime_error& e) { // record::RecordError, archive::ArchiveError
            QMessageBox::warning(this, kRecordWindowTitle,
                                 QStringLiteral("Mit dem Zertifikat »%1« kann nicht signiert werden.\n\n%2")
                                     .arg(QFileInfo(certificate).fileName(), QString::fromUtf8(e.what())));
            // Repeats with the same certificate, so the file dialog is skipped and only the
            // password is asked again. For example, a wrong password gives this warning and then a
            // new password prompt for the same file.
            continue;
        }
        // Remembered once it opened: the password never is.
        rememberCertificate(QFileInfo(certificate).absoluteFilePath());
        // The signer lives in this scope until writeArchivePdf returns.
        writeArchivePdf(&*signer);
        return;
    }
}

} // namespace veltrano
