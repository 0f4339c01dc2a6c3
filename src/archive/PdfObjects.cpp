/*
 * Implements the qpdf helpers shared by completing, reading and signing. openPdf parses a PDF held
 * in memory, writePdf serialises the whole file back to memory, attachedRecordEntry locates the
 * record attachment, and boundedStreamData decodes a stream through a size-limited pipeline.
 */
#include "archive/PdfObjects.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace veltrano::archive {

namespace {

// Collects a stream's data and stops at the bound: a small compressed
// stream can unpack to far more than any record.
class BoundedBuffer : public Pipeline {
public:
    BoundedBuffer()
        : Pipeline("bounded buffer", nullptr)
    {
    }

    void write(unsigned char const* data, size_t len) override
    {
        // len is compared against the room left rather than adding size and len, so the sum cannot
        // overflow; m_data never grows past kMaxStreamBytes.
        if (len > kMaxStreamBytes - m_data.size())
            throw ArchiveError("Ein Datenstrom im PDF ist größer als 256 MiB.");
        m_data.append(reinterpret_cast<const char*>(data), len);
    }
    void finish() override {}

    std::string take() { return std::move(m_data); }

private:
    std::string m_data;
};

} // namespace

void openPdf(QPDF& q, std::string_view pdf)
{
    // These settings must come before processMemoryFile. Without recovery, a damaged
    // cross-reference table makes parsing fail instead of being rebuilt.
    q.setSuppressWarnings(true);
    q.setAttemptRecovery(false);
    if (!looksLikePdf(pdf))
        throw ArchiveError("Die Datei ist kein PDF.");
    guardedQpdf([&] { q.processMemoryFile("PDF", pdf.data(), pdf.size()); });
}

std::string writePdf(QPDF& q)
{
    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.setMinimumPDFVersion("1.7");
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setNewlineBeforeEndstream(true);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

QPDFObjectHandle attachedRecordEntry(QPDFObjectHandle root)
{
    QPDFObjectHandle files = root.getKey("/AF");
    if (!files.isArray())
        return QPDFObjectHandle::newNull();
    // The first /Source entry whose embedded stream has the record MIME type is returned; other
    // associated files are skipped.
    for (QPDFObjectHandle entry : files.aitems()) {
        if (!entry.isDictionary() || !entry.getKey("/AFRelationship").isNameAndEquals("/Source"))
            continue;
        QPDFObjectHandle stream = QPDFFileSpecObjectHelper(entry).getEmbeddedFileStream();
        if (stream.isStream() && QPDFEFStreamObjectHelper(stream).getSubtype() == kRecordMimeType)
            return entry;
    }
    return QPDFObjectHandle::newNull();
}

std::string boundedStreamData(QPDFObjectHandle stream)
{
    BoundedBuffer buffer;
    // qpdf_dl_all decodes every filter. pipeStreamData returns false when a filter cannot be
    // decoded.
    if (!stream.pipeStreamData(&buffer, 0, qpdf_dl_all))
        throw ArchiveError("Ein Datenstrom im PDF kann nicht entpackt werden.");
    return buffer.take();
}

} // namespace veltrano::archive
