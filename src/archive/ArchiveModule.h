#pragma once
// The seam between the archive PDF's calls (ArchivePdf.h, PdfSignature.h,
// in every program of this tree) and the module that does the work with
// qpdf and OpenSSL (veltrano-archive.so).  The module is loaded the first
// time a PDF is completed, read, signed or checked, so that starting the
// program or the command-line tool loads neither library.  Both sides are
// built from this tree by the same compiler and pass standard C++ types;
// the program version and the layout of the table and of what passes keep
// a module of another build out (a package updated under a running program).

#include "archive/ArchivePdf.h"
#include "archive/PdfSignature.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::archive {

// A signer's key and certificate, made and freed by the module.
struct SignerKeys;

struct ModuleFunctions {
    // First, and never moved: which build the module is of.
    const char* programVersion; // the program version it was built with
    std::uint64_t layout;       // kLayout as it was built
    std::string (*completeArchivePdf)(std::string_view pdf, const ArchiveFacts& facts, const AttachedRecord& record);
    ArchiveReading (*readArchivePdf)(std::string_view pdf);
    SignerKeys* (*openSigner)(std::string_view p12, const std::string& password);
    void (*closeSigner)(SignerKeys* keys);
    const std::string& (*signerName)(const SignerKeys& keys);
    std::string (*signPdf)(std::string_view pdf, const SignerKeys& keys, const SignatureField& field, std::time_t when);
    std::vector<SignatureCheck> (*checkSignatures)(std::string_view pdf);
};

// The sizes of what passes between the two sides, folded into one number: a
// module built from other declarations has another.
inline constexpr std::uint64_t kLayout =
    std::uint64_t(sizeof(ModuleFunctions)) ^ (std::uint64_t(sizeof(ArchiveFacts)) << 8) ^
    (std::uint64_t(sizeof(AttachedRecord)) << 16) ^ (std::uint64_t(sizeof(ArchiveReading)) << 24) ^
    (std::uint64_t(sizeof(SignatureField)) << 32) ^ (std::uint64_t(sizeof(SignatureCheck)) << 40);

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
