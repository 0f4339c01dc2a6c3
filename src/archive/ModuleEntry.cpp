/*
 * Exports the module's function table. The loader looks up this C-linkage symbol, compares the
 * version and layout fields, and then calls through the pointers.
 */
#include "archive/ArchiveModule.h"

extern "C" __attribute__((visibility("default"))) const veltrano::archive::ModuleFunctions*
veltrano_archive_module_functions()
{
    using namespace veltrano::archive;
    static const ModuleFunctions functions{
        VELTRANO_VERSION,           kLayout,
        module::completeArchivePdf, module::readArchivePdf,
        module::openSigner,         module::closeSigner,
        module::signerName,         module::signPdf,
        module::checkSignatures,
    };
    return &functions;
}
