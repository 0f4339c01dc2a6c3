/*
 * Signs an archive PDF and checks its signatures, working on both qpdf objects and raw bytes.
 * openSigner loads key, certificate and chain from PKCS#12 into a SignerKeys that the caller owns
 * until closeSigner. signPdf adds a signature field with a placeholder /ByteRange and a
 * zero-filled /Contents, then writes the file. It patches the real byte range into the text and
 * writes a hex-encoded detached CMS, computed over every byte except the /Contents string, into
 * the reserved room. checkSignatures finds every /ByteRange in the raw bytes; for each it rebuilds
 * the covered bytes, parses the CMS and verifies it.
 */
#include "archive/ArchiveModule.h"

#include "archive/PdfObjects.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdio>

namespace veltrano::archive {

// ---------------------------------------------------------------------------
// The signer

struct SignerKeys {
    // Filled by PKCS12_parse in openSigner and freed together by the destructor, so a partly
    // filled object can be deleted on any failure path.
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509) * chain = nullptr;
    std::string name;

    ~SignerKeys()
    {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(chain, X509_free);
    }
};

namespace {

// Frees its pointer with Free when it goes out of scope and cannot be copied, so early returns and
// throws from fail() leave no OpenSSL object behind.
template <typename T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    Owned() = default;
    explicit Owned(T* q)
        : p(q)
    {
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { Free(p); }
    T* get() const { return p; }
};

void freeBio(BIO* b)
{
    BIO_free(b);
}
void freeCms(CMS_ContentInfo* c)
{
    CMS_ContentInfo_free(c);
}
void freeCerts(STACK_OF(X509) * s)
{
    sk_X509_pop_free(s, X509_free);
}
void freeMdCtx(EVP_MD_CTX* c)
{
    EVP_MD_CTX_free(c);
}
using Bio = Owned<BIO, freeBio>;
using Cms = Owned<CMS_ContentInfo, freeCms>;
using Certs = Owned<STACK_OF(X509), freeCerts>;
using MdCtx = Owned<EVP_MD_CTX, freeMdCtx>;

// Clears OpenSSL's error queue before throwing, so a stale error does not show up in a later,
// unrelated OpenSSL call.
[[noreturn]] void fail(const std::string& message)
{
    ERR_clear_error();
    throw ArchiveError(message);
}

// Prefers the subject's first commonName entry, converted to UTF-8. Without one, or when
// conversion fails, it falls back to the whole subject in RFC 2253 form with non-ASCII bytes left
// unescaped.
std::string commonName(X509* certificate)
{
    X509_NAME* subject = X509_get_subject_name(certificate);
    const int at = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (at >= 0) {
        unsigned char* utf8 = nullptr;
        const int size = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at)));
        if (size >= 0) {
            std::string name(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(size));
            OPENSSL_free(utf8);
            return name;
        }
    }
    Bio out(BIO_new(BIO_s_mem()));
    X509_NAME_print_ex(out.get(), subject, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* text = nullptr;
    const long size = BIO_get_mem_data(out.get(), &text);
    return std::string(text, static_cast<std::size_t>(size));
}

} // namespace

void module::closeSigner(SignerKeys* keys)
{
    delete keys;
}

const std::string& module::signerName(const SignerKeys& keys)
{
    return keys.name;
}

