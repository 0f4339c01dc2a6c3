/*
 * Builds and reads back the archive PDF inside the loaded module. completeArchivePdf opens the
 * rendered PDF with openPdf, attaches the record bytes as an associated source file, replaces the
 * XMP metadata and the /Info dictionary, and writes the result with writePdf. readArchivePdf walks
 * the same objects the other way: it finds the attachment with attachedRecordEntry and pulls the
 * own properties out of the XMP by plain text search. Writing and reading share kPrefix and the
 * property names, so the tags that xmpPacket writes are exactly the ones ownProperty looks for.
 * Both functions run their qpdf work inside guardedQpdf.
 */
#include "archive/ArchiveModule.h"

#include "archive/PdfObjects.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <openssl/evp.h>

#include <array>
#include <cstdio>

namespace veltrano::archive {

namespace {

// Namespace prefix of the own properties. xmpPacket writes it and ownProperty searches for it
// literally, so a changed prefix makes files written with the old one read as empty.
constexpr const char* kPrefix = "veltrano";

// One-shot hash of bytes with the given algorithm, returned as raw digest bytes and not as hex (16
// bytes for MD5). A failing EVP_Digest becomes ArchiveError.
std::string digest(const EVP_MD* md, std::string_view bytes)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, md, nullptr) != 1)
        throw ArchiveError("Die Prüfsumme kann nicht berechnet werden.");
    return std::string(reinterpret_cast<const char*>(out.data()), size);
}

// Escapes the four characters that would break element text or a double-quoted attribute; an
// apostrophe passes unchanged. Example: a<b&c becomes a&lt;b&amp;c.
std::string xmlText(std::string_view s)
{
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses xmlText and also decodes &apos;. A known entity at position i is replaced by its
// character and i jumps past it. Any other ampersand is kept literally, so "a&lt;b&x" reads as
// "a<b&x".
std::string plainText(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        static constexpr std::pair<std::string_view, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool known = false;
        for (const auto& [entity, c] : entities) {
            if (s.substr(i, entity.size()) == entity) {
                out += c;
                // Minus one because the for loop's ++i then moves past the entity's last
                // character.
                i += entity.size() - 1;
                known = true;
                break;
            }
        }
        if (!known)
            out += '&';
    }
    return out;
}

// The text of the first element <veltrano:name>…</veltrano:name>; empty when there is none.
std::string ownProperty(std::string_view xmp, const std::string& name)
{
    // Only the exact form xmpPacket writes matches. An element with attributes, another prefix or
    // whitespace inside the tag is not found and yields empty text.
    const std::string open = "<" + std::string(kPrefix) + ":" + name + ">";
    const std::string close = "</" + std::string(kPrefix) + ":" + name + ">";
    const std::size_t begin = xmp.find(open);
    if (begin == std::string_view::npos)
        return {};
    const std::size_t from = begin + open.size();
    // The close tag is searched only after the open tag, so a missing close tag yields empty text
    // rather than the rest of the packet.
    const std::size_t end = xmp.find(close, from);
    if (end == std::string_view::npos)
        return {};
    return plainText(xmp.substr(from, end - from));
}

// Name of one own property and its description for the PDF/A extension schema.
struct OwnProperty {
    const char* name;
    const char* description;
};

// Order matters: xmpPacket pairs these entries with its values array by index, so an entry added
// here needs its value at the same position there.
constexpr OwnProperty kOwnProperties[] = {
    {"recordFile", "Name der angehängten Prüfprotokolldatei"},
    {"recordSha256", "SHA-256 der angehängten Prüfprotokolldatei"},
    {"recordVerdict", "Ergebnis des Prüfprotokolls: accepted, rejected oder open"},
    {"catalogueSha256", "SHA-256 des Katalogs, der die Grenzwerte lieferte"},
    {"programVersion", "Version des Programms, das das Protokoll beurteilte"},
};

