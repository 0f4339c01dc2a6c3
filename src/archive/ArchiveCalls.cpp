// The archive PDF's calls as the program, the tool and the tests make them:
// each one loads the archive module on first use and hands the work to it.
#include "archive/ArchiveModule.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace veltrano::archive {

namespace {

constexpr const char* kModuleFile = VELTRANO_ARCHIVE_MODULE_FILE;

// Beside the running program (the build tree), else where the package puts
// it, in the library folder as seen from the program's folder; so an
// unpacked or relocated installation finds its own module, never another's.
std::vector<std::string> modulePlaces()
{
    std::vector<std::string> places;
    char program[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", program, sizeof program);
    if (size <= 0 || static_cast<std::size_t>(size) >= sizeof program)
        return places;
    const std::string path(program, static_cast<std::size_t>(size));
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    places.push_back(folder + kModuleFile);
    places.push_back(folder + VELTRANO_ARCHIVE_MODULE_FROM_PROGRAM + "/" + kModuleFile);
    return places;
}

[[noreturn]] void moduleMissing(const std::string& why)
{
    throw ArchiveError("Das Archiv-PDF kann nicht bearbeitet werden: der Programmteil " + std::string(kModuleFile) +
                       " fehlt oder lässt sich nicht laden (" + why + ").");
}

const ModuleFunctions& loadModule()
{
    std::string why = "nicht gefunden";
    for (const std::string& place : modulePlaces()) {
        struct stat status {};
        if (::stat(place.c_str(), &status) != 0)
            continue;
        // Loaded once and kept for the rest of the run.
        void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = ::dlerror();
            why = error ? error : place;
            break;
        }
        using Entry = const ModuleFunctions* (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kArchiveModuleEntry));
        const ModuleFunctions* functions = entry ? entry() : nullptr;
        if (!functions || std::strcmp(functions->programVersion, VELTRANO_VERSION) != 0 ||
            functions->layout != kLayout) {
            why = place + " gehört zu einer anderen Fassung des Programms";
            break;
        }
        return *functions;
    }
    moduleMissing(why);
}

// Loaded on the first call; a failed load is tried again on the next one.
const ModuleFunctions& archiveModule()
{
    static const ModuleFunctions& functions = loadModule();
    return functions;
}

} // namespace

std::string completeArchivePdf(std::string_view pdf, const ArchiveFacts& facts, const AttachedRecord& record)
{
    return archiveModule().completeArchivePdf(pdf, facts, record);
}

ArchiveReading readArchivePdf(std::string_view pdf)
{
    return archiveModule().readArchivePdf(pdf);
}

struct Signer::Keys {
    const ModuleFunctions* module = nullptr;
    SignerKeys* keys = nullptr;

    Keys(const ModuleFunctions& m, SignerKeys* k)
        : module(&m)
        , keys(k)
    {
    }
    Keys(const Keys&) = delete;
    Keys& operator=(const Keys&) = delete;
    ~Keys() { module->closeSigner(keys); }
};

Signer::Signer(std::unique_ptr<Keys> keys)
    : m_keys(std::move(keys))
{
}
Signer::Signer(Signer&&) noexcept = default;
Signer& Signer::operator=(Signer&&) noexcept = default;
Signer::~Signer() = default;

Signer Signer::fromPkcs12(std::string_view p12, const std::string& password)
{
    const ModuleFunctions& module = archiveModule();
    return Signer(std::make_unique<Keys>(module, module.openSigner(p12, password)));
}

const std::string& Signer::name() const
{
    return m_keys->module->signerName(*m_keys->keys);
}

std::string signPdf(std::string_view pdf, const Signer& signer, const SignatureField& field, std::time_t when)
{
    return archiveModule().signPdf(pdf, *signer.keys().keys, field, when);
}

std::vector<SignatureCheck> checkSignatures(std::string_view pdf)
{
    return archiveModule().checkSignatures(pdf);
}

} // namespace veltrano::archive