SignerKeys* module::openSigner(std::string_view p12, const std::string& password)
{
    // The memory BIO reads straight from p12, which therefore has to stay valid while the bundle
    // is parsed.
    Bio in(BIO_new_mem_buf(p12.data(), static_cast<int>(p12.size())));
    PKCS12* bundle = d2i_PKCS12_bio(in.get(), nullptr);
    if (!bundle)
        fail("Die Zertifikatsdatei ist keine PKCS#12-Datei (.p12, .pfx).");
    // Held in a unique_ptr, so each fail() below deletes the partly filled keys. release() hands
    // ownership to the caller only on success, and the caller frees it with closeSigner.
    auto keys = std::make_unique<SignerKeys>();
    const int opened = PKCS12_parse(bundle, password.c_str(), &keys->key, &keys->certificate, &keys->chain);
    // Freed before the result is checked, because key, certificate and chain are separate objects
    // once PKCS12_parse has filled them.
    PKCS12_free(bundle);
    if (!opened)
        fail("Die Zertifikatsdatei lässt sich mit diesem Kennwort nicht öffnen.");
    if (!keys->key || !keys->certificate)
        fail("Die Zertifikatsdatei enthält keinen Schlüssel mit Zertifikat.");
    // Rejects a bundle whose certificate does not match its private key; signatures made with such
    // a pair could not be tied to the certificate.
    if (X509_check_private_key(keys->certificate, keys->key) != 1)
        fail("Schlüssel und Zertifikat der Zertifikatsdatei gehören nicht zusammen.");
    keys->name = commonName(keys->certificate);
    // Drops any errors left queued by calls that succeeded.
    ERR_clear_error();
    return keys.release();
}

// ---------------------------------------------------------------------------
// Signing