// Builds the complete XMP packet as text: PDF/A identification, title, creator tool and dates,
// producer, the own properties and the extension schema describing them. The one date from
// facts.created serves as creation, modification and metadata date.
std::string xmpPacket(const ArchiveFacts& facts, const AttachedRecord& record)
{
    const std::string creator = xmlText("Veltrano " + facts.programVersion);
    const std::string date = xmpDate(facts.created);
    std::string x;
    x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
    x += " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
    x += "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
         "   <pdfaid:part>3</pdfaid:part>\n"
         "   <pdfaid:conformance>B</pdfaid:conformance>\n"
         "  </rdf:Description>\n";
    x += "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
         "   <dc:format>application/pdf</dc:format>\n"
         "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
         xmlText(facts.title) +
         "</rdf:li></rdf:Alt></dc:title>\n"
         "  </rdf:Description>\n";
    x += "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
         "   <xmp:CreatorTool>" +
         creator + "</xmp:CreatorTool>\n   <xmp:CreateDate>" + date + "</xmp:CreateDate>\n   <xmp:ModifyDate>" + date +
         "</xmp:ModifyDate>\n   <xmp:MetadataDate>" + date +
         "</xmp:MetadataDate>\n"
         "  </rdf:Description>\n";
    x += "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
         "   <pdf:Producer>" +
         creator +
         "</pdf:Producer>\n"
         "  </rdf:Description>\n";
    // Same order as kOwnProperties. recordFile takes the attached file's name from record, not
    // from facts.
    const std::string values[] = {record.fileName, facts.recordSha256, facts.recordVerdict, facts.catalogueSha256,
                                  facts.programVersion};
    x += "  <rdf:Description rdf:about=\"\" xmlns:" + std::string(kPrefix) + "=\"" + kMetadataNamespace + "\">\n";
    for (std::size_t i = 0; i < std::size(kOwnProperties); ++i) {
        const std::string tag = std::string(kPrefix) + ":" + kOwnProperties[i].name;
        x += "   <" + tag + ">" + xmlText(values[i]) + "</" + tag + ">\n";
    }
    x += "  </rdf:Description>\n";
    // PDF/A admits a namespace of its own only when the file describes it.
    x += "  <rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\""
         " xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\""
         " xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
         "   <pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
         "    <pdfaSchema:schema>Prüfprotokoll der Anwendung Veltrano</pdfaSchema:schema>\n"
         "    <pdfaSchema:namespaceURI>" +
         std::string(kMetadataNamespace) + "</pdfaSchema:namespaceURI>\n    <pdfaSchema:prefix>" + kPrefix +
         "</pdfaSchema:prefix>\n"
         "    <pdfaSchema:property><rdf:Seq>\n";
    // Each own property is declared as external Text, one rdf:li per entry, in the same order as
    // the values written above.
    for (const OwnProperty& p : kOwnProperties)
        x += std::string("     <rdf:li rdf:parseType=\"Resource\"><pdfaProperty:name>") + p.name +
             "</pdfaProperty:name><pdfaProperty:valueType>Text</pdfaProperty:valueType>"
             "<pdfaProperty:category>external</pdfaProperty:category><pdfaProperty:description>" +
             p.description + "</pdfaProperty:description></rdf:li>\n";
    x += "    </rdf:Seq></pdfaSchema:property>\n"
         "   </rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
         "  </rdf:Description>\n";
    x += " </rdf:RDF>\n</x:xmpmeta>\n";
    // Room for a later edit in place, as XMP writers leave it.
    for (int i = 0; i < 20; ++i)
        x += std::string(99, ' ') + "\n";
    // Twenty lines of 99 spaces plus a newline give 2000 bytes of padding before the closing
    // processing instruction; end="w" marks the packet as writable in place.
    x += "<?xpacket end=\"w\"?>";
    return x;
}

} // namespace

