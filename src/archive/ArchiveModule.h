#pragma once
// The seam between the archive PDF's calls (ArchivePdf.h, PdfSignature.h,
// in every program of this tree) and the module that does the work with
// qpdf and OpenSSL (veltrano-archive.so).  The module is loaded the first
// time a PDF is completed, read, signed or checked, so that starting the
// program or the command-line tool loads neither library.  Both sides are
// built from this tree by the same compiler and pass standard C++ types;
// the table's version and size keep a module of another build out.

#include "archive/ArchivePdf.h"
#include "archive/PdfSignature.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::archive {

// A signer's key and certificate, made and freed by the module.
struct SignerKeys;

struct ModuleFunctions {
    int version;
    std::size_t size; // sizeof(ModuleFunctions) as the module was built
    std::string (*completeArchivePdf)(std::string_view pdf, const ArchiveFacts& facts, const AttachedRecord& record);
    ArchiveReading (*readArchivePdf)(std::string_view pdf);
    SignerKeys* (*openSigner)(std::string_view p12, const std::string& password);
    void (*closeSigner)(SignerKeys* keys);
    const std::string& (*signerName)(const SignerKeys& keys);
    std::string (*signPdf)(std::string_view pdf, const SignerKeys& keys, const SignatureField& field, std::time_t when);
    std::vector<SignatureCheck> (*checkSignatures)(std::string_view pdf);
};

inline constexpr int kModuleVersion = 1;

// The module's own side, defined only in veltrano-archive.so.
namespace module {
std::string completeArchivePdf(std::string_view pdf, const ArchiveFacts& facts, const AttachedRecord& record);
ArchiveReading readArchivePdf(std::string_view pdf);
SignerKeys* openSigner(std::string_view p12, const std::string& password);
void closeSigner(SignerKeys* keys);
const std::string& signerName(const SignerKeys& keys);
std::string signPdf(std::string_view pdf, const SignerKeys& keys, const SignatureField& field, std::time_t when);
std::vector<SignatureCheck> checkSignatures(std::string_view pdf);
} // namespace module

} // namespace veltrano::archive

// The one symbol the module exports.
extern "C" const veltrano::archive::ModuleFunctions* veltrano_archive_module_functions();
inline constexpr const char* kArchiveModuleEntry = "veltrano_archive_module_functions";
