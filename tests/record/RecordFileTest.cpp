// The record file: what the program writes it reads back byte for byte,
// members it does not know travel along, and a broken or bad file is refused
// with its place (line and column, or the field) and is never overwritten.
#include "record/RecordFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <tuple>

using namespace veltrano;
using namespace veltrano::record;
namespace fs = std::filesystem;

using veltrano::test::readAll;
using veltrano::test::writeAll;

namespace {

// The canonical form, as saveRecord writes it: known members in their fixed
// order, unknown ones after them, numbers as written.
const char* const kCanonical = R"({
  "format": "veltrano-record",
  "version": 1,
  "inspection": {
    "order": "A-4711",
    "component": "Träger T3",
    "standard": "DIN EN ISO 5817",
    "method": "VT",
    "inspector": "R. Weber",
    "qualification": "ISO 9712 VT 2",
    "date": "2026-12-10",
    "remarks": "Zeile eins\nZeile \"zwei\"",
    "x-customer": {
      "ref": [
        1,
        2.50,
        "drei",
        {},
        []
      ]
    }
  },
  "welds": [
    {
      "id": "N1",
      "seam": "butt",
      "level": "C",
      "t": 3.30,
      "l": "99,5",
      "b": 12,
      "bw": 2,
      "welder_test": false,
      "welder": "S-12",
      "findings": [
        {
          "record": 13,
          "value": 0.330,
          "length": 1E1,
          "remark": "Wurzelseite",
          "judgement": "accepted",
          "x-photo": "img_001.jpg"
        }
      ],
      "x-station": null
    },
    {
      "id": "N2",
      "seam": "fillet",
      "level": "B",
      "t": 5,
      "l": 100,
      "b": 7,
      "bw": 1,
      "findings": []
    }
  ],
  "x-generator": true
}
)";

// The error of parsing a text, or a failure when there is none.
RecordError errorOf(const std::string& text)
{
    // Parses text expected to fail and returns its RecordError. If parsing succeeds, the test
    // fails and an empty error is returned so the caller's checks can still run.
    try {
        parseRecord(text, "pruefung.json");
    } catch (const RecordError& e) {
        return e;
    }
    ADD_FAILURE() << "accepted: " << text;
    return RecordError("", 0, 0, "", "");
}

} // namespace

// The dates of a record and of the evaluation's date filter.
TEST(RecordFile, CalendarDatesMustExist)
{
    // 2024 and 2000 are leap years, while 1900 is not (divisible by 100 but not by 400). An
    // unpadded month, another layout, an empty text or a time suffix is refused.
    for (const char* good : {"2026-03-01", "2024-02-29", "2000-02-29", "1999-12-31"})
        EXPECT_TRUE(isCalendarDate(good)) << good;
    for (const char* bad :
         {"2026-02-29", "1900-02-29", "2026-13-01", "2026-04-31", "2026-3-01", "01.03.2026", "", "2026-03-01T08:00"})
        EXPECT_FALSE(isCalendarDate(bad)) << bad;
}

TEST(RecordFile, ReadsTheModelAsWritten)
{
    // t keeps "3.30" as written while its value reads 3.3. The quoted "99,5" is read as 99.5, and
    // 1E1 as 10. The unknown x-photo is kept in extra, and a missing drawing stays empty.
    const Record r = parseRecord(kCanonical, "pruefung.json");
    EXPECT_EQ(r.inspection.component, "Träger T3");
    EXPECT_FALSE(r.inspection.drawing);
    ASSERT_EQ(r.welds.size(), 2u);
    const Weld& w = r.welds[0];
    EXPECT_EQ(w.level, QualityLevel::C);
    EXPECT_EQ(w.t.text, "3.30");
    EXPECT_EQ(w.t.value()->text(), "3.3");
    EXPECT_TRUE(w.l.quoted);
    EXPECT_EQ(w.l.value()->text(), "99.5");
    EXPECT_EQ(w.welderTest, false);
    EXPECT_FALSE(w.railBridge);
    ASSERT_EQ(w.findings.size(), 1u);
    EXPECT_EQ(w.findings[0].value->text, "0.330");
    EXPECT_EQ(w.findings[0].length->value()->text(), "10");
    EXPECT_EQ(w.findings[0].judgement, Judgement::Accepted);
    ASSERT_EQ(w.findings[0].extra.size(), 1u);
    EXPECT_EQ(w.findings[0].extra[0].first, "x-photo");
    EXPECT_EQ(r.welds[1].seam, SeamType::Fillet);
    EXPECT_EQ(r.inspection.standardOrDefault(), "DIN EN ISO 5817");
    EXPECT_EQ(Inspection{}.standardOrDefault(), "DIN EN ISO 5817");
}

