// The --check output: the table a person reads, the JSON a program reads,
// and the exit status of each verdict and of a file that cannot be read.
#include "record/Check.h"

#include "FixtureRows.h"
#include "record/RecordFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace veltrano::record;
namespace fs = std::filesystem;

namespace {

// Writes the text in binary mode, so the bytes reach the file unchanged, to a temp-directory file
// named with a random_device number. The destructor removes the file using the error_code
// overload, so a failed removal does not throw from the destructor.
class TempFile {
public:
    explicit TempFile(const std::string& text)
    {
        std::random_device seed;
        m_path = fs::temp_directory_path() / ("veltrano-check-" + std::to_string(seed()) + ".json");
        // The temporary ofstream is destroyed at the end of this statement. That flushes and
        // closes it, so the file is complete before anyone reads it.
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~TempFile()
    {
        std::error_code ec;
        fs::remove(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Builds a record with two welds: N1 (butt, level C, t 3.3) and N2 (fillet, level D, t 5). The
// caller supplies the contents of each findings array. N2 defaults to an empty array, and order
// and inspector fill the table header.
std::string recordWith(const std::string& findingsN1, const std::string& findingsN2 = "")
{
    return R"({"format":"veltrano-record","version":1,"inspection":{"order":"A-4711","inspector":"R. Weber"},)"
           R"("welds":[{"id":"N1","seam":"butt","level":"C","t":3.3,"l":100,"b":12,"bw":2,"findings":[)" +
           findingsN1 + R"(]},{"id":"N2","seam":"fillet","level":"D","t":5,"l":60,"b":7,"bw":1,"findings":[)" +
           findingsN2 + "]}]}";
}

// Holds the exit status and everything written to stdout and stderr by one checkRecordFile call.
struct CheckRun {
    int status;
    std::string out, err;
};

// The TempFile lives until check returns, so the file exists for the whole checkRecordFile call
// and is removed afterwards. Each call uses FixtureRows, not the shipped catalogue.
CheckRun check(const std::string& text, CheckOptions::Format format)
{
    const TempFile file(text);
    const FixtureRows rows;
    std::ostringstream out, err;
    CheckOptions options;
    options.format = format;
    const int status = checkRecordFile(file.path(), rows, options, out, err);
    return {status, out.str(), err.str()};
}

// 200 welds of both seams and all levels, with ids that need escaping and
// findings of every kind of row, some without their row or their value, and
// welds without findings.
std::string variedRecord()
{
    // Rows are chosen by (w + f) % 13, values by (w * 3 + f) % 8 and ids by w % 7. The values
    // cover quoted texts, a decimal comma, an exponent and trailing zeros.
    const int rowsUsed[] = {1, 10, 12, 13, 15, 16, 20, 29, 30, 33, 38, 51, 57};
    const char* values[] = {"0.35", "\"115\"", "0", "\"0,1\"", "1e-1", "2.50", "\"3\"", "0.330"};
    const char* ids[] = {"N", "Naht \\\"A\\\" ", "N\\\\", "N\\u0001\\t", "Stoß ", "N\\u2028", "N\\u007f"};
    std::string text = R"({"format":"veltrano-record","version":1,"welds":[)";
    for (int w = 0; w < 200; ++w) {
        // Worked example, w = 4: the id is "Stoß 4", the seam is butt (w is even), the level is
        // "BCD"[1] = C, t is 3 + 4 = 7, and there are 4 % 6 = 4 findings. Any w with w % 6 = 0 has
        // no findings.
        text += std::string(w ? "," : "") + R"({"id":")" + ids[w % 7] + std::to_string(w) + R"(","seam":")" +
                (w % 2 ? "fillet" : "butt") + R"(","level":")" + "BCD"[w % 3] + R"(","t":)" +
                std::to_string(3 + w % 9) + R"(,"l":100,"b":12,"bw":2,"findings":[)";
        // Now and then a finding without its row or without a value.
        for (int f = 0; f < w % 6; ++f)
            text += std::string(f ? "," : "") + R"({"remark":"x")" +
                    ((w + f) % 7 == 6 ? "" : R"(,"record":)" + std::to_string(rowsUsed[(w + f) % 13])) +
                    ((w + f) % 5 == 4 ? "" : std::string(R"(,"value":)") + values[(w * 3 + f) % 8]) + "}";
        text += "]}";
    }
    return text + "]}";
}

} // namespace

// The status is 0 when all findings are accepted or there are none, 1 when any finding is
// rejected, and 6 when some are open and none rejected. A record without welds is also 6. Both
// formats must give the same status and write nothing to stderr.
TEST(Check, ExitStatusFollowsTheRecordVerdict)
{
    struct Case {
        const char* name;
        std::string text;
        int status;
    };
    const Case cases[] = {
        {"all accepted", recordWith(R"({"record":13,"value":0.33})"), 0},
        {"one rejected among open", recordWith(R"({"record":13,"value":0.34})", R"({"record":29,"value":1})"), 1},
        {"open, nothing rejected", recordWith(R"({"record":13,"value":0.33})", R"({"record":29,"value":1})"), 6},
        {"no findings at all", recordWith(""), 0},
        {"no welds", R"({"format":"veltrano-record","version":1,"welds":[]})", 6},
    };
    for (const Case& c : cases) {
        for (auto format : {CheckOptions::Format::Table, CheckOptions::Format::Json}) {
            const CheckRun r = check(c.text, format);
            EXPECT_EQ(r.status, c.status) << c.name;
            EXPECT_EQ(r.err, "") << c.name;
        }
    }
}

TEST(Check, UnreadableRecordGivesFiveAndItsPlaceOnStderr)
{
    const CheckRun broken = check("{\n  \"format\": \"veltrano-record\",,\n}", CheckOptions::Format::Json);
    EXPECT_EQ(broken.status, kCheckUnreadable);
    // An unreadable file produces no partial table or JSON on stdout, only the message on stderr.
    EXPECT_EQ(broken.out, "");
    EXPECT_NE(broken.err.find(".json: Zeile 2, Spalte 31: "), std::string::npos) << broken.err;

    // Row 90 is refused while the file is read, so no verdict is written. The status is the same
    // as for a file whose syntax is broken.
    const CheckRun bad = check(recordWith(R"({"record":90,"value":1})"), CheckOptions::Format::Table);
    EXPECT_EQ(bad.status, kCheckUnreadable);
    EXPECT_EQ(bad.out, "");
    // The weld and finding as the inspector knows them, the path in the file
    // after them for whoever mends it in an editor.
    EXPECT_NE(bad.err.find(".json: Naht N1, Befund 1 (welds[0].findings[0].record): Katalogzeile muss eine Nummer "
                           "von 1 bis 89 sein, gefunden 90\n"),
              std::string::npos)
        << bad.err;

    const FixtureRows rows;
    std::ostringstream out, err;
    // Default options and a path that does not exist: the missing file is reported by name with
    // the same status.
    EXPECT_EQ(checkRecordFile(fs::temp_directory_path() / "veltrano-gibt-es-nicht.json", rows, {}, out, err),
              kCheckUnreadable);
    EXPECT_NE(err.str().find("veltrano-gibt-es-nicht.json"), std::string::npos);
}

TEST(Check, JsonNamesEveryVerdictWithItsExactLimit)
{
    // Row 13 with 0.35 is above 0,33 mm, so it is rejected. Row 20 with the quoted "115" is judged
    // against the minimum of 110°. Row 1 is rejected without a limit. On N2, row 12 does not apply
    // to a fillet weld and stays open, so the record is rejected overall.
    const CheckRun r =
        check(recordWith(R"({"record":13,"value":0.35},{"record":20,"value":"115"},{"record":1,"value":0})",
                         R"({"record":12,"value":"0,1"})"),
              CheckOptions::Format::Json);
    ASSERT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(r.out.back(), '\n');
    // The first newline is also the last character, so the whole JSON is exactly one line.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line";
    // ordered_json keeps the member order of the output, so the comparison of whole findings below
    // also checks that order.
    const auto j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["verdict"], "rejected");
    ASSERT_EQ(j["welds"].size(), 2u);
    const auto& n1 = j["welds"][0];
    EXPECT_EQ(n1["id"], "N1");
    EXPECT_EQ(n1["verdict"], "rejected");
    // In JSON, the value and limit are texts with "." as the separator, while the reason keeps the
    // decimal comma.
    EXPECT_EQ(n1["findings"][0], nlohmann::ordered_json::parse(
                                     R"({"record":13,"verdict":"rejected","value":"0.35","limit":"0.33","unit":"mm",)"
                                     R"("bound":"max","reason":"Messwert 0,35 mm > Grenzwert 0,33 mm"})"));
    EXPECT_EQ(n1["findings"][1]["limit"], "110");
    EXPECT_EQ(n1["findings"][1]["unit"], "°");
    EXPECT_EQ(n1["findings"][1]["bound"], "min");
    EXPECT_EQ(n1["findings"][2]["verdict"], "rejected");
    EXPECT_FALSE(n1["findings"][2].contains("limit")) << "a verdict text has no numeric limit";
    const auto& n2 = j["welds"][1];
    EXPECT_EQ(n2["verdict"], "open");
    EXPECT_FALSE(n2["findings"][0].contains("limit"));
    EXPECT_EQ(n2["findings"][0]["reason"], "nicht zutreffend für diese Naht (Kehlnaht, a = 5 mm)");
}

TEST(Check, FindingsWithoutValueOrRow)
{
    // A crack needs no measured value; a numeric row without one and a
    // finding without its row wait for the inspector.
    const std::string text = recordWith(R"({"record":1},{"record":13},{"location":"Wurzel"})");
    const CheckRun json = check(text, CheckOptions::Format::Json);
    // The crack in row 1 is rejected without a value. That outweighs the two open findings, so the
    // whole record is rejected.
    ASSERT_EQ(json.status, kCheckRejected) << json.err;
    const auto findings = nlohmann::ordered_json::parse(json.out)["welds"][0]["findings"];
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0],
              nlohmann::ordered_json::parse(R"({"record":1,"verdict":"rejected","reason":"nicht zulässig"})"));
    EXPECT_EQ(findings[1], nlohmann::ordered_json::parse(R"({"record":13,"verdict":"open","limit":"0.33","unit":"mm",)"
                                                         R"("bound":"max","reason":"Messwert angeben"})"));
    EXPECT_EQ(findings[2], nlohmann::ordered_json::parse(R"({"verdict":"open","reason":"Katalogzeile wählen"})"));

    const CheckRun table = check(text, CheckOptions::Format::Table);
    EXPECT_EQ(table.status, kCheckRejected);
    // A missing value, row or catalogue number appears in the table as "–". The columns widen to
    // their longest entry, such as "nicht zulässig".
    EXPECT_NE(table.out.find("  Nr  Ordnungsnr.  Unregelmäßigkeit  Messwert  Grenzwert       Ergebnis        "
                             "Begründung\n"
                             "   1  100          Riss              –         nicht zulässig  zurückgewiesen  "
                             "nicht zulässig\n"
                             "  13  5011, 5012   Einbrandkerbe     –         0,33 mm         offen           "
                             "Messwert angeben\n"
                             "   –                                 –                         offen           "
                             "Katalogzeile wählen\n"),
              std::string::npos)
        << table.out;
}

