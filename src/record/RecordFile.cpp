/*
 * Reads a record file into a Record, checks it, and writes a Record back as JSON. parseRecord and
 * takeRecord parse the text with a sink that hands each item of the root "welds" array to
 * WeldBuilder as soon as it is complete. WeldBuilder builds the weld through Reader::weld and
 * stores either the weld or the first error. Once parsing ends, Reader::record reads the rest of
 * the tree, checks format and version, and takes the welds, rethrowing a stored weld error there.
 * validateRecord then checks dates, ids and numbers; every failure ends up as a RecordError naming
 * the file and a text position or field.
 */
#include "record/RecordFile.h"

#include "evaluation/WeldWords.h"
#include "record/FileText.h"
#include "record/RecordPlaces.h"

#include <array>
#include <deque>
#include <exception>
#include <initializer_list>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <string>

namespace veltrano::record {

namespace fs = std::filesystem;
using namespace places;

namespace {

std::string describeError(const std::string& file, std::size_t line, std::size_t column, const std::string& field,
                          const std::string& message)
{
    std::string s = file;
    if (line > 0)
        s += (s.empty() ? "" : ": ") + std::string("Zeile ") + std::to_string(line) + ", Spalte " +
             std::to_string(column);
    if (!field.empty())
        s += (s.empty() ? "" : ": ") + field;
    return s + (s.empty() ? "" : ": ") + message;
}

// ---- reading ----------------------------------------------------------------

class Reader {
public:
    explicit Reader(std::string file)
        : m_file(std::move(file))
    {
    }

    // Being [[noreturn]] lets callers such as number() end on a call to fail without a return
    // statement.
    [[noreturn]] void fail(const Field& field, const std::string& message) const { failAt(m_file, field, message); }

    // Only checks the kind; the node is returned unchanged so a check can be written inline.
    const JsonNode& object(const JsonNode& n, const Field& field) const
    {
        if (n.kind != JsonNode::Kind::Object)
            fail(field, "muss ein Objekt sein, gefunden " + shown(n));
        return n;
    }

    std::string text(const JsonNode& n, const Field& field) const
    {
        if (n.kind != JsonNode::Kind::String)
            fail(field, "muss ein Text sein, gefunden " + shown(n));
        return n.text;
    }

    bool flag(const JsonNode& n, const Field& field) const
    {
        if (n.kind != JsonNode::Kind::Boolean)
            fail(field, "muss true oder false sein, gefunden " + shown(n));
        return n.boolean;
    }

    // A number token keeps its text unquoted; a JSON string is accepted here too and marked
    // quoted. Whether the text is a usable number is judged later, by value() in checkDimension
    // and checkMeasure.
    WrittenNumber number(const JsonNode& n, const Field& field) const
    {
        if (n.kind == JsonNode::Kind::Number)
            return {n.text, false};
        if (n.kind == JsonNode::Kind::String)
            return {n.text, true};
        fail(field, "muss eine Zahl sein, gefunden " + shown(n));
    }

    // A whole number written as a JSON integer, or nullopt beyond [lo, hi].
    std::optional<long> integer(const JsonNode& n, const Field& field) const
    {
        // Only digits and a minus sign are allowed, so 1.0, 1e2 or "1" fail here as no whole
        // number. A token of more than nine characters returns nullopt before stol, which keeps
        // the conversion within long. So 1234567890 gives nullopt, and the caller reports it as
        // out of range.
        if (n.kind != JsonNode::Kind::Number || n.text.find_first_not_of("-0123456789") != std::string::npos)
            fail(field, "muss eine ganze Zahl sein, gefunden " + shown(n));
        if (n.text.size() > 9)
            return std::nullopt;
        return std::stol(n.text);
    }

    // Calls take(key, node, field) for every known member and keeps the
    // others, moved out of the tree: the tree is used up as the record is
    // built.
    template <typename Take>
    ExtraMembers members(JsonNode& n, const Field& field, const Words& known, Take take) const
    {
        // Members are visited in file order. A known key gets a Field built from the matching
        // word. Unknown keys and their values are moved into extra, which leaves the tree's
        // strings emptied, so n must not be read for them afterwards.
        object(n, field);
        ExtraMembers extra;
        for (auto& [key, value] : n.members) {
            const Word* word = nullptr;
            for (const Word& w : known)
                if (key == w.key)
                    word = &w;
            if (word)
                take(key, value, field.member(key, word->word));
            else
                extra.emplace_back(std::move(key), std::move(value));
        }
        return extra;
    }