namespace {

// Room for the CMS in /Contents: the signature, the certificates and the
// signed attributes of a usual chain fit many times over.
constexpr std::size_t kSignatureBytes = 32768;
// Each placeholder slot gets ten nines, so the written array "[0 9999999999 9999999999
// 9999999999]" is 37 characters wide; real offsets of up to ten digits fit when they are patched
// in later.
constexpr long long kPlaceholder = 9999999999LL;

// Reals for rectangles and boxes, written with two decimals.
QPDFObjectHandle number(double v)
{
    return QPDFObjectHandle::newReal(v, 2);
}

// The DER of the signed attributes as the signature covers them: a SET OF,
// its members in the order of their encodings.
std::string signedAttributesDer(CMS_SignerInfo* si)
{
    // Each attribute is encoded on its own and the encodings are sorted as unsigned byte strings,
    // as DER requires for a SET OF. They are then joined under tag 0x31 with a DER length.
    std::vector<std::string> members;
    for (int i = 0; i < CMS_signed_get_attr_count(si); ++i) {
        unsigned char* der = nullptr;
        const int size = i2d_X509_ATTRIBUTE(CMS_signed_get_attr(si, i), &der);
        if (size <= 0)
            fail("Die Unterschrift kann nicht gebildet werden.");
        members.emplace_back(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
        OPENSSL_free(der);
    }
    std::sort(members.begin(), members.end(), [](const std::string& a, const std::string& b) {
        const auto less = [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); };
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
    });
    std::string content;
    for (const std::string& m : members)
        content += m;
    std::string out(1, '\x31');
    const std::size_t n = content.size();
    // Short form for lengths under 128. Otherwise the length is written as 0x80 plus the count of
    // big-endian length bytes, followed by those bytes; 300 bytes of content give 0x82 0x01 0x2C.
    if (n < 0x80) {
        out += static_cast<char>(n);
    } else {
        std::string length;
        for (std::size_t rest = n; rest; rest >>= 8)
            length.insert(length.begin(), static_cast<char>(rest & 0xFF));
        out += static_cast<char>(0x80 | length.size());
        out += length;
    }
    return out + content;
}

// CMS, detached, SHA-256, over data: the signer's certificate (and its
// chain) included, the signing-certificate-v2 attribute signed along, and no
// signing-time attribute (PAdES keeps the time in /M).
std::string cmsSignature(const SignerKeys& keys, const std::string& data)
{
    // CMS_PARTIAL leaves the structure open, so a signer and the signing-certificate-v2 attribute
    // can be added before CMS_final computes the signature. CMS_NOSMIMECAP keeps the S/MIME
    // capabilities attribute out.
    constexpr unsigned flags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    // Created with the chain only; the signer's own certificate is added by CMS_add1_signer below.
    Cms cms(CMS_sign(nullptr, nullptr, keys.chain, nullptr, flags));
    if (!cms.get())
        fail("Die Unterschrift kann nicht gebildet werden.");
    CMS_SignerInfo* si = CMS_add1_signer(cms.get(), keys.certificate, keys.key, EVP_sha256(), flags);
    if (!si)
        fail("Die Unterschrift kann nicht gebildet werden: der Schlüssel lässt sich nicht verwenden.");
    // This attribute binds the SHA-256 hash of the signer certificate to the signature. Its DER is
    // added as a SEQUENCE-typed signed attribute, and both temporary copies are freed whatever the
    // outcome.
    ESS_SIGNING_CERT_V2* essCert = OSSL_ESS_signing_cert_v2_new_init(EVP_sha256(), keys.certificate, nullptr, 0);
    unsigned char* essDer = nullptr;
    const int essSize = essCert ? i2d_ESS_SIGNING_CERT_V2(essCert, &essDer) : -1;
    ESS_SIGNING_CERT_V2_free(essCert);
    const bool essAdded = essSize > 0 && CMS_signed_add1_attr_by_NID(si, NID_id_smime_aa_signingCertificateV2,
                                                                     V_ASN1_SEQUENCE, essDer, essSize) == 1;
    OPENSSL_free(essDer);
    if (!essAdded)
        fail("Die Unterschrift kann nicht gebildet werden.");
    // CMS_final hashes data into the message-digest attribute and signs the attribute set, still
    // with the signing time included.
    Bio content(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
    if (CMS_final(cms.get(), content.get(), nullptr, CMS_DETACHED | CMS_BINARY) != 1)
        fail("Die Unterschrift kann nicht gebildet werden.");

    // OpenSSL always adds the signing time: taken out, and the attributes
    // signed again.
    if (const int at = CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, -1); at >= 0) {
        // After the deletion, the stored signature covers an attribute set that no longer exists.
        // The remaining attributes are therefore re-encoded and signed again with the same key and
        // SHA-256.
        X509_ATTRIBUTE_free(CMS_signed_delete_attr(si, at));
        const std::string attributes = signedAttributesDer(si);
        MdCtx md(EVP_MD_CTX_new());
        // The first EVP_DigestSign call, with a null buffer, only reports the maximum size. The
        // second writes the signature and sets size to its actual length.
        std::size_t size = 0;
        if (!md.get() || EVP_DigestSignInit(md.get(), nullptr, EVP_sha256(), nullptr, keys.key) != 1 ||
            EVP_DigestSign(md.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(attributes.data()),
                           attributes.size()) != 1)
            fail("Die Unterschrift kann nicht gebildet werden.");
        std::string signature(size, '\0');
        if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(attributes.data()), attributes.size()) != 1 ||
            ASN1_STRING_set(CMS_SignerInfo_get0_signature(si), signature.data(), static_cast<int>(size)) != 1)
            fail("Die Unterschrift kann nicht gebildet werden.");
    }
    // The finished ContentInfo as DER, which signPdf hex-encodes into /Contents.
    unsigned char* der = nullptr;
    const int size = i2d_CMS_ContentInfo(cms.get(), &der);
    if (size <= 0)
        fail("Die Unterschrift kann nicht gebildet werden.");
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return out;
}

// Upper-case hex, two digits per byte, so byte 0x3A gives "3A". This is the form signPdf writes
// into the /Contents hex string.
std::string hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