TEST(Check, TableForAPerson)
{
    // Row 13 with 0.35 is rejected. Row 12 does not apply to butt weld N1, so its value 0.1 is
    // shown without a unit and the finding stays open.
    const CheckRun r =
        check(recordWith(R"({"record":13,"value":0.35},{"record":12,"value":0.1})"), CheckOptions::Format::Table);
    EXPECT_EQ(r.status, 1);
    const std::string expected =
        "Prüfprotokoll FILE\n"
        "Norm: DIN EN ISO 5817\n"
        "Auftrag: A-4711\n"
        "Prüfer: R. Weber\n"
        "\n"
        "Naht N1 (Stumpfnaht, Bewertungsgruppe C, t = 3,3 mm, l = 100 mm, b = 12 mm, bw = 2 mm)\n"
        "  Nr  Ordnungsnr.  Unregelmäßigkeit  Messwert  Grenzwert         Ergebnis        Begründung\n"
        "  13  5011, 5012   Einbrandkerbe     0,35 mm   0,33 mm           zurückgewiesen  "
        "Messwert 0,35 mm > Grenzwert 0,33 mm\n"
        "  12  5011, 5012   Einbrandkerbe     0,1       nicht zutreffend  offen           "
        "nicht zutreffend für diese Naht (Stumpfnaht, t = 3,3 mm)\n"
        "Naht N1: zurückgewiesen (2 Befunde: 1 zurückgewiesen, 1 offen)\n"
        "\n"
        "Naht N2 (Kehlnaht, Bewertungsgruppe D, a = 5 mm, l = 60 mm, b = 7 mm, bw = 1 mm)\n"
        "Naht N2: angenommen (keine Befunde)\n"
        "\n"
        "Protokoll: zurückgewiesen (2 Nähte: 1 zurückgewiesen, 1 angenommen)\n";
    // The first line names the temporary file, whose name is random. It is replaced by FILE before
    // the whole text is compared.
    std::string out = r.out;
    const auto nameEnd = out.find('\n');
    // Both sizes are in bytes ("ü" is two), matching the byte offset returned by find, so exactly
    // the file name is replaced.
    out.replace(std::string("Prüfprotokoll ").size(), nameEnd - std::string("Prüfprotokoll ").size(), "FILE");
    EXPECT_EQ(out, expected);
}