    Inspection inspection(JsonNode& n) const
    {
        Inspection h;
        // Maps each known key to the optional it fills; a key that is not in the file leaves its
        // optional empty, and the writer then leaves it out.
        const std::array<std::pair<const char*, std::optional<std::string>*>, 11> fields{{
            {"order", &h.order},
            {"component", &h.component},
            {"drawing", &h.drawing},
            {"standard", &h.standard},
            {"method", &h.method},
            {"stage", &h.stage},
            {"inspector", &h.inspector},
            {"qualification", &h.qualification},
            {"date", &h.date},
            {"place", &h.place},
            {"remarks", &h.remarks},
        }};
        h.extra = members(n, inspectionField(), kInspectionWords,
                          [&](const std::string& key, const JsonNode& v, const Field& field) {
                              for (const auto& [name, target] : fields)
                                  if (key == name)
                                      *target = text(v, field);
                          });
        return h;
    }

    Finding finding(JsonNode& n, const Field& at) const
    {
        Finding f;
        f.extra = members(n, at, kFindingWords, [&](const std::string& key, const JsonNode& v, const Field& field) {
            if (key == "record") {
                // Example: 0 and 12345678901 both fail with the range message, the second through
                // the nullopt of integer(). The token is shortened by messageExcerpt so a huge
                // number keeps the message readable.
                const auto r = integer(v, field);
                if (!r || *r < 1 || *r > kLastRecord)
                    fail(field, recordRangeText(messageExcerpt(v.text)));
                f.record = static_cast<int>(*r);
            } else if (key == "value") {
                f.value = number(v, field);
            } else if (key == "length") {
                f.length = number(v, field);
            } else if (key == "location") {
                f.location = text(v, field);
            } else if (key == "remark") {
                f.remark = text(v, field);
            } else if (key == "judgement") {
                // Only the two words are accepted; without the key the judgement stays None, and
                // toJson then writes no key.
                const std::string j = text(v, field);
                if (j == "accepted")
                    f.judgement = Judgement::Accepted;
                else if (j == "rejected")
                    f.judgement = Judgement::Rejected;
                else
                    fail(field, "ist unbekannt: " + quoted(j) + " (erlaubt: accepted, rejected)");
            }
        });
        return f;
    }

    // earlier: the ids of the welds before this one.
    Weld weld(JsonNode& n, std::size_t index, const std::set<std::string>& earlier) const
    {
        // Until the id is known, errors name the weld by its index. The id is used in the name
        // only if it is a string that no earlier weld has; a duplicate id keeps the index-only
        // name, and validateRecord reports the duplicate later.
        Field at = weldField(nullptr, index);
        object(n, at);
        if (const JsonNode* id = n.member("id");
            id && id->kind == JsonNode::Kind::String && earlier.count(id->text) == 0)
            at = weldField(&id->text, index);
        Weld w;
        // Records each known key met, so the required ones can be checked after all members are
        // read.
        std::map<std::string, bool> seen;
        w.extra = members(n, at, kWeldWords, [&](const std::string& key, JsonNode& v, const Field& field) {
            seen[key] = true;
            if (key == "id") {
                w.id = text(v, field);
            } else if (key == "seam") {
                const std::string s = text(v, field);
                if (s == "butt")
                    w.seam = SeamType::Butt;
                else if (s == "fillet")
                    w.seam = SeamType::Fillet;
                else
                    fail(field, "ist unbekannt: " + quoted(s) + " (erlaubt: butt, fillet)");
            } else if (key == "level") {
                const std::string s = text(v, field);
                if (s == "B")
                    w.level = QualityLevel::B;
                else if (s == "C")
                    w.level = QualityLevel::C;
                else if (s == "D")
                    w.level = QualityLevel::D;
                else
                    fail(field, "ist unbekannt: " + quoted(s) + " (erlaubt: B, C, D)");
            } else if (key == "t") {
                w.t = number(v, field);
            } else if (key == "l") {
                w.l = number(v, field);
            } else if (key == "b") {
                w.b = number(v, field);
            } else if (key == "bw") {
                w.bw = number(v, field);
            } else if (key == "welder_test") {
                w.welderTest = flag(v, field);
            } else if (key == "rail_bridge") {
                w.railBridge = flag(v, field);
            } else if (key == "welder") {
                w.welder = text(v, field);
            } else if (key == "process") {
                w.process = text(v, field);
            } else if (key == "location") {
                w.location = text(v, field);
            } else if (key == "remarks") {
                w.remarks = text(v, field);
            } else if (key == "findings") {
                // The array of findings is read whole here, because only the root "welds" array is
                // streamed; each finding is named by its index under the weld's field.
                if (v.kind != JsonNode::Kind::Array)
                    fail(field, "m\u00FCssen eine Liste sein, gefunden " + shown(v));
                w.findings.reserve(v.items.size());
                for (std::size_t i = 0; i < v.items.size(); ++i)
                    w.findings.push_back(finding(v.items[i], findingField(at, i)));
            }
        });
        // The first missing key in this order is reported. seen[] adds false for a missing key,
        // which changes nothing else. Every other member may be absent, and no findings key means
        // an empty list.
        for (const char* required : {"id", "seam", "level", "t", "l", "b", "bw"})
            if (!seen[required])
                fail(at.member(required, wordOf(kWeldWords, required)), "fehlt");
        return w;
    }

