#pragma once
// The electronic signature of an archive PDF: a PAdES baseline B-B
// signature (CMS detached, SHA-256, the signer's certificate and the
// signing-certificate-v2 attribute signed along, no signing-time attribute:
// the time stands in the signature dictionary's /M) over the whole file but
// the signature itself, in the signature field "Unterschrift" of the last
// page.  The field's appearance is a thin frame drawn without a font; the
// signer's name and time are printed on the page itself, which the
// signature covers.
//
// Checking a signature judges its integrity (the bytes it covers are those
// signed, by the key of the certificate it carries) and whether it covers
// the whole file, never the trust in the certificate.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::archive {

// A PKCS#12 file larger than this is no signer's certificate.
inline constexpr std::uintmax_t kMaxCertificateBytes = 1024 * 1024;

// A signer's key and certificate, read from a PKCS#12 file (.p12, .pfx).
class Signer {
public:
    // Throws ArchiveError (German) when the file cannot be read or the
    // password does not open it.
    static Signer fromPkcs12(std::string_view p12, const std::string& password);

    Signer(Signer&&) noexcept;
    Signer& operator=(Signer&&) noexcept;
    ~Signer();

    // The certificate's common name (else its whole subject), UTF-8.
    const std::string& name() const;

    struct Keys;
    const Keys& keys() const { return *m_keys; }

private:
    explicit Signer(std::unique_ptr<Keys> keys);
    std::unique_ptr<Keys> m_keys;
};

// The signature field on the page, in PDF points from the page's
// bottom-left corner.
struct SignatureField {
    int pageIndex = -1; // -1: the last page
    double left = 0, bottom = 0, right = 0, top = 0;
};

// Signs an archive PDF (as completeArchivePdf makes it) at `when`.  Throws
// ArchiveError.
std::string signPdf(std::string_view pdf, const Signer& signer, const SignatureField& field, std::time_t when);

// One signature found in a PDF.
struct SignatureCheck {
    bool intact = false; // the covered bytes are those signed, by the certificate's key
    bool coversWholeFile = false;
    std::string signer;      // the certificate's common name
    std::string signingTime; // the signature dictionary's /M, as "13.12.2026 14:33 UTC"
    std::string problem;     // why it is not intact, in German
};

// Every signature of the file, found in its bytes (a damaged file too).
std::vector<SignatureCheck> checkSignatures(std::string_view pdf);

} // namespace veltrano::archive
