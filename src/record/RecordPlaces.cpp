/*
 * Builds the places and wording that record-file errors carry. Each weld and finding gets a Field
 * whose path follows the JSON (welds[0].findings[1]) and whose place follows the window's
 * numbering. member() then adds the entry's own name, looked up through wordOf, and failAt turns a
 * Field and a message into a RecordError. Values from the file reach a message only through quoted
 * and shown, both cut by messageExcerpt.
 */
#include "record/RecordPlaces.h"

#include "record/RecordFile.h"

namespace veltrano::record::places {

std::string quoted(const std::string& s)
{
    // The excerpt is taken before the marks are added, so both marks always appear, however long
    // the value.
    return "\u00BB" + messageExcerpt(s) + "\u00AB";
}

std::string shown(const JsonNode& n)
{
    switch (n.kind) {
    case JsonNode::Kind::Number:
        // A number keeps the digits as written in the file, so "1.50" stays "1.50" in the message
        // rather than a reformatted value.
        return messageExcerpt(n.text);
    case JsonNode::Kind::String:
        return quoted(n.text);
    case JsonNode::Kind::Boolean:
        return n.boolean ? "true" : "false";
    case JsonNode::Kind::Null:
        return "null";
    case JsonNode::Kind::Array:
        return "eine Liste";
    case JsonNode::Kind::Object:
        return "ein Objekt";
    }
    // Reached only for a kind outside the enumeration; the message then shows nothing for the
    // value.
    return {};
}

[[noreturn]] void failAt(const std::string& file, const Field& f, const std::string& message)
{
    // f.path becomes the error's field and f.place its place, while said puts f.subject in front
    // of the message, e.g. "Messwert muss …".
    throw RecordError(file, f.path, f.place, f.said(message));
}

// The words of the window and of the printed record.
const Words kInspectionWords{
    {"order", "Auftrag"},         {"component", "Bauteil"},
    {"drawing", "Zeichnung"},     {"standard", "Norm"},
    {"method", "Verfahren"},      {"stage", "Pr\u00FCfstufe"},
    {"inspector", "Pr\u00FCfer"}, {"qualification", "Qualifikation"},
    {"date", "Pr\u00FCfdatum"},   {"place", "Ort"},
    {"remarks", "Bemerkungen"},
};
const Words kWeldWords{
    {"id", "Kennung"},
    {"seam", "Nahtart"},
    {"level", "Bewertungsgruppe"},
    {"t", "Materialdicke t"},
    {"l", "Nahtl\u00E4nge l"},
    {"b", "Nahtbreite b"},
    {"bw", "Wurzelbreite bw"},
    {"welder_test", "Schwei\u00DFerpr\u00FCfung"},
    {"rail_bridge", "Eisenbahnbr\u00FCcke"},
    {"welder", "Schwei\u00DFer"},
    {"process", "Schwei\u00DFprozess"},
    {"location", "Lage der Naht"},
    {"remarks", "Bemerkungen"},
    {"findings", "Befunde"},
};
const Words kFindingWords{
    {"record", "Katalogzeile"}, {"value", "Messwert"},   {"length", "L\u00E4nge"},
    {"location", "Ort"},        {"remark", "Bemerkung"}, {"judgement", "Urteil des Pr\u00FCfers"},
};

std::string wordOf(const Words& words, const std::string& key)
{
    for (const Word& w : words)
        if (key == w.key)
            return w.word;
    // A key that the list does not hold is named by its key as it stands in the file.
    return key;
}

Field inspectionField()
{
    return {"inspection", "Pr\u00FCfauftrag", ""};
}

std::string weldPlace(const std::string* id, std::size_t index)
{
    // A present, non-empty id names the weld; otherwise its place in the list, counted from 1:
    // index 2 gives "Naht Nr. 3".
    if (id && !id->empty())
        return "Naht " + messageExcerpt(*id);
    return "Naht Nr. " + std::to_string(index + 1);
}

Field weldField(const std::string* id, std::size_t index)
{
    return {"welds[" + std::to_string(index) + "]", weldPlace(id, index), ""};
}

Field findingField(const Field& weld, std::size_t index)
{
    // The subject stays empty here; member() supplies it for a single entry of the finding.
    return {weld.path + ".findings[" + std::to_string(index) + "]",
            weld.place + ", Befund " + std::to_string(index + 1), ""};
}

std::string recordRangeText(const std::string& found)
{
    return "muss eine Nummer von 1 bis " + std::to_string(kLastRecord) + " sein, gefunden " + found;
}

} // namespace veltrano::record::places
