// Reading a record, with hostile files: a NUL byte is an error at its place,
// only a regular file of bounded size is read (a pipe nobody writes or an
// endless device is refused at once), a huge object is read in linear time,
// every valid JSON number is read exactly or refused for its real reason,
// and every message stays short, whole and German.
#include "record/FileStamp.h"
#include "record/FileText.h"
#include "record/RecordFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace veltrano::record;
namespace fs = std::filesystem;

using veltrano::test::writeAll;

namespace {

const std::string kHead = R"({"format":"veltrano-record","version":1,"welds":[)";

// One butt weld at level C with the given dimension t and one finding of
// record 13 with the given value, both as written.
std::string recordWith(const std::string& t, const std::string& value)
{
    return kHead + R"({"id":"N1","seam":"butt","level":"C","t":)" + t + R"(,"l":100,"b":12,"bw":2,)" +
           R"("findings":[{"record":13,"value":)" + value + "}]}]}\n";
}

RecordError errorOf(const std::string& text)
{
    try {
        parseRecord(text, "pruefung.json");
    } catch (const RecordError& e) {
        return e;
    }
    ADD_FAILURE() << "accepted: " << text.substr(0, 200);
    return RecordError("", 0, 0, "", "");
}

// The message of reading a file, or a failure when it is read.
std::string readError(const fs::path& file, std::uintmax_t maxBytes = kMaxRecordBytes)
{
    try {
        readRecordText(file, maxBytes);
    } catch (const RecordError& e) {
        return e.what();
    }
    ADD_FAILURE() << "read: " << file;
    return {};
}

bool has(const std::string& s, const std::string& part)
{
    return s.find(part) != std::string::npos;
}

} // namespace

// ---- 1. a NUL byte -------------------------------------------------------------

TEST(RecordReading, ANulByteIsAnErrorAtItsPlaceNotTheEndOfTheFile)
{
    const std::string valid = recordWith("3.3", "0.2");
    // Everything after the NUL was ignored: the second weld vanished.
    std::string text = valid;
    text.pop_back(); // the final line break
    text += std::string(1, '\0') + "\n" + R"({"welds":[{"id":"N2"}]})";
    const RecordError e = errorOf(text);
    EXPECT_EQ(e.line(), 1u) << e.what();
    EXPECT_EQ(e.column(), valid.size()) << e.what();
    EXPECT_TRUE(has(e.message(), "NUL")) << e.what();

    // On the second line, after an umlaut: the column counts characters.
    const RecordError second = errorOf("{\n  \"x\": \"Tr\u00E4ger\"" + std::string(1, '\0') + "}");
    EXPECT_EQ(second.line(), 2u);
    EXPECT_EQ(second.column(), 16u) << second.what();

    veltrano::test::TestFolder folder{"reading-test"};
    writeAll(folder / "nul.vrec", text);
    EXPECT_THROW(loadRecord(folder / "nul.vrec"), RecordError);
}

// ---- 2. only regular files, bounded ----------------------------------------------

#ifndef _WIN32
TEST(RecordReading, APipeIsRefusedAtOnceWithoutWaitingForAWriter)
{
    veltrano::test::TestFolder folder{"reading-test"};
    const fs::path fifo = folder / "pipe.vrec";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening it as a reader would wait for a writer for ever.
    const std::string message = readError(fifo);
    EXPECT_TRUE(has(message, "benannte Pipe")) << message;
    EXPECT_TRUE(has(message, "keine gewöhnliche Datei")) << message;
    EXPECT_THROW(loadRecord(fifo), RecordError);
}

TEST(RecordReading, AnEndlessDeviceIsRefusedAsNoRegularFile)
{
    if (!fs::exists("/dev/zero"))
        GTEST_SKIP() << "no /dev/zero on this system";
    const std::string message = readError("/dev/zero");
    EXPECT_TRUE(has(message, "Zeichengerät")) << message;
}
#endif

TEST(RecordReading, ARecordAboveTheBoundIsRefusedWithItsSizeUnread)
{
    veltrano::test::TestFolder folder{"reading-test"};
    // Sparse: 300 MiB that take no room on the disk, and are never read.
    const fs::path big = folder / "gross.vrec";
    writeAll(big, "{");
    fs::resize_file(big, std::uintmax_t(300) * 1024 * 1024);
    const std::string message = readError(big);
    EXPECT_TRUE(has(message, "ist zu groß: 300 MiB (314572800 Bytes)")) << message;
    EXPECT_TRUE(has(message, "höchstens 256 MiB")) << message;

    // The bound is the only thing that differs: a file at it is read.
    writeAll(folder / "klein.vrec", "0123456789");
    EXPECT_EQ(readRecordText(folder / "klein.vrec", 10), "0123456789");
    EXPECT_TRUE(has(readError(folder / "klein.vrec", 9), "ist zu groß: 10 Bytes"))
        << readError(folder / "klein.vrec", 9);
}