// The JSON is written piece by piece; it must be, byte for byte, the compact
// dump of the same verdicts built as one document: texts with quotes,
// backslashes, control characters, non-ASCII and a broken byte, numbers of
// every kind of row, welds without findings, over many welds.
TEST(Check, JsonIsTheCompactDumpOfTheVerdicts)
{
    // The id is set after parsing, so the invalid UTF-8 bytes reach writeCheck directly.
    Record record = parseRecord(variedRecord(), "big.json");
    record.welds[3].id = "N\xFF\xC3";
    const FixtureRows rows;
    const RecordVerdict verdict = judgeRecord(record, rows);

    // The expected document is built in the writer's member order. Record and value appear only
    // when present, and limit, unit and bound only together, when there is a limit.
    nlohmann::ordered_json root;
    root["verdict"] = verdictKey(verdict.verdict);
    root["reason"] = verdict.reason;
    root["welds"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < record.welds.size(); ++i) {
        const WeldVerdict& wv = verdict.welds[i];
        nlohmann::ordered_json w;
        w["id"] = record.welds[i].id;
        w["verdict"] = verdictKey(wv.verdict);
        w["reason"] = wv.reason;
        w["findings"] = nlohmann::ordered_json::array();
        for (std::size_t k = 0; k < wv.findings.size(); ++k) {
            const FindingVerdict& fv = wv.findings[k];
            nlohmann::ordered_json f;
            if (fv.record)
                f["record"] = *fv.record;
            f["verdict"] = verdictKey(fv.verdict);
            if (const auto& value = record.welds[i].findings[k].value)
                f["value"] = value->value()->text(".");
            if (fv.limit) {
                f["limit"] = fv.limit->text(".");
                f["unit"] = fv.unit;
                f["bound"] = fv.bound == Bound::Min ? "min" : "max";
            }
            f["reason"] = fv.reason;
            w["findings"].push_back(std::move(f));
        }
        root["welds"].push_back(std::move(w));
    }
    std::ostringstream out;
    // The JSON format is used with "," in the reasons, as the braced CheckOptions states.
    writeCheck(out, "big.json", record, verdict, rows, {CheckOptions::Format::Json, ","});
    // dump(-1) is compact, and ensure_ascii false keeps non-ASCII as it is. The replace handler
    // turns the broken bytes into U+FFFD, so the writer must do the same.
    EXPECT_EQ(out.str(), root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
    // This guards the record itself. If variedRecord stopped producing one of these kinds, the
    // equality above would prove less, and this check fails instead.
    for (const char* kind : {"\"limit\":", "\"bound\":\"min\"", "\"bound\":\"max\"", "\"findings\":[]", "\\\"", "\\\\",
                             "\\u0001", "\\t", "\xEF\xBF\xBD", "\u2028"})
        EXPECT_NE(out.str().find(kind), std::string::npos) << "the record lacks a case: " << kind;
}

// The tool keeps only the verdicts of the record and of its welds
// (judgeRecordWelds) and judges each weld's findings as it writes them: the
// listing is still that of the whole verdict, byte for byte, in both forms
// and with either decimal separator in the reasons.
TEST(Check, ListingJudgedWeldByWeldIsThatOfTheWholeVerdict)
{
    // judgeRecordWelds leaves every weld's findings empty, so writeCheck must judge them itself.
    // The result must match the whole verdict in both output formats and with both separators.
    const Record record = parseRecord(variedRecord(), "big.json");
    const FixtureRows rows;
    for (const char* sep : {",", "."}) {
        const RecordVerdict whole = judgeRecord(record, rows, sep);
        const RecordVerdict welds = judgeRecordWelds(record, rows, sep);
        EXPECT_EQ(welds.verdict, whole.verdict);
        EXPECT_EQ(welds.reason, whole.reason);
        ASSERT_EQ(welds.welds.size(), whole.welds.size());
        for (std::size_t i = 0; i < whole.welds.size(); ++i) {
            EXPECT_EQ(welds.welds[i].verdict, whole.welds[i].verdict) << i;
            EXPECT_EQ(welds.welds[i].reason, whole.welds[i].reason) << i;
            EXPECT_TRUE(welds.welds[i].findings.empty()) << i;
        }
        for (auto format : {CheckOptions::Format::Table, CheckOptions::Format::Json}) {
            CheckOptions options;
            options.format = format;
            options.decimalSeparator = sep;
            std::ostringstream fromWhole, weldByWeld;
            // The return values are compared as well, so both paths report the same status.
            EXPECT_EQ(writeCheck(fromWhole, "big.json", record, whole, rows, options),
                      writeCheck(weldByWeld, "big.json", record, welds, rows, options));
            EXPECT_EQ(weldByWeld.str(), fromWhole.str()) << sep;
        }
    }
}