TEST(RecordFile, RoundTripIsByteStable)
{
    // The text must come back exactly, including the final newline after the closing brace.
    EXPECT_EQ(serializeRecord(parseRecord(kCanonical, "a.json")), kCanonical);

    // After a save, a load and a second save, only one file is left in the folder, so any
    // temporary file saveRecord uses has been removed.
    veltrano::test::TestFolder folder{"record-test"};
    const fs::path file = folder / "pruefung.json";
    saveRecord(parseRecord(kCanonical, "a.json"), file);
    EXPECT_EQ(readAll(file), kCanonical);
    saveRecord(loadRecord(file), file);
    EXPECT_EQ(readAll(file), kCanonical);
    EXPECT_EQ(folder.names().size(), 1u) << "no temporary file stays behind";
}

TEST(RecordFile, ForeignLayoutIsSavedInTheCanonicalFormWithEverythingKept)
{
    // Unknown members first, compact layout, known members out of order.
    const std::string foreign =
        R"({"x-first":{"a":[1.50,true]},"welds":[{"findings":[{"judgement":"rejected","value":"0,35","record":13}],)"
        R"("bw":2,"b":12,"l":100,"t":3.3,"level":"C","seam":"butt","id":"N1","x-w":"w"}],)"
        R"("inspection":{"x-h":1,"date":"2026-12-10T08:30:00+01:00"},"version":1,"format":"veltrano-record"})";
    const std::string saved = serializeRecord(parseRecord(foreign, "f.json"));
    const auto j = nlohmann::ordered_json::parse(saved);
    EXPECT_EQ(j["x-first"]["a"][1], true);
    EXPECT_NE(saved.find("1.50"), std::string::npos) << "a number keeps its digits";
    EXPECT_EQ(j["welds"][0]["findings"][0]["value"], "0,35") << "a number in quotes stays a text";
    EXPECT_EQ(j["welds"][0]["x-w"], "w");
    EXPECT_EQ(j["inspection"]["x-h"], 1);
    // "format" stood last in the input and comes first once saved.
    EXPECT_EQ(j.begin().key(), "format");
    // A second pass over the saved text changes nothing.
    EXPECT_EQ(serializeRecord(parseRecord(saved, "f.json")), saved);
}

TEST(RecordFile, BrokenFilesAreRefusedWithLineAndColumn)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t line, column;
    };
    // Worked example: in "text after the end", the text `{"format":"veltrano-record"}` takes 28
    // columns and a space follows, so the x is at column 30. In "after an umlaut", the second
    // comma is character 21 but byte 22.
    const Case cases[] = {
        {"missing comma", "{\n  \"format\": \"veltrano-record\"\n  \"version\": 1\n}", 3, 3},
        {"cut short", "{\n  \"format\": \"veltrano-record\",\n  \"welds\": [", 3, 13},
        {"text after the end", "{\"format\":\"veltrano-record\"} x", 1, 30},
        // the column counts characters: "ä" is two bytes but one column
        {"after an umlaut", "{\"order\": \"Träger\" ,, }", 1, 21},
        {"invalid UTF-8", "{\"order\": \"Tr\xE4ger\"}", 1, 14},
        {"empty file", "", 1, 1},
    };
    for (const Case& c : cases) {
        const RecordError e = errorOf(c.text);
        EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
        EXPECT_EQ(e.column(), c.column) << c.name << ": " << e.what();
        EXPECT_EQ(e.file(), "pruefung.json") << c.name;
        // Every syntax error begins with the file name followed by "Zeile ".
        EXPECT_NE(std::string(e.what()).find("pruefung.json: Zeile "), std::string::npos) << e.what();
    }
}