TEST(RecordReading, OpenErrorsAreSaidInGerman)
{
    veltrano::test::TestFolder folder{"reading-test"};
    EXPECT_TRUE(has(readError(folder / "fehlt.vrec"), "fehlt.vrec: lässt sich nicht öffnen: nicht gefunden"))
        << readError(folder / "fehlt.vrec");
    EXPECT_TRUE(has(readError(folder / ""), "ist ein Ordner, keine Protokolldatei"));
#ifndef _WIN32
    const std::string longName = readError(folder / (std::string(300, 'x') + ".vrec"));
    EXPECT_TRUE(has(longName, "Dateiname zu lang")) << longName;
    const fs::path locked = folder / "gesperrt.vrec";
    writeAll(locked, "{}");
    fs::permissions(locked, fs::perms::none);
    if (::geteuid() != 0) { // root reads it anyway
        EXPECT_TRUE(has(readError(locked), "keine Berechtigung")) << readError(locked);
    }
#endif
}

// The SHA-256 of a whole file, as the printed record names its catalogue
// by; none for a file that is not there.
TEST(RecordReading, AFilesSha256IsThatOfItsBytes)
{
    veltrano::test::TestFolder folder{"reading-test"};
    writeAll(folder / "abc", "abc");
    EXPECT_EQ(fileSha256Hex(folder / "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(fileSha256Hex(folder / "missing"), "");
}

// ---- 3. linear duplicate-key check -------------------------------------------------

TEST(RecordReading, TwoHundredThousandMembersAreReadInLinearTime)
{
    std::string text = R"({"format":"veltrano-record","version":1,"welds":[],"x-many":{)";
    constexpr int kMembers = 200000;
    for (int i = 0; i < kMembers; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    const std::string tail = "}}";
    // A search per key took 78 s for these 200,000 members; the time of the
    // lookup is measured by record_check_bench, this checks what it finds.
    const Record r = parseRecord(text + tail, "viele.json");
    ASSERT_EQ(r.extra.size(), 1u);
    EXPECT_EQ(r.extra[0].second.members.size(), std::size_t(kMembers));

    // The last key again is still found, and named.
    const RecordError twice = errorOf(text + ",\"k199999\":0" + tail);
    EXPECT_EQ(twice.field(), "x-many.k199999");
}

// ---- 4. every valid JSON number ------------------------------------------------------

TEST(RecordReading, EveryValidJsonNumberIsReadExactly)
{
    // A tiny measured value and zero with a large exponent are numbers from 0.
    const Record tiny = parseRecord(recordWith("3.3", "1e-401"), "a.json");
    const auto v = tiny.welds[0].findings[0].value->value();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text(), "0." + std::string(400, '0') + "1");
    const Record zero = parseRecord(recordWith("3.3", "0e999"), "a.json");
    EXPECT_TRUE(zero.welds[0].findings[0].value->value()->isZero());
    EXPECT_EQ(zero.welds[0].findings[0].value->text, "0e999"); // kept as written
    EXPECT_TRUE(
        parseRecord(recordWith("3.3", "0.0e-99999999999999999999"), "a.json").welds[0].findings[0].value->value());

    // 1e400 is valid JSON: as a dimension it is out of range, not broken JSON.
    const RecordError huge = errorOf(recordWith("1e400", "0.2"));
    EXPECT_EQ(huge.field(), "welds[0].t") << huge.what();
    EXPECT_TRUE(has(huge.message(), "muss eine Zahl von 0,5 bis 1000 mm")) << huge.what();

    // An exponent that cannot be written out is refused for that reason.
    const RecordError far = errorOf(recordWith("3.3", "1e-5000"));
    EXPECT_EQ(far.field(), "welds[0].findings[0].value");
    EXPECT_TRUE(has(far.message(), "Exponent zu groß")) << far.what();
    // Beyond the range of the JSON reader: named at its place.
    const RecordError beyond = errorOf(recordWith("3.3", "1e99999"));
    EXPECT_EQ(beyond.line(), 1u);
    EXPECT_TRUE(has(beyond.message(), "ist zu groß: Exponent zu groß")) << beyond.what();
    EXPECT_FALSE(has(beyond.message(), "kein gültiges JSON")) << beyond.what();
}

// ---- 5. messages a person can read ------------------------------------------------

TEST(RecordReading, AHugeValueIsQuotedShortly)
{
    const std::string big(1024 * 1024, '7');
    for (const std::string& value : {"\"-" + big + "\"", "\"x" + big + "\"", big + "x"}) {
        const std::string text = recordWith("3.3", value);
        std::string message;
        try {
            parseRecord(text, "gross.json");
        } catch (const RecordError& e) {
            message = e.what();
        }
        ASSERT_FALSE(message.empty());
        EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
        EXPECT_TRUE(has(message, "\u2026")) << message.substr(0, 300);
    }
    const RecordError seam = errorOf(kHead + R"({"id":"N1","seam":")" + big + R"(","level":"C"}]})");
    EXPECT_LT(std::string(seam.what()).size(), 300u);
}

TEST(RecordReading, TooDeepNamesItsPlace)
{
    std::string text = "{\"format\":\"veltrano-record\",\n\"version\":1,\n\"x\":";
    text += std::string(300, '[') + std::string(300, ']') + "}";
    const RecordError e = errorOf(text);
    EXPECT_EQ(e.line(), 3u) << e.what();
    EXPECT_EQ(e.column(), 5u + 255u) << e.what(); // the 256th bracket on the line is the 257th level
    EXPECT_TRUE(has(e.message(), "zu tief verschachtelt")) << e.what();
}

TEST(RecordReading, AControlCharacterInATextDoesNotCutTheMessage)
{
    const RecordError e = errorOf(kHead + R"({"id":"N1","seam":"bu\u0000tt\u001b[2J","level":"C"}]})");
    const std::string what = e.what();
    EXPECT_EQ(what.find('\0'), std::string::npos);
    EXPECT_EQ(what.find('\x1B'), std::string::npos);
    EXPECT_TRUE(has(what, "»bu\\u0000tt\\u001B[2J« (erlaubt: butt, fillet)")) << what;
}

// ---- the welds, built while the file is parsed ----------------------------------------

// Each item of the root's array is handed over whole as soon as it is complete
// and leaves the tree; the same key deeper down is an ordinary member.
TEST(RecordReading, TheItemsOfTheRootArrayAreHandedOverOneByOne)
{
    std::vector<std::string> seen;
    const JsonItemSink sink{"welds", [&](JsonNode& item, std::size_t index) {
                                std::string s = std::to_string(index) + ":";
                                if (item.kind == JsonNode::Kind::Object)
                                    s += "{" + (item.members.empty() ? "" : item.members[0].first) + "}";
                                else if (item.kind == JsonNode::Kind::Array)
                                    s += "[" + std::to_string(item.items.size()) + "]";
                                else
                                    s += item.text;
                                seen.push_back(s);
                            }};
    const JsonNode root =
        parseJson(R"({"x":{"welds":[1]},"welds":[{"a":[1,{"welds":[2]}]},7,[3,4],"s"],"y":[5]})", &sink);
    EXPECT_EQ(seen, (std::vector<std::string>{"0:{a}", "1:7", "2:[2]", "3:s"}));
    EXPECT_TRUE(root.member("welds")->items.empty());
    EXPECT_EQ(root.member("x")->member("welds")->items.size(), 1u);
    EXPECT_EQ(root.member("y")->items.size(), 1u);

    // A key twice in an item after those handed over is named at its place.
    try {
        parseJson(R"({"welds":[{},{},{"b":[{"c":1,"c":2}]}]})", &sink);
        ADD_FAILURE() << "a key twice was accepted";
    } catch (const JsonSyntaxError& e) {
        EXPECT_EQ(e.field(), "welds[2].b[0].c");
    }
}

// A weld that cannot be read is found while the file is still being parsed;
// its error waits for those that come first when the whole file is read
// before any weld: the syntax of the file, its format and version, and the
// members before "welds".  Only then come the checks of the whole record.
TEST(RecordReading, AnUnreadableWeldWaitsForTheErrorsBeforeIt)
{
    const std::string badSeam = R"({"id":"N1","seam":"x","level":"C","t":3.3,"l":100,"b":12,"bw":2,"findings":[]})";
    const std::string good = R"({"id":"N2","seam":"butt","level":"C","t":3.3,"l":100,"b":12,"bw":2,"findings":[)";
    struct Case {
        const char* name;
        std::string text;
        const char* field; // empty: an error at a place in the text
        const char* message;
    };
    const Case cases[] = {
        {"broken syntax further on", kHead + badSeam + "],\"z\":[1,}", "", "kein gültiges JSON: »}«"},
        {"a key twice in a later weld", kHead + badSeam + "," + good + R"({"record":1},{"record":1,"record":2}]}]})",
         "welds[1].findings[1].record", "steht zweimal"},
        {"the format after the welds", R"({"version":1,"welds":[)" + badSeam + R"(],"format":"x"})", "format",
         "kein Veltrano-Prüfprotokoll"},
        {"a newer version", R"({"format":"veltrano-record","version":2,"welds":[)" + badSeam + "]}", "version",
         "neuer als diese Programmversion"},
        {"the inspection before the welds",
         R"({"format":"veltrano-record","version":1,"inspection":{"order":1},"welds":[)" + badSeam + "]}",
         "inspection.order", "Auftrag muss ein Text sein"},
        {"the inspection after the welds", kHead + badSeam + R"(],"inspection":{"order":1}})", "welds[0].seam",
         "Nahtart ist unbekannt"},
        {"the date, checked with the whole record",
         R"({"format":"veltrano-record","version":1,"inspection":{"date":"2024-13-01"},"welds":[)" + badSeam + "]}",
         "welds[0].seam", "Nahtart ist unbekannt"},
        {"a weld that is no object", kHead + good + "]},7]}", "welds[1]", "muss ein Objekt sein, gefunden 7"},
    };
    for (const Case& c : cases) {
        const RecordError e = errorOf(c.text);
        EXPECT_EQ(e.field(), c.field) << c.name << ": " << e.what();
        EXPECT_TRUE(has(e.what(), c.message)) << c.name << ": " << e.what();
    }
}