    // welds: the WeldBuilder that built the welds while the file was parsed
    // (declared below the Reader it uses).
    template <typename Welds>
    Record record(JsonNode& root, Welds& welds) const
    {
        // Format comes first, then version. Version: more than nine characters with a leading
        // minus is "unbekannte Version"; any other too-long token, or a value above
        // kFormatVersion, is "newer"; below 1 is unknown. So 2 is newer, 0 is unknown, and
        // 10000000000 is newer.
        object(root, {});
        // Format and version first: a newer file may be built differently.
        const JsonNode* format = root.member("format");
        const Field formatField{"format", "", ""};
        if (!format)
            fail(formatField, "fehlt; die Datei ist kein Veltrano-Prüfprotokoll");
        if (format->kind != JsonNode::Kind::String || format->text != kFormatName)
            fail(formatField,
                 "ist " + shown(*format) + ", kein Veltrano-Prüfprotokoll (erwartet " + quoted(kFormatName) + ")");
        const JsonNode* version = root.member("version");
        const Field versionField{"version", "", ""};
        if (!version)
            fail(versionField, "fehlt");
        const auto v = integer(*version, {"version", "", "Die Version"});
        const std::string versionText = messageExcerpt(version->text);
        if (!v && version->text[0] == '-')
            fail(versionField, "unbekannte Version " + versionText);
        if (!v || *v > kFormatVersion)
            fail(versionField, "Version " + versionText + " ist neuer als diese Programmversion (sie liest Version " +
                                   std::to_string(kFormatVersion) + "); die Datei bleibt unverändert");
        if (*v < 1)
            fail(versionField, "unbekannte Version " + versionText);

        Record r;
        bool hasWelds = false;
        // format and version are listed so they are not kept as extra members; toJson writes both
        // itself. The lambda runs in file order, so an error in a member written before "welds" is
        // thrown before any weld error.
        const Words known{{"format", ""}, {"version", ""}, {"inspection", ""}, {"welds", ""}};
        r.extra = members(root, {}, known, [&](const std::string& key, JsonNode& value, const Field&) {
            if (key == "inspection") {
                r.inspection = inspection(value);
            } else if (key == "welds") {
                hasWelds = true;
                // The tree's welds array is empty at this point, because the sink took its items,
                // so only its kind can be checked. take() then gives the built welds or rethrows
                // the first weld error.
                if (value.kind != JsonNode::Kind::Array)
                    fail({"welds", "", ""}, "muss eine Liste sein, gefunden " + shown(value));
                r.welds = welds.take();
            }
        });
        // A welds member with no items passes; only its absence fails.
        if (!hasWelds)
            fail({"welds", "", ""}, "fehlt");
        return r;
    }

private:
    std::string m_file;
};

// The welds of the record, each built as soon as its object in the file is
// complete; its part of the tree is dropped at once, so the tree of a whole
// large record is never in memory.  The first weld that cannot be read ends
// the building, and its error waits for its turn: a syntax error anywhere in
// the file, the format and version, and the members before "welds" come
// first, as when the whole file was read before any weld.
class WeldBuilder {
public:
    // Keeps a reference: the Reader must outlive the builder, as it does in parseRecord and
    // takeRecord, where the reader is declared first.
    explicit WeldBuilder(const Reader& reader)
        : m_reader(reader)
    {
    }