TEST(RecordFile, BadValuesAreRefusedWithTheirField)
{
    // A weld and a finding are named as the inspector knows them (the weld by
    // its id, the finding counted from 1); the path in the file stays the
    // field, for programs and for the command line.
    struct Case {
        const char* name;
        const char* pointer; // JSON pointer into the canonical record
        nlohmann::ordered_json value;
        const char* field;
        const char* said; // how the message begins after the file name
    };
    using J = nlohmann::ordered_json;
    const Case cases[] = {
        {"unknown level", "/welds/1/level", "E", "welds[1].level", "Naht N2: Bewertungsgruppe ist unbekannt: »E«"},
        {"level in lower case", "/welds/1/level", "b", "welds[1].level", "Naht N2: Bewertungsgruppe ist unbekannt"},
        {"unknown seam", "/welds/0/seam", "none", "welds[0].seam", "Naht N1: Nahtart ist unbekannt"},
        {"record 0", "/welds/0/findings/0/record", 0, "welds[0].findings[0].record",
         "Naht N1, Befund 1: Katalogzeile muss eine Nummer von 1 bis 89 sein, gefunden 0"},
        {"record 90", "/welds/0/findings/0/record", 90, "welds[0].findings[0].record",
         "Naht N1, Befund 1: Katalogzeile muss eine Nummer von 1 bis 89 sein, gefunden 90"},
        {"record not whole", "/welds/0/findings/0/record", 13.5, "welds[0].findings[0].record",
         "Naht N1, Befund 1: Katalogzeile muss eine ganze Zahl sein"},
        {"record as text", "/welds/0/findings/0/record", "13", "welds[0].findings[0].record",
         "Naht N1, Befund 1: Katalogzeile muss eine ganze Zahl sein"},
        {"negative value", "/welds/0/findings/0/value", -0.1, "welds[0].findings[0].value",
         "Naht N1, Befund 1: Messwert muss eine Zahl ab 0 sein, gefunden -0.1"},
        {"non-numeric value", "/welds/0/findings/0/value", "0,3 mm", "welds[0].findings[0].value",
         "Naht N1, Befund 1: Messwert muss eine Zahl ab 0 sein"},
        {"exponent inside a text", "/welds/0/findings/0/value", "3e-1", "welds[0].findings[0].value",
         "Naht N1, Befund 1: Messwert muss eine Zahl ab 0 sein"},
        {"value true", "/welds/0/findings/0/value", true, "welds[0].findings[0].value",
         "Naht N1, Befund 1: Messwert muss eine Zahl sein, gefunden true"},
        {"value null", "/welds/0/findings/0/value", nullptr, "welds[0].findings[0].value",
         "Naht N1, Befund 1: Messwert muss eine Zahl sein, gefunden null"},
        {"negative length", "/welds/0/findings/0/length", -5, "welds[0].findings[0].length",
         "Naht N1, Befund 1: Länge muss eine Zahl ab 0 sein"},
        {"unknown judgement", "/welds/0/findings/0/judgement", "ok", "welds[0].findings[0].judgement",
         "Naht N1, Befund 1: Urteil des Prüfers ist unbekannt"},
        {"finding not an object", "/welds/0/findings/0", 7, "welds[0].findings[0]",
         "Naht N1, Befund 1: muss ein Objekt sein"},
        // a weld without an id of its own is counted
        {"duplicate weld id", "/welds/1/id", "N1", "welds[1].id", "Naht Nr. 2: Kennung »N1« hat schon Naht Nr. 1"},
        {"empty weld id", "/welds/1/id", "", "welds[1].id", "Naht Nr. 2: Kennung ist leer"},
        {"weld id no text", "/welds/0/id", 7, "welds[0].id", "Naht Nr. 1: Kennung muss ein Text sein"},
        {"t below 0.5", "/welds/0/t", 0.49, "welds[0].t", "Naht N1: Materialdicke t muss eine Zahl von 0,5 bis"},
        {"t with three decimals", "/welds/0/t", "3,333", "welds[0].t", "Naht N1: Materialdicke t muss"},
        {"a of a fillet weld", "/welds/1/t", 0.4, "welds[1].t", "Naht N2: Kehlnahtdicke a muss"},
        {"l above 1000", "/welds/0/l", 1000.01, "welds[0].l", "Naht N1: Nahtlänge l muss"},
        {"b above 100", "/welds/0/b", 101, "welds[0].b", "Naht N1: Nahtbreite b muss"},
        {"bw below 1", "/welds/1/bw", 0.5, "welds[1].bw", "Naht N2: Wurzelbreite bw muss"},
        {"option not a flag", "/welds/0/welder_test", "ja", "welds[0].welder_test",
         "Naht N1: Schweißerprüfung muss true oder false sein"},
        {"header not a text", "/inspection/order", 4711, "inspection.order",
         "Prüfauftrag: Auftrag muss ein Text sein, gefunden 4711"},
        {"date not ISO 8601", "/inspection/date", "10.12.2026", "inspection.date",
         "Prüfauftrag: Prüfdatum muss ein Datum nach ISO 8601 sein"},
        {"date of no calendar", "/inspection/date", "2026-02-29", "inspection.date", "Prüfauftrag: Prüfdatum muss"},
        {"findings not a list", "/welds/1/findings", J::object(), "welds[1].findings",
         "Naht N2: Befunde müssen eine Liste sein"},
        {"weld not an object", "/welds/1", 7, "welds[1]", "Naht Nr. 2: muss ein Objekt sein, gefunden 7"},
        // the file's own members keep their names
        {"other format", "/format", "veltrano-batch", "format", "format: ist »veltrano-batch«"},
        {"version as text", "/version", "1", "version", "version: Die Version muss eine ganze Zahl sein"},
        {"version 0", "/version", 0, "version", "version: unbekannte Version 0"},
    };
    // Each case changes one member of kCanonical through its JSON pointer and dumps it compactly.
    // The error must come from checking fields, not from the syntax.
    for (const Case& c : cases) {
        auto j = J::parse(kCanonical);
        j[J::json_pointer(c.pointer)] = c.value;
        const RecordError e = errorOf(j.dump());
        EXPECT_EQ(e.field(), c.field) << c.name << ": " << e.what();
        EXPECT_EQ(e.line(), 0u) << c.name;
        // rfind(prefix, 0) == 0 tests that the message begins with the file name followed by said.
        EXPECT_EQ(std::string(e.what()).rfind(std::string("pruefung.json: ") + c.said, 0), 0u)
            << c.name << ": " << e.what();
    }

    // Missing members name the field that is missing.
    for (const auto& [pointer, field, said] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"/welds/1/bw", "welds[1].bw", "Naht N2: Wurzelbreite bw fehlt"},
             {"/welds/0/id", "welds[0].id", "Naht Nr. 1: Kennung fehlt"},
             {"/welds", "welds", "welds: fehlt"},
             {"/version", "version", "version: fehlt"}}) {
        auto j = J::parse(kCanonical);
        const std::string p = pointer;
        // Removes the last pointer segment from its parent. For "/welds/1/bw", "bw" is erased from
        // "/welds/1". For "/welds", the parent is the root pointer "".
        j[J::json_pointer(p.substr(0, p.rfind('/')))].erase(p.substr(p.rfind('/') + 1));
        const RecordError e = errorOf(j.dump());
        EXPECT_EQ(e.field(), field);
        // Here the whole message is compared exactly, not just its beginning.
        EXPECT_EQ(std::string(e.what()), std::string("pruefung.json: ") + said);
    }

    // A key twice in one object is named by its path.
    const RecordError twice = errorOf(R"({"format":"veltrano-record","version":1,"welds":[{"id":"a","id":"b"}]})");
    EXPECT_EQ(twice.field(), "welds[0].id");
}