// openPdf is called outside guardedQpdf because it guards its own parsing; everything after it
// runs inside guardedQpdf, so qpdf faults surface as ArchiveError. q is local, so pdf outlives it
// as openPdf requires.
std::string module::completeArchivePdf(std::string_view pdf, const ArchiveFacts& facts, const AttachedRecord& record)
{
    QPDF q;
    openPdf(q, pdf);
    return guardedQpdf([&] {
        QPDFObjectHandle root = q.getRoot();

        // The record file, byte for byte, as the document's source.
        QPDFEFStreamObjectHelper stream = QPDFEFStreamObjectHelper::createEFStream(q, record.bytes);
        // attachedRecordEntry later matches on this MIME subtype to recognise the record among the
        // associated files.
        stream.setSubtype(kRecordMimeType);
        QPDFObjectHandle params = QPDFObjectHandle::newDictionary();
        params.replaceKey("/Size", QPDFObjectHandle::newInteger(static_cast<long long>(record.bytes.size())));
        params.replaceKey("/ModDate", QPDFObjectHandle::newString(pdfDate(record.modified)));
        // Embedded-file parameters carry an MD5 of the bytes as a raw byte string. The SHA-256 in
        // the metadata is separate and comes from facts.
        params.replaceKey("/CheckSum", QPDFObjectHandle::newString(digest(EVP_md5(), record.bytes)));
        stream.getObjectHandle().getDict().replaceKey("/Params", params);
        QPDFFileSpecObjectHelper entry = QPDFFileSpecObjectHelper::createFileSpec(q, record.fileName, stream);
        entry.setDescription("Prüfprotokoll (Datei der Anwendung)");
        entry.getObjectHandle().replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Source"));
        // Registers the file under its name in the embedded files tree, replacing an existing
        // entry of the same name.
        QPDFEmbeddedFileDocumentHelper(q).replaceEmbeddedFile(record.fileName, entry);
        // /AF becomes a one-element array, so any associated files listed there before are no
        // longer listed.
        root.replaceKey("/AF", QPDFObjectHandle::newArray({entry.getObjectHandle()}));

        // The metadata, and the document information saying the same.
        QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&q, xmpPacket(facts, record));
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        // Replaces any existing metadata stream of the catalogue with the new packet.
        root.replaceKey("/Metadata", metadata);
        const std::string creator = "Veltrano " + facts.programVersion;
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(facts.title));
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(creator));
        info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(creator));
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(pdfDate(facts.created)));
        info.replaceKey("/ModDate", QPDFObjectHandle::newString(pdfDate(facts.created)));
        // The /Info dictionary repeats title, creator and dates from the XMP so that the two
        // agree. It is made indirect and replaces the trailer's previous entry.
        q.getTrailer().replaceKey("/Info", q.makeIndirectObject(info));

        // writePdf writes PDF 1.7 without object streams, so the result keeps the layout PDF/A
        // asks for.
        return writePdf(q);
    });
}

ArchiveReading module::readArchivePdf(std::string_view pdf)
{
    QPDF q;
    openPdf(q, pdf);
    // Reading runs inside guardedQpdf. NoRecordError is an ArchiveError, so it passes through
    // unchanged rather than being rewritten as a damaged-PDF message.
    return guardedQpdf([&] {
        ArchiveReading reading;
        QPDFObjectHandle root = q.getRoot();
        // Null when no /AF entry is a /Source file spec whose stream carries the record MIME type.
        QPDFObjectHandle source = attachedRecordEntry(root);
        if (source.isNull())
            throw NoRecordError("Das PDF enthält kein Prüfprotokoll der Anwendung.");
        QPDFFileSpecObjectHelper entry(source);
        reading.record.fileName = entry.getFilename();
        QPDFObjectHandle stream = entry.getEmbeddedFileStream();
        // Bounded to kMaxStreamBytes. A larger or undecodable stream throws ArchiveError instead
        // of returning partial data.
        reading.record.bytes = boundedStreamData(stream);
        // modified stays 0 when /Params or /ModDate is absent or not a string. A date not in
        // pdfDate form also gives 0.
        if (QPDFObjectHandle date = stream.getDict().getKey("/Params").getKey("/ModDate"); date.isString())
            reading.record.modified = timeOfPdfDate(date.getStringValue());

        QPDFObjectHandle metadata = root.getKey("/Metadata");
        // Without a metadata stream the XMP text is empty, and every own property below then reads
        // as empty.
        const std::string xmp = metadata.isStream() ? boundedStreamData(metadata) : std::string();
        // created and the file name are not taken from the XMP: created stays 0, and the name came
        // from the file spec above.
        reading.facts.recordSha256 = ownProperty(xmp, "recordSha256");
        reading.facts.recordVerdict = ownProperty(xmp, "recordVerdict");
        reading.facts.catalogueSha256 = ownProperty(xmp, "catalogueSha256");
        reading.facts.programVersion = ownProperty(xmp, "programVersion");
        // The title comes from /Info, not from the XMP dc:title. It stays empty when /Info or
        // /Title is missing or not a string.
        if (QPDFObjectHandle title = q.getTrailer().getKey("/Info").getKey("/Title"); title.isString())
            reading.facts.title = title.getUTF8Value();
        return reading;
    });
}

} // namespace veltrano::archive