// The annotation of the field "Unterschrift" with its signature dictionary
// (placeholders for the byte range and the signature).
void addSignatureField(QPDF& q, const SignerKeys& signer, const SignatureField& field, std::time_t when)
{
    // A negative pageIndex means the last page. An index past the last page makes at() throw
    // std::out_of_range, which guardedQpdf in signPdf turns into ArchiveError.
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(q).getAllPages();
    if (pages.empty())
        fail("Das PDF hat keine Seite, die sich unterschreiben ließe.");
    const std::size_t index = field.pageIndex < 0 ? pages.size() - 1 : static_cast<std::size_t>(field.pageIndex);
    QPDFObjectHandle page = pages.at(index).getObjectHandle();

    QPDFObjectHandle signature = QPDFObjectHandle::newDictionary();
    signature.replaceKey("/Type", QPDFObjectHandle::newName("/Sig"));
    signature.replaceKey("/Filter", QPDFObjectHandle::newName("/Adobe.PPKLite"));
    signature.replaceKey("/SubFilter", QPDFObjectHandle::newName("/ETSI.CAdES.detached"));
    signature.replaceKey("/ByteRange",
                         QPDFObjectHandle::newArray(
                             {QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(kPlaceholder),
                              QPDFObjectHandle::newInteger(kPlaceholder), QPDFObjectHandle::newInteger(kPlaceholder)}));
    // 32768 zero bytes reserve the room; written as a hex string they take 65536 digits, which
    // signPdf checks before overwriting them.
    signature.replaceKey("/Contents", QPDFObjectHandle::newString(std::string(kSignatureBytes, '\0')));
    signature.replaceKey("/M", QPDFObjectHandle::newString(pdfDate(when)));
    signature.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(signer.name));

    // The appearance: a thin frame, no text and so no font.
    const double w = field.right - field.left;
    const double h = field.top - field.bottom;
    char frame[128];
    // The rectangle is inset by half the line width so the stroke stays inside /BBox. For w=200
    // and h=50 it runs from 0.25 to 199.75 and to 49.75, and its 0.5-wide stroke spans exactly 0
    // to 200 and 0 to 50.
    std::snprintf(frame, sizeof frame, "q 0 0 0 RG 0.5 w 0.25 0.25 %.2f %.2f re S Q\n", w - 0.5, h - 0.5);
    QPDFObjectHandle appearance = QPDFObjectHandle::newStream(&q, frame);
    appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::newArray({number(0), number(0), number(w), number(h)}));
    appearance.getDict().replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey("/N", appearance);

    QPDFObjectHandle widget = QPDFObjectHandle::newDictionary();
    widget.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    widget.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
    widget.replaceKey("/FT", QPDFObjectHandle::newName("/Sig"));
    widget.replaceKey("/T", QPDFObjectHandle::newUnicodeString("Unterschrift"));
    // The signature dictionary is made indirect and referenced by /V. signPdf later finds its
    // /ByteRange and /Contents by text search in the written file.
    widget.replaceKey("/V", q.makeIndirectObject(signature));
    widget.replaceKey("/F", QPDFObjectHandle::newInteger(4 | 128)); // printed, locked
    widget.replaceKey("/Rect", QPDFObjectHandle::newArray(
                                   {number(field.left), number(field.bottom), number(field.right), number(field.top)}));
    widget.replaceKey("/P", page);
    widget.replaceKey("/AP", states);
    // Made indirect so that the page's /Annots and the form's /Fields share one widget object.
    widget = q.makeIndirectObject(widget);

    QPDFObjectHandle annotations = page.getKey("/Annots");
    if (annotations.isArray())
        annotations.appendItem(widget);
    else
        page.replaceKey("/Annots", QPDFObjectHandle::newArray({widget}));
    // This new /AcroForm replaces any existing one and lists only this widget.
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({widget}));
    form.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3)); // signed, append only
    q.getRoot().replaceKey("/AcroForm", form);
}

} // namespace