TEST(RecordFile, ErrorsNameTheWeldAndFindingAndForTheCommandLineThePath)
{
    using J = nlohmann::ordered_json;
    auto j = J::parse(kCanonical);
    // The new finding is counted from 1 as "Befund 2" in the message, but from 0 as findings[1] in
    // the field path.
    j["welds"][0]["findings"].push_back({{"record", 15}, {"value", "viel"}});
    const RecordError e = errorOf(j.dump());
    EXPECT_STREQ(e.what(), "pruefung.json: Naht N1, Befund 2: Messwert muss eine Zahl ab 0 sein, gefunden »viel«");
    // place, message and withField are the pieces of what(). withField adds the field path in
    // parentheses after the place.
    EXPECT_EQ(e.place(), "Naht N1, Befund 2");
    EXPECT_EQ(e.message(), "Messwert muss eine Zahl ab 0 sein, gefunden »viel«") << "the window shows this alone";
    EXPECT_EQ(e.withField(), "pruefung.json: Naht N1, Befund 2 (welds[0].findings[1].value): Messwert muss eine Zahl "
                             "ab 0 sein, gefunden »viel«");

    // An id that would break the message is quoted as every value is: cut
    // short, its control characters written out.
    j = J::parse(kCanonical);
    // The id holds a newline and 60 ones. Level E makes an error that names this weld, so the id
    // appears in the message with \n written out and is cut short with "…".
    j["welds"][0]["id"] = "N\n" + std::string(60, '1');
    j["welds"][0]["level"] = "E";
    const std::string hostile = errorOf(j.dump()).what();
    EXPECT_EQ(hostile.rfind("pruefung.json: Naht N\\n1111", 0), 0u) << hostile;
    EXPECT_NE(hostile.find("…: Bewertungsgruppe"), std::string::npos) << hostile;

    // An error without a weld or finding, or at a line and column, reads the
    // same both ways.
    for (const std::string& text :
         {std::string(R"({"format":"veltrano-record","version":7,"welds":[]})"), std::string("{\n  x")}) {
        const RecordError plain = errorOf(text);
        EXPECT_EQ(plain.withField(), plain.what());
    }
}