    void add(JsonNode& item, std::size_t index)
    {
        // After the first failure every later item is ignored. Parsing still runs to the end, so a
        // syntax error later in the file is thrown first, by parseTree.
        if (m_failure)
            return;
        // Catching everything keeps the sink from throwing, as JsonItemSink requires. bad_alloc is
        // stored too and comes out of take() to readGuarded.
        try {
            m_welds.push_back(m_reader.weld(item, index, m_ids));
            // The ids of welds read so far only choose how the next weld is named; a repeated id
            // adds nothing to the set.
            m_ids.insert(m_welds.back().id);
        } catch (...) {
            m_failure = std::current_exception();
            // Welds built before the failure are freed at once, since the record can no longer be
            // built.
            m_welds.clear();
            m_ids.clear();
        }
    }

    // The welds in their order, or the error of the first one that cannot
    // be read.  A deque grows without moving its welds; they move into the
    // record's vector one by one, each freed from the deque as it goes.
    std::vector<Weld> take()
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
        std::vector<Weld> welds;
        welds.reserve(m_welds.size());
        while (!m_welds.empty()) {
            welds.push_back(std::move(m_welds.front()));
            m_welds.pop_front();
        }
        return welds;
    }

private:
    const Reader& m_reader;
    std::deque<Weld> m_welds;
    std::set<std::string> m_ids; // of the welds before the next one
    std::exception_ptr m_failure;
};

// ---- checking ---------------------------------------------------------------

bool isDigits(std::string_view s)
{
    // An empty text is no run of digits, so a missing part fails.
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// ISO 8601: a calendar date, optionally followed by "T" and a time of day.
bool isIsoDate(std::string_view s)
{
    // Accepted shapes are a calendar date alone, or followed by T14:30, T14:30:15, T14:30:15,25 or
    // T14:30:15.25, each optionally ending in Z or an offset such as +01:00.
    if (s.size() < 10 || !isCalendarDate(s.substr(0, 10)))
        return false;
    if (s.size() == 10)
        return true;
    // hh:mm, optional :ss and fraction, optional Z or offset
    std::string_view time = s.substr(10);
    // The size check comes before the indexing, so time[3] and the digits at 4 and 5 exist;
    // "T08:15" is the shortest time that passes.
    if (time.size() < 6 || time[0] != 'T' || !isDigits(time.substr(1, 2)) || time[3] != ':' ||
        !isDigits(time.substr(4, 2)))
        return false;
    if (std::stoi(std::string(time.substr(1, 2))) > 23 || std::stoi(std::string(time.substr(4, 2))) > 59)
        return false;
    time.remove_prefix(6);
    // Seconds may be 60, for a leap second. A colon not followed by two digits is left in place,
    // so "T08:15:5" fails at the end as neither Z nor an offset.
    if (time.size() >= 3 && time[0] == ':' && isDigits(time.substr(1, 2))) {
        if (std::stoi(std::string(time.substr(1, 2))) > 60)
            return false;
        time.remove_prefix(3);
        if (!time.empty() && (time[0] == '.' || time[0] == ',')) {
            std::size_t n = 1;
            while (n < time.size() && time[n] >= '0' && time[n] <= '9')
                ++n;
            // A point or comma with no digit after it is rejected.
            if (n == 1)
                return false;
            time.remove_prefix(n);
        }
    }
    if (time.empty() || time == "Z")
        return true;
    return time.size() == 6 && (time[0] == '+' || time[0] == '-') && isDigits(time.substr(1, 2)) && time[3] == ':' &&
           isDigits(time.substr(4, 2));
}

std::string rangeText(const DimensionRange& r)
{
    // Limits are written with a decimal comma, as in the messages to the inspector.
    return ExactNumber::fromDecimal(r.minimumDecimal()).text(",") + " bis " +
           ExactNumber::fromDecimal(r.maximumDecimal()).text(",") + " mm";
}

std::string writtenShown(const WrittenNumber& n)
{
    return n.quoted ? quoted(n.text) : messageExcerpt(n.text);
}

// A number whose exponent is too large to be written out is named so.
void checkExponent(const WrittenNumber& n, const Field& field, const std::string& file)
{
    bool tooLarge = false;
    // The third argument reports why parsing failed. Only an exponent that is too large gets this
    // message; any other unreadable number is left to the caller's own message.
    if (!ExactNumber::parse(n.text, !n.quoted, &tooLarge) && tooLarge)
        failAt(file, field,
               writtenShown(n) + " l\u00E4sst sich nicht lesen: Exponent zu gro\u00DF" + " (h\u00F6chstens " +
                   std::to_string(ExactNumber::kMaxExponent) + ")");
}

void checkDimension(const WrittenNumber& n, const DimensionRange& r, const Field& field, const std::string& file)
{
    const auto v = n.value();
    // The value must parse, have at most two decimals, and lie within the range, limits included.
    // For example, 3.125 fails on its third decimal even when it lies within the range.
    const bool ok = v && v->decimals() <= 2 && compare(*v, ExactNumber::fromDecimal(r.minimumDecimal())) >= 0 &&
                    compare(*v, ExactNumber::fromDecimal(r.maximumDecimal())) <= 0;
    if (!ok)
        failAt(file, field,
               "muss eine Zahl von " + rangeText(r) + " mit höchstens zwei Nachkommastellen sein, gefunden " +
                   writtenShown(n));
}

void checkMeasure(const WrittenNumber& n, const Field& field, const std::string& file)
{
    // The exponent check comes first, so a huge exponent is named as such and not as "keine Zahl
    // ab 0". Zero is allowed, and there is no upper limit.
    checkExponent(n, field, file);
    const auto v = n.value();
    if (!v || v->isNegative())
        failAt(file, field, "muss eine Zahl ab 0 sein, gefunden " + writtenShown(n));
}

// ---- writing ----------------------------------------------------------------

JsonNode numberNode(const WrittenNumber& n)
{
    // Writes the number back as it was read: a string stays a string, as "3,3" does, and a token
    // stays a token, as 0.330 does, so the bytes do not change.
    return n.quoted ? JsonNode::string(n.text) : JsonNode::number(n.text);
}

void addText(JsonNode& object, const char* key, const std::optional<std::string>& value)
{
    // An absent optional writes no key, while an empty string is written as "".
    if (value)
        object.add(key, JsonNode::string(*value));
}

void addExtra(JsonNode& object, const ExtraMembers& extra)
{
    // Copies the members, since the record is const; the same Record can be serialized again.
    for (const auto& [key, value] : extra)
        object.add(key, value);
}

const char* judgementName(Judgement j)
{
    // Called only for a judgement other than None, so every other value is Rejected.
    return j == Judgement::Accepted ? "accepted" : "rejected";
}

JsonNode toJson(const Record& r)
{
    // Known members are written in this fixed order with unknown ones after them, so the file's
    // own order is kept only among unknown members. The version written is kFormatVersion. The
    // inspection and each weld's findings are always written, if need be as {} and [].
    JsonNode root = JsonNode::object();
    root.add("format", JsonNode::string(kFormatName));
    root.add("version", JsonNode::number(std::to_string(kFormatVersion)));
    JsonNode h = JsonNode::object();
    const Inspection& i = r.inspection;
    addText(h, "order", i.order);
    addText(h, "component", i.component);
    addText(h, "drawing", i.drawing);
    addText(h, "standard", i.standard);
    addText(h, "method", i.method);
    addText(h, "stage", i.stage);
    addText(h, "inspector", i.inspector);
    addText(h, "qualification", i.qualification);
    addText(h, "date", i.date);
    addText(h, "place", i.place);
    addText(h, "remarks", i.remarks);
    addExtra(h, i.extra);
    root.add("inspection", std::move(h));
    JsonNode welds = JsonNode::array();
    for (const Weld& w : r.welds) {
        JsonNode o = JsonNode::object();
        o.add("id", JsonNode::string(w.id));
        o.add("seam", JsonNode::string(w.seam == SeamType::Fillet ? "fillet" : "butt"));
        // Any level other than B or C is written as D.
        o.add("level", JsonNode::string(w.level == QualityLevel::B ? "B" : w.level == QualityLevel::C ? "C" : "D"));
        o.add("t", numberNode(w.t));
        o.add("l", numberNode(w.l));
        o.add("b", numberNode(w.b));
        o.add("bw", numberNode(w.bw));
        if (w.welderTest)
            o.add("welder_test", JsonNode::flag(*w.welderTest));
        if (w.railBridge)
            o.add("rail_bridge", JsonNode::flag(*w.railBridge));
        addText(o, "welder", w.welder);
        addText(o, "process", w.process);
        addText(o, "location", w.location);
        addText(o, "remarks", w.remarks);
        JsonNode findings = JsonNode::array();
        for (const Finding& f : w.findings) {
            // A finding added and left without any entry is no finding.
            if (f.isEmpty())
                continue;
            JsonNode fo = JsonNode::object();
            if (f.record)
                fo.add("record", JsonNode::number(std::to_string(*f.record)));
            if (f.value)
                fo.add("value", numberNode(*f.value));
            if (f.length)
                fo.add("length", numberNode(*f.length));
            addText(fo, "location", f.location);
            addText(fo, "remark", f.remark);
            if (f.judgement != Judgement::None)
                fo.add("judgement", JsonNode::string(judgementName(f.judgement)));
            addExtra(fo, f.extra);
            findings.items.push_back(std::move(fo));
        }
        o.add("findings", std::move(findings));
        addExtra(o, w.extra);
        welds.items.push_back(std::move(o));
    }
    root.add("welds", std::move(welds));
    addExtra(root, r.extra);
    return root;
}

} // namespace

// For an error at a place in the text, such as a syntax error.
RecordError::RecordError(std::string file, std::size_t line, std::size_t column, std::string field, std::string message)
    : std::runtime_error(describeError(file, line, column, field, message))
    , m_file(std::move(file))
    , m_line(line)
    , m_column(column)
    , m_field(std::move(field))
    , m_message(std::move(message))
{
}

// For an error about a field; the message names the place if one is given, else the field.
RecordError::RecordError(std::string file, std::string field, std::string place, std::string message)
    : std::runtime_error(describeError(file, 0, 0, place.empty() ? field : place, message))
    , m_file(std::move(file))
    , m_line(0)
    , m_column(0)
    , m_field(std::move(field))
    , m_place(std::move(place))
    , m_message(std::move(message))
{
}

// Adds the field in parentheses after the place. Example: place P, field F, message M and no file
// give "P (F): M". Without either part, what() is returned as it is.
std::string RecordError::withField() const
{
    if (m_place.empty() || m_field.empty())
        return what();
    return describeError(m_file, m_line, m_column, m_place + " (" + m_field + ")", m_message);
}

bool isCalendarDate(std::string_view s)
{
    // Exactly YYYY-MM-DD with digits in every part, so 2-digit years or a time part fail here.
    if (s.size() != 10 || !isDigits(s.substr(0, 4)) || s[4] != '-' || !isDigits(s.substr(5, 2)) || s[7] != '-' ||
        !isDigits(s.substr(8, 2)))
        return false;
    const int year = std::stoi(std::string(s.substr(0, 4)));
    const int month = std::stoi(std::string(s.substr(5, 2)));
    const int day = std::stoi(std::string(s.substr(8, 2)));
    // February allows 29 in this table; the leap year rule on the next lines then rejects the 29th
    // in other years.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    // Gregorian rule: 1900 is no leap year, while 2000 and 2024 are.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

void validateRecord(const Record& record, const std::string& fileName)
{
    // Checks run in a fixed order: the date, then each weld's id, dimensions and findings. The
    // first failure is thrown, so only one problem is reported.
    if (record.inspection.date && !isIsoDate(*record.inspection.date))
        failAt(fileName, inspectionField().member("date", wordOf(kInspectionWords, "date")),
               "muss ein Datum nach ISO 8601 sein (JJJJ-MM-TT), gefunden " + quoted(*record.inspection.date));
    std::map<std::string, std::size_t> ids;
    for (std::size_t i = 0; i < record.welds.size(); ++i) {
        const Weld& w = record.welds[i];
        const Field unnamed = weldField(nullptr, i);
        if (w.id.empty())
            failAt(fileName, unnamed.member("id", wordOf(kWeldWords, "id")), "ist leer");
        // A duplicate id is named by index only, and the message points to the weld that has the
        // id already.
        if (const auto [it, added] = ids.emplace(w.id, i); !added)
            failAt(fileName, unnamed.member("id", wordOf(kWeldWords, "id")),
                   quoted(w.id) + " hat schon " + weldPlace(nullptr, it->second));
        const Field weld = weldField(&w.id, i);
        // A fillet weld is measured by its throat thickness a.
        checkDimension(w.t, kRangeT, weld.member("t", thicknessWord(w.seam)), fileName);
        checkDimension(w.l, kRangeL, weld.member("l", wordOf(kWeldWords, "l")), fileName);
        checkDimension(w.b, kRangeB, weld.member("b", wordOf(kWeldWords, "b")), fileName);
        checkDimension(w.bw, kRangeBw, weld.member("bw", wordOf(kWeldWords, "bw")), fileName);
        for (std::size_t k = 0; k < w.findings.size(); ++k) {
            const Finding& f = w.findings[k];
            const Field finding = findingField(weld, k);
            // The range is checked again here because finding() applies it only to records read
            // from text, and a Record may be built otherwise.
            if (f.record && (*f.record < 1 || *f.record > kLastRecord))
                failAt(fileName, finding.member("record", wordOf(kFindingWords, "record")),
                       recordRangeText(std::to_string(*f.record)));
            if (f.value)
                checkMeasure(*f.value, finding.member("value", wordOf(kFindingWords, "value")), fileName);
            if (f.length)
                checkMeasure(*f.length, finding.member("length", wordOf(kFindingWords, "length")), fileName);
        }
    }
}

namespace {

// The tree of the file without its welds, which welds has built meanwhile.
JsonNode parseTree(std::string_view text, const std::string& fileName, WeldBuilder& welds)
{
    // Routes each item of the root "welds" array to the builder while the rest of the tree is
    // built as usual.
    const JsonItemSink sink{"welds", [&](JsonNode& item, std::size_t index) { welds.add(item, index); }};
    try {
        return parseJson(text, &sink);
    } catch (const JsonSyntaxError& e) {
        // Keeps the parser's line, column and field, so a duplicate key is named by its field.
        throw RecordError(fileName, e.line(), e.column(), e.field(), e.what());
    }
}

// Builds the record from the rest of the tree and the welds, using the tree
// up on the way.
Record recordFrom(const Reader& reader, JsonNode& root, WeldBuilder& welds, const std::string& fileName)
{
    Record r = reader.record(root, welds);
    // Frees what is left of the tree before validation; the record now holds all it needs.
    root = JsonNode();
    validateRecord(r, fileName);
    return r;
}

// Running out of memory, or a length_error from a string or container grown too large, becomes a
// RecordError with no position. Every other exception passes through unchanged.
template <typename Read>
Record readGuarded(const std::string& fileName, Read read)
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        // A huge record is an error like any other, never the program's end.
        throw RecordError(fileName, 0, 0, "", "lässt sich nicht lesen: nicht genug Arbeitsspeicher");
    } catch (const std::length_error&) {
        throw RecordError(fileName, 0, 0, "", "lässt sich nicht lesen: nicht genug Arbeitsspeicher");
    }
}

} // namespace