// The order of steps matters. The file is first written with placeholders, which are then located
// in the output text. The byte range is patched in place without changing the file length. Finally
// every byte outside the /Contents hex string is signed, and the hex signature is written into
// that string. Offsets found before the CMS is inserted stay valid because both patches keep the
// file length unchanged.
std::string module::signPdf(std::string_view pdf, const SignerKeys& signer, const SignatureField& field,
                            std::time_t when)
{
    QPDF q;
    openPdf(q, pdf);
    std::string out = guardedQpdf([&] {
        addSignatureField(q, signer, field, when);
        return writePdf(q);
    });

    // The placeholders as written: the byte range's brackets and the
    // signature's hex string right after it in the same dictionary.
    const std::size_t key = out.find("/ByteRange");
    // The text search needs a unique match: when the file has no /ByteRange, or a second one
    // anywhere, signing stops.
    if (key == std::string::npos || out.find("/ByteRange", key + 1) != std::string::npos)
        fail("Die Unterschrift kann nicht eingesetzt werden.");
    const std::size_t open = out.find('[', key);
    const std::size_t close = out.find(']', open);
    const std::size_t contents = out.find("/Contents", close);
    const std::size_t from = out.find('<', contents);
    const std::size_t to = out.find('>', from);
    // The hex string must hold exactly 65536 digits between < and >. A literal-string form or any
    // other length means the layout is not the one this code patches.
    if (open == std::string::npos || close == std::string::npos || contents == std::string::npos ||
        from == std::string::npos || to == std::string::npos || to - from - 1 != 2 * kSignatureBytes)
        fail("Die Unterschrift kann nicht eingesetzt werden.");

    const std::size_t afterContents = to + 1;
    // Example: with < at offset 1000, > lies at 66537, so afterContents is 66538 and the range
    // reads [0 1000 66538 N], where N is the number of bytes after >. The closing bracket is added
    // below.
    const std::string range = "[0 " + std::to_string(from) + " " + std::to_string(afterContents) + " " +
                              std::to_string(out.size() - afterContents);
    if (range.size() + 1 > close - open + 1)
        fail("Die Unterschrift kann nicht eingesetzt werden.");
    // The new range is padded with spaces to the placeholder's width, so every later offset,
    // including the ones just computed, stays where it was.
    out.replace(open, close - open + 1, range + std::string(close - open - range.size(), ' ') + "]");

    // The signed bytes are everything except the hex string and its angle brackets, matching the
    // range just written.
    const std::string signedBytes = out.substr(0, from) + out.substr(afterContents);
    const std::string cms = hex(cmsSignature(signer, signedBytes));
    if (cms.size() > 2 * kSignatureBytes)
        fail("Die Unterschrift ist zu groß für ihren Platz im PDF.");
    // Only the leading digits are overwritten. The unused rest stays as zeros, which checkOne
    // expects after the DER.
    out.replace(from + 1, cms.size(), cms);
    return out;
}

// ---------------------------------------------------------------------------
// Checking