TEST(RecordFile, FindingsWithoutRowOrValue)
{
    // A crack has no measured value, a finding just added no catalogue row:
    // both are read and written without the member.  A finding with nothing
    // entered at all is left out when the record is written; one with any
    // entry (even one this version does not know) is kept.
    using J = nlohmann::ordered_json;
    // The six findings added here take indices 1 to 6. Index 2 is an empty object, and each of the
    // others carries exactly one entry, including an unknown x-photo.
    auto j = J::parse(kCanonical);
    auto& findings = j["welds"][0]["findings"];
    findings.push_back({{"record", 1}, {"location", "Decklage"}});
    findings.push_back(J::object());
    findings.push_back({{"remark", "Zeile noch wählen"}});
    findings.push_back({{"x-photo", "img_002.jpg"}});
    findings.push_back({{"judgement", "rejected"}});
    findings.push_back({{"value", 0.2}});
    const Record r = parseRecord(j.dump(), "pruefung.json");
    const auto& read = r.welds[0].findings;
    ASSERT_EQ(read.size(), 7u);
    EXPECT_EQ(read[1].record, 1);
    EXPECT_FALSE(read[1].value);
    EXPECT_FALSE(read[2].record);
    EXPECT_TRUE(read[2].isEmpty());
    EXPECT_FALSE(read[3].isEmpty());
    EXPECT_FALSE(read[4].isEmpty());
    EXPECT_FALSE(read[5].isEmpty());
    EXPECT_FALSE(read[6].isEmpty());

    const std::string saved = serializeRecord(r);
    const J written = J::parse(saved);
    const J& kept = written["welds"][0]["findings"];
    // Of 7 findings read, the empty one at index 2 is dropped, so 6 are written. The rest keep
    // their order and their own members.
    ASSERT_EQ(kept.size(), 6u) << saved;
    EXPECT_EQ(kept[1], (J{{"record", 1}, {"location", "Decklage"}}));
    EXPECT_EQ(kept[2], (J{{"remark", "Zeile noch wählen"}}));
    EXPECT_EQ(kept[3], (J{{"x-photo", "img_002.jpg"}}));
    EXPECT_EQ(kept[4], (J{{"judgement", "rejected"}}));
    EXPECT_EQ(kept[5], (J{{"value", 0.2}}));
    EXPECT_EQ(serializeRecord(parseRecord(saved, "f.json")), saved) << "saved again byte for byte";
}

TEST(RecordFile, NewerVersionIsRefusedBeforeItsContent)
{
    // A version 2 file may be built quite differently; only its version is read.
    const RecordError e = errorOf(R"({"format":"veltrano-record","version":2,"welds":"anders"})");
    EXPECT_EQ(e.field(), "version");
    EXPECT_NE(e.message().find("neuer als diese Programmversion"), std::string::npos) << e.what();
}

TEST(RecordFile, UnreadableFileIsNeverOverwritten)
{
    veltrano::test::TestFolder folder{"record-test"};
    const Record good = parseRecord(kCanonical, "a.json");
    const std::string newer = R"({"format":"veltrano-record","version":2,"welds":[]})";
    // Broken syntax, a newer version and plain text are each refused. The file keeps its bytes and
    // stays the only entry in the folder, then it is removed before the next content is tried.
    for (const std::string& content : {std::string("{ kaputt"), newer, std::string("Einkaufsliste\n")}) {
        const fs::path file = folder / "alt.json";
        writeAll(file, content);
        EXPECT_THROW(saveRecord(good, file), RecordError) << content;
        EXPECT_EQ(readAll(file), content);
        EXPECT_EQ(folder.names().size(), 1u);
        fs::remove(file);
    }

    // An invalid record in memory is not saved over a good file either.
    const fs::path file = folder / "gut.json";
    // First a good record is saved, then a copy with row 0. Saving the copy must fail at that
    // field and leave the earlier file byte for byte.
    saveRecord(good, file);
    Record bad = good;
    bad.welds[0].findings[0].record = 0;
    try {
        saveRecord(bad, file);
        ADD_FAILURE() << "saved a record with record 0";
    } catch (const RecordError& e) {
        EXPECT_EQ(e.field(), "welds[0].findings[0].record");
    }
    EXPECT_EQ(readAll(file), kCanonical);
}

TEST(RecordFile, MissingFileIsNamed)
{
    veltrano::test::TestFolder folder{"record-test"};
    // Loading a file that does not exist throws a RecordError whose message contains the file
    // name.
    try {
        loadRecord(folder / "fehlt.json");
        ADD_FAILURE();
    } catch (const RecordError& e) {
        EXPECT_NE(std::string(e.what()).find("fehlt.json"), std::string::npos);
    }
}