Record parseRecord(std::string_view text, const std::string& fileName)
{
    // The builder refers to the reader, so both live in the same lambda and the reader is declared
    // first.
    return readGuarded(fileName, [&] {
        const Reader reader(fileName);
        WeldBuilder welds(reader);
        JsonNode root = parseTree(text, fileName, welds);
        return recordFrom(reader, root, welds, fileName);
    });
}

Record loadRecord(const fs::path& file)
{
    // A regular file of at most kMaxRecordBytes, else a message (FileText.h).
    return takeRecord(readRecordText(file), file.string());
}

// Takes the text by value, so its buffer can be freed once parsing is done.
Record takeRecord(std::string text, const std::string& fileName)
{
    return readGuarded(fileName, [&] {
        const Reader reader(fileName);
        WeldBuilder welds(reader);
        JsonNode root = parseTree(text, fileName, welds);
        // The welds are built, the tree holds the rest of what the file
        // says: the file's bytes are no longer needed.
        std::string().swap(text);
        return recordFrom(reader, root, welds, fileName);
    });
}

std::string serializeRecord(const Record& record)
{
    try {
        return writeJson(toJson(record));
    } catch (const std::invalid_argument& e) {
        // A text that is not UTF-8 belongs to no file, so the error has only its message;
        // describeError then returns that message alone.
        throw RecordError({}, 0, 0, "", e.what());
    }
}

} // namespace veltrano::record