namespace {

// Skips PDF whitespace, then reads at most 15 decimal digits, so the value stays far below the
// 64-bit limit. Returns false when no digit follows.
bool readNumber(std::string_view s, std::size_t& at, unsigned long long& value)
{
    while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t'))
        ++at;
    const std::size_t start = at;
    value = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && at - start < 15)
        value = value * 10 + static_cast<unsigned>(s[at++] - '0');
    return at > start;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "D:20261213143300Z" as "13.12.2026 14:33 UTC"; the text as it is otherwise.
std::string timeText(const std::string& date)
{
    // Needs at least 12 digits after D: for the slices below. Seconds are dropped, and UTC is
    // added only when a Z directly follows them.
    if (date.size() < 14 || date.compare(0, 2, "D:") != 0)
        return date;
    const std::string d = date.substr(2);
    std::string text =
        d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(0, 4) + " " + d.substr(8, 2) + ":" + d.substr(10, 2);
    if (d.size() > 14 && d[14] == 'Z')
        text += " UTC";
    return text;
}

// Checks the signature whose /ByteRange starts at key using only the raw bytes, not qpdf. It reads
// the four numbers, requires the excluded gap to be exactly the hex string, and decodes and
// verifies the CMS over the two covered pieces. Problems are reported as text in the result
// instead of being thrown.
SignatureCheck checkOne(std::string_view pdf, std::size_t key)
{
    SignatureCheck check;
    std::size_t at = pdf.find('[', key);
    unsigned long long r[4] = {};
    // The [ must start within 16 bytes of the key, so a /ByteRange without an array does not pick
    // up a bracket further on.
    bool read = at != std::string_view::npos && at - key < 16;
    if (read)
        ++at;
    for (unsigned long long& n : r)
        read = read && readNumber(pdf, at, n);
    const std::size_t size = pdf.size();
    // The range must start at 0, the gap from r1 to r2 must be nonempty and inside the file, the
    // second piece must end within it, and the gap must begin with < and end with >. Comparing
    // r[3] with size - r[2] avoids overflow in r[2] + r[3].
    if (!read || r[0] != 0 || r[1] >= r[2] || r[2] > size || r[3] > size - r[2] || pdf[r[1]] != '<' ||
        pdf[r[2] - 1] != '>') {
        check.problem = "Der Bereich der Unterschrift ist unlesbar.";
        return check;
    }
    // False when bytes follow the signed range, such as an appended revision; the signature itself
    // may still be intact.
    check.coversWholeFile = r[2] + r[3] == size;

    // The signature and the zeros that fill its room.
    std::string der;
    bool padding = false, badHex = false;
    const std::string_view digits = pdf.substr(r[1] + 1, r[2] - r[1] - 2);
    // Pairs of digits become bytes. A trailing odd digit is ignored, and any non-hex digit makes
    // the whole signature unreadable.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int hi = hexValue(digits[i]), lo = hexValue(digits[i + 1]);
        badHex = badHex || hi < 0 || lo < 0;
        der += static_cast<char>((hi << 4) | lo);
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    // d2i advances p past the DER it parsed, so whatever remains is the room's padding.
    Cms cms(badHex ? nullptr : d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size())));
    if (!cms.get()) {
        check.problem = "Die Unterschrift ist unlesbar.";
        ERR_clear_error();
        return check;
    }
    // Any non-zero byte after the DER marks the signature as not intact, since signPdf leaves only
    // zeros there.
    for (const unsigned char* end = reinterpret_cast<const unsigned char*>(der.data()) + der.size(); p < end; ++p)
        padding = padding || *p != 0;

    STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms.get());
    Certs certificates(CMS_get1_certs(cms.get()));
    // The name comes from the CMS certificate that matches the first signer info. With several
    // matches the last one found is kept; with none, signer stays empty.
    if (infos && sk_CMS_SignerInfo_num(infos) > 0 && certificates.get())
        for (int i = 0; i < sk_X509_num(certificates.get()); ++i)
            if (CMS_SignerInfo_cert_cmp(sk_CMS_SignerInfo_value(infos, 0), sk_X509_value(certificates.get(), i)) == 0)
                check.signer = commonName(sk_X509_value(certificates.get(), i));

    std::string covered(pdf.substr(0, r[1]));
    covered += pdf.substr(r[2], r[3]);
    Bio content(BIO_new_mem_buf(covered.data(), static_cast<int>(covered.size())));
    // With CMS_NO_SIGNER_CERT_VERIFY the certificate chain is not checked against any trust store;
    // only the signature over the covered bytes is verified.
    check.intact = !padding && CMS_verify(cms.get(), nullptr, nullptr, content.get(), nullptr,
                                          CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
    ERR_clear_error();
    // This message also covers non-zero padding after the DER, not only changed covered bytes.
    if (!check.intact)
        check.problem = "Die unterschriebenen Bytes wurden nach dem Unterschreiben verändert.";

    // The claimed time: /M of the same dictionary, after the signature.
    const std::string_view rest = pdf.substr(r[2], std::min<std::size_t>(r[3], 400));
    if (const std::size_t m = rest.find("/M ("); m != std::string_view::npos) {
        const std::size_t end = rest.find(')', m);
        if (end != std::string_view::npos)
            check.signingTime = timeText(std::string(rest.substr(m + 4, end - m - 4)));
    }
    return check;
}

} // namespace

// Each /ByteRange in the raw file gives one entry, in file order, so signatures in later revisions
// are checked too. A file without signatures yields an empty list.
std::vector<SignatureCheck> module::checkSignatures(std::string_view pdf)
{
    std::vector<SignatureCheck> found;
    for (std::size_t key = pdf.find("/ByteRange"); key != std::string_view::npos; key = pdf.find("/ByteRange", key + 1))
        found.push_back(checkOne(pdf, key));
    return found;
}

} // namespace veltrano::archive
