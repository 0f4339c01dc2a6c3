#include "record/Check.h"

#include "evaluation/CatalogueFields.h"
#include "evaluation/LimitText.h"
#include "evaluation/WeldWords.h"
#include "record/PlainText.h"
#include "record/RecordFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace veltrano::record {
namespace {

std::string flat(std::string s)
{
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return s;
}

std::string dimensionText(const WrittenNumber& n, std::string_view sep)
{
    const auto v = n.value();
    return (v ? v->text(sep) : n.text) + " mm";
}

std::string weldLine(const Weld& w, std::string_view sep)
{
    std::string s = "Naht " + flat(w.id) + " (" + seamWord(w.seam) + ", Bewertungsgruppe " + levelLetter(w.level) +
                    ", " + thicknessSymbol(w.seam) + " = " + dimensionText(w.t, sep) +
                    ", l = " + dimensionText(w.l, sep) + ", b = " + dimensionText(w.b, sep) +
                    ", bw = " + dimensionText(w.bw, sep);
    if (w.welderTest.value_or(false))
        s += ", Schweißerprüfung";
    if (w.railBridge.value_or(false))
        s += ", Eisenbahnbrücke";
    return s + ")";
}

// What stands for an entry the finding does not have: a row not chosen, no
// measured value.
constexpr std::string_view kNone = "\u2013";

std::string measuredText(const Finding& f, const FindingVerdict& fv, std::string_view sep)
{
    if (!f.value)
        return std::string(kNone);
    const auto value = f.value->value();
    return value ? quantityText(*value, fv.unit, sep) : f.value->text;
}

// A text as a JSON string, escaped as nlohmann's compact dump escapes it.
// Every text has passed the UTF-8 check of the loader or comes from the
// catalogue; a broken byte is replaced rather than losing the verdict.
void writeJsonText(std::ostream& out, std::string_view text)
{
    out << nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The verdict of a weld as the listing writes it: the one judged before, or,
// when the record's verdict was judged without the findings' verdicts
// (judgeRecordWelds), the weld judged again now, its findings' verdicts
// held until the next weld.
class WeldVerdicts {
public:
    WeldVerdicts(const Record& record, const RecordVerdict& verdict, const CatalogueRows& rows, std::string_view sep)
        : m_record(record)
        , m_verdict(verdict)
        , m_rows(rows)
        , m_sep(sep)
    {
    }

    const WeldVerdict& of(std::size_t i)
    {
        const WeldVerdict& judged = m_verdict.welds[i];
        const Weld& weld = m_record.welds[i];
        if (judged.findings.size() == weld.findings.size())
            return judged;
        m_now = judgeWeld(weld, m_rows, m_sep);
        return m_now;
    }

private:
    const Record& m_record;
    const RecordVerdict& m_verdict;
    const CatalogueRows& m_rows;
    std::string_view m_sep;
    WeldVerdict m_now;
};

void writeJson(std::ostream& out, const Record& record, const RecordVerdict& verdict, WeldVerdicts& welds);

} // namespace

int exitStatus(Verdict v)
{
    switch (v) {
    case Verdict::Accepted:
        return kCheckAccepted;
    case Verdict::Rejected:
        return kCheckRejected;
    case Verdict::Open:
        break;
    }
    return kCheckOpen;
}

void writeCheckTable(std::ostream& out, const std::string& fileName, const Record& record, const RecordVerdict& verdict,
                     const CatalogueRows& rows, std::string_view sep)
{
    out << "Pr\u00FCfprotokoll " << fileName << '\n';
    const Inspection& h = record.inspection;
    const std::array<std::pair<const char*, const std::optional<std::string>*>, 10> header{{
        {"Auftrag", &h.order},
        {"Bauteil", &h.component},
        {"Zeichnung", &h.drawing},
        {"Verfahren", &h.method},
        {"Prüfstufe", &h.stage},
        {"Prüfer", &h.inspector},
        {"Qualifikation", &h.qualification},
        {"Datum", &h.date},
        {"Ort", &h.place},
        {"Bemerkungen", &h.remarks},
    }};
    out << "Norm: " << flat(h.standardOrDefault()) << '\n';
    for (const auto& [label, value] : header)
        if (*value)
            out << label << ": " << flat(**value) << '\n';

    WeldVerdicts welds(record, verdict, rows, sep);
    for (std::size_t i = 0; i < record.welds.size(); ++i) {
        const Weld& weld = record.welds[i];
        const WeldVerdict& wv = welds.of(i);
        out << '\n' << weldLine(weld, sep) << '\n';
        if (!weld.findings.empty()) {
            using Line = std::array<std::string, 7>;
            std::vector<Line> lines;
            lines.push_back({"Nr", "Ordnungsnr.", "Unregelm\u00E4\u00DFigkeit", "Messwert", "Grenzwert", "Ergebnis",
                             "Begr\u00FCndung"});
            for (std::size_t k = 0; k < weld.findings.size(); ++k) {
                const Finding& f = weld.findings[k];
                const FindingVerdict& fv = wv.findings[k];
                const int row = f.record.value_or(0);
                const bool known = row >= 1 && row <= rows.rowCount();
                lines.push_back({f.record ? std::to_string(row) : std::string(kNone),
                                 known ? flat(rows.text(row, field::kReference)) : std::string(),
                                 known ? flat(rows.text(row, field::kImperfection)) : std::string(),
                                 measuredText(f, fv, sep),
                                 fv.limit     ? quantityText(*fv.limit, fv.unit, sep)
                                 : fv.belongs ? fv.limitText
                                              : std::string(kNotApplicable),
                                 verdictWord(fv.verdict), fv.reason});
            }
            std::array<std::size_t, 7> width{};
            for (const Line& l : lines)
                for (std::size_t c = 0; c < l.size(); ++c)
                    width[c] = std::max(width[c], displayColumns(l[c]));
            for (const Line& l : lines) {
                out << "  " << std::string(width[0] - displayColumns(l[0]), ' ') << l[0];
                for (std::size_t c = 1; c + 1 < l.size(); ++c)
                    out << "  " << l[c] << std::string(width[c] - displayColumns(l[c]), ' ');
                out << "  " << l.back() << '\n';
            }
        }
        out << "Naht " << flat(weld.id) << ": " << verdictWord(wv.verdict) << " (" << wv.reason << ")\n";
    }
    out << "\nProtokoll: " << verdictWord(verdict.verdict) << " (" << verdict.reason << ")\n";
}

namespace {

void writeJson(std::ostream& out, const Record& record, const RecordVerdict& verdict, WeldVerdicts& welds)
{
    // Written member by member straight to out, a weld at a time: a record
    // of a hundred thousand findings never has its whole listing in memory
    // a second time.  The bytes are those of a compact JSON dump.
    out << "{\"verdict\":";
    writeJsonText(out, verdictKey(verdict.verdict));
    out << ",\"reason\":";
    writeJsonText(out, verdict.reason);
    out << ",\"welds\":[";
    for (std::size_t i = 0; i < record.welds.size(); ++i) {
        const Weld& weld = record.welds[i];
        const WeldVerdict& wv = welds.of(i);
        out << (i ? ",{\"id\":" : "{\"id\":");
        writeJsonText(out, weld.id);
        out << ",\"verdict\":";
        writeJsonText(out, verdictKey(wv.verdict));
        out << ",\"reason\":";
        writeJsonText(out, wv.reason);
        out << ",\"findings\":[";
        for (std::size_t k = 0; k < weld.findings.size(); ++k) {
            const FindingVerdict& fv = wv.findings[k];
            // A finding without a row or without a measured value has no
            // "record" or "value" member, as in the record file.
            out << (k ? ",{" : "{");
            if (fv.record)
                out << "\"record\":" << std::to_string(*fv.record) << ',';
            out << "\"verdict\":";
            writeJsonText(out, verdictKey(fv.verdict));
            const Finding& f = weld.findings[k];
            if (const auto value = f.value ? f.value->value() : std::nullopt) {
                out << ",\"value\":";
                writeJsonText(out, value->text("."));
            }
            if (fv.limit) {
                out << ",\"limit\":";
                writeJsonText(out, fv.limit->text("."));
                out << ",\"unit\":";
                writeJsonText(out, fv.unit);
                out << ",\"bound\":" << (fv.bound == Bound::Min ? "\"min\"" : "\"max\"");
            }
            out << ",\"reason\":";
            writeJsonText(out, fv.reason);
            out << '}';
        }
        out << "]}";
    }
    out << "]}\n";
}

} // namespace

int writeCheck(std::ostream& out, const std::string& fileName, const Record& record, const RecordVerdict& verdict,
               const CatalogueRows& rows, const CheckOptions& options)
{
    if (options.format == CheckOptions::Format::Json) {
        WeldVerdicts welds(record, verdict, rows, options.decimalSeparator);
        writeJson(out, record, verdict, welds);
    } else {
        writeCheckTable(out, fileName, record, verdict, rows, options.decimalSeparator);
    }
    return exitStatus(verdict.verdict);
}

int checkRecordFile(const std::filesystem::path& file, const CatalogueRows& rows, const CheckOptions& options,
                    std::ostream& out, std::ostream& err)
{
    Record record;
    try {
        record = loadRecord(file);
    } catch (const RecordError& e) {
        // The weld and finding in the inspector's words, the path in the
        // file after them for whoever mends it in an editor.
        err << e.withField() << '\n';
        return kCheckUnreadable;
    }
    return writeCheck(out, file.string(), record, judgeRecordWelds(record, rows, options.decimalSeparator), rows,
                      options);
}

} // namespace veltrano::record
