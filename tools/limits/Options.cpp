/*
 * Turns veltrano-limits' arguments into a ParsedCommandLine. Help and version fill `out`; any
 * error sets kUsageError and fills `err`; otherwise `options` carries the checked Options. Parsing
 * runs in two stages. First, CLI11 gathers raw strings and rejects unknown or repeated options.
 * Second, the code settles the mode (--stats, --check, --batch or a single weld), rejects options
 * that do not belong to that mode, and converts the weld values. Both stages report with the same
 * prefix and the same pointer to --help.
 */
#include "Options.h"

#include "ExitStatus.h"
#include "StatsMode.h"
#include "WeldText.h"

#include <CLI/CLI.hpp>

namespace veltrano::limits {

namespace {

// Printed under --help. Besides the codes in ExitStatus.h it lists the verdict statuses of --check
// FILE (0, 1, 6), so a change in either place shows here.
const char* const kFooter =
    "Without --batch, all weld options from --seam to --bw are required. Numbers are written with a dot;\n"
    "the results use the decimal separator of the user's locale unless --decimal-separator says otherwise.\n"
    "\n"
    "--check FILE judges every finding of an inspection record file and prints the verdict of each finding,\n"
    "weld and of the record (--format table or json); with --pdf OUT it writes the printed record instead\n"
    "(and lists the verdicts as well only when --format is given): an archive PDF (PDF/A-3b) that carries\n"
    "the record file. --check FILE.pdf judges the record such a PDF carries again. --sign CERT.p12 signs\n"
    "that PDF (PAdES B-B); the password comes from VELTRANO_SIGN_PASSWORD, else from the terminal.\n"
    "\n"
    "--batch reads one weld per line from standard input as a JSON object, for example\n"
    "  "
    "{\"seam\":\"butt\",\"level\":\"C\",\"t\":10,\"l\":100,\"b\":12,\"bw\":2,\"welder_test\":false,\"rail_bridge\":"
    "false}\n"
    "and writes one line per input line, in order: {\"results\":[...]} or {\"error\":\"...\",\"line\":N}.\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  2  a missing, repeated or bad option; a --pdf output that is a file read (the record, the catalogue);\n"
    "     a --sign certificate that cannot be read or opened with its password\n"
    "  3  the catalogue cannot be opened\n"
    "  4  an output cannot be written (standard output, the PDF file, a folder as target); the reason on stderr\n"
    "With --check FILE (an inspection record), the verdict of the record:\n"
    "  0  accepted\n"
    "  1  rejected\n"
    "  6  open: nothing rejected, but something awaits the inspector\n"
    "  5  the record file cannot be read or is not a valid record; a PDF without a record of the program;\n"
    "     with --stats: no record could be read\n"
    "  7  FILE.pdf does not hold what it claims (attached record or verdict differs, or it was changed after\n"
    "     it was signed); the reason on stderr\n"
    "\n"
    "--stats PATH... sums the verdicts of many inspection records (files, and folders searched for *.vrec):\n"
    "rejection rates per welder, process and quality level, by welds and by length, and the rejected\n"
    "findings per catalogue row in Pareto order (--format table, json or csv; --group welder, process, level\n"
    "or row chooses the CSV table). --from and --to (JJJJ-MM-TT) and --level filter. Exit status 5: no\n"
    "record could be read.\n";

} // namespace

// withReport says whether this build can write a report. Without it, any --pdf is a usage error.
// Help and version return before any other check.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv, bool withReport)
{
    ParsedCommandLine parsed;
    Options o;
    // Weld values and the --stats options are kept as raw text. They are checked and converted
    // only once the mode is known.
    std::string seam, level, t, l, b, bw, format, from, to, group;
    std::vector<std::string> statsInputs;
    bool welderTest = false, railBridge = false;

    CLI::App app("Evaluates every catalogue record of DIN EN ISO 5817 for one weld, exactly as the program's "
                 "recalculation does.",
                 "veltrano-limits");
    app.set_version_flag("--version", std::string("veltrano-limits ") + VELTRANO_VERSION);
    app.footer(kFooter);
    // An option given twice is a parse error (exit 2) rather than the last one winning. The three
    // flags get the same policy set on them explicitly below.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::Throw);

    app.add_option("--catalogue", o.catalogue, "the catalogue file (default: ISO5817.mdb beside the program)")
        ->type_name("FILE");
    app.add_option("--seam", seam, "butt, fillet or none")->type_name("butt|fillet|none");
    app.add_option("--level", level, "quality level")->type_name("B|C|D");
    app.add_option("--t", t, "thickness t (fillet weld: throat thickness a), 0.5 to 1000 in steps of 0.5 mm")
        ->type_name("T");
    app.add_option("--l", l, "seam length, 1 to 1000 in whole millimetres")->type_name("L");
    app.add_option("--b", b, "seam width, 1 to 100 in whole millimetres")->type_name("B");
    app.add_option("--bw", bw, "root width, 1 to 50 in steps of 0.5 mm")->type_name("BW");
    auto* welder = app.add_flag("--welder-test", welderTest, "assessed for a welder qualification test (DIN EN 287-1)");
    auto* rail = app.add_flag("--rail-bridge", railBridge, "assessed for railway bridges (Ril 804.4101 Tabelle 3)");
    auto* batch = app.add_flag("--batch", o.batch, "read welds from standard input, one JSON object per line");
    app.add_option("--decimal-separator", o.separator, "decimal separator of the results")->type_name("SEP");
    auto* formatOption =
        app.add_option("--format", format, "output format (default: table)")->type_name("table|tsv|json");
    app.add_option("--check", o.check, "judge the findings of an inspection record file")->type_name("FILE");
    auto* pdf = app.add_option("--pdf", o.pdf,
                               "write the evaluation report of the weld, or with --check the printed "
                               "record, to FILE (- for standard output)")
                    ->type_name("FILE");
    app.add_option("--sign", o.sign,
                   "sign the archive PDF of --check with the key and certificate in this PKCS#12 file "
                   "(password from VELTRANO_SIGN_PASSWORD, else asked on the terminal)")
        ->type_name("CERT.p12");
    auto* stats = app.add_option("--stats", statsInputs, "sum the verdicts of inspection records: files and folders")
                      ->type_name("PATH...")
                      ->expected(1, -1);
    auto* fromOption =
        app.add_option("--from", from, "with --stats: records inspected on or after DATE")->type_name("JJJJ-MM-TT");
    auto* toOption =
        app.add_option("--to", to, "with --stats: records inspected on or before DATE")->type_name("JJJJ-MM-TT");
    auto* groupOption = app.add_option("--group", group, "with --stats --format csv: the table (default: welder)")
                            ->type_name("welder|process|level|row");
    for (auto* flag : {welder, rail, batch})
        flag->multi_option_policy(CLI::MultiOptionPolicy::Throw);

    // Help and version come from CLI11 as exceptions, so they are caught before the general
    // ParseError.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        parsed.out = app.help();
        return parsed;
    } catch (const CLI::CallForVersion&) {
        parsed.out = std::string("veltrano-limits ") + VELTRANO_VERSION + "\n";
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.exitStatus = kUsageError;
        parsed.err = std::string("veltrano-limits: ") + e.what() + "\nRun veltrano-limits --help for the options.\n";
        return parsed;
    }

    try {
        // A null pointer tells statsOptions that the option was not given. --level is a filter
        // here; in the single-weld mode it is the quality level.
        if (stats->count()) {
            o.stats =
                statsOptions(statsInputs, fromOption->count() ? &from : nullptr, toOption->count() ? &to : nullptr,
                             app.get_option("--level")->count() ? &level : nullptr,
                             formatOption->count() ? &format : nullptr, groupOption->count() ? &group : nullptr);
            // Records whether --format was given, so that "--pdf -" can be refused further down.
            o.formatGiven = formatOption->count() > 0;
        } else if (fromOption->count() || toOption->count() || groupOption->count()) {
            throw UsageError("--from, --to and --group belong to --stats");
        }
        // Outside --stats, --format accepts only table, tsv and json. Under --stats the format
        // text was already passed to statsOptions.
        if (formatOption->count() && !o.stats) {
            if (format == "table")
                o.format = Format::Table;
            else if (format == "tsv")
                o.format = Format::Tsv;
            else if (format == "json")
                o.format = Format::Json;
            else
                throw UsageError("--format accepts table, tsv or json");
            o.formatGiven = true;
        }
        // An absent separator is allowed and means the locale's separator is used; only an empty
        // one is refused.
        if (o.separator && o.separator->empty())
            throw UsageError("--decimal-separator accepts a non-empty text, for example , or .");
        // These --pdf checks run for every mode, before the mode-specific checks.
        if (pdf->count()) {
            if (!withReport)
                throw UsageError("--pdf needs a build with the windowed parts (VELTRANO_WITH_GUI)");
            if (o.pdf->empty())
                throw UsageError("--pdf needs a file name, or - for standard output");
        }
        // --sign signs the PDF that --check writes, so it needs both --check and --pdf.
        if (o.sign) {
            if (!o.check || !o.pdf)
                throw UsageError("--sign signs the printed record and needs --check and --pdf");
            if (o.sign->empty())
                throw UsageError("--sign needs a certificate file (PKCS#12)");
        }
        // Collects whether any weld option was given; --level counts here. The --stats list below
        // leaves --level out, because there it is a filter.
        bool weldOptions = false;
        for (const char* name : {"--seam", "--level", "--t", "--l", "--b", "--bw", "--welder-test", "--rail-bridge"})
            weldOptions = weldOptions || app.get_option(name)->count() > 0;
        if (o.stats) {
            for (const char* name : {"--seam", "--t", "--l", "--b", "--bw", "--welder-test", "--rail-bridge"})
                if (app.get_option(name)->count())
                    throw UsageError("--stats reads the welds from the records and takes no weld options");
            if (o.batch || o.check)
                throw UsageError("--stats cannot be used with --batch or --check");
            // "-" sends the report to standard output, where a --format listing would also go.
            if (o.pdf && *o.pdf == "-" && o.formatGiven)
                throw UsageError("--pdf - writes the report to standard output and cannot be used with --format");
        } else if (o.check) {
            if (weldOptions || o.batch)
                throw UsageError("--check reads the welds from the record file and takes no weld options or --batch");
            // The only place o.format becomes Tsv is the --format branch above, so this refuses an
            // explicit "--format tsv".
            if (o.format == Format::Tsv)
                throw UsageError("--check accepts --format table or json");
            if (o.check->empty())
                throw UsageError("--check needs a record file");
            if (o.pdf && *o.pdf == "-" && o.formatGiven)
                throw UsageError("--pdf - writes the record to standard output and cannot be used with --format");
        } else if (o.batch) {
            if (weldOptions)
                throw UsageError("--batch reads the welds from standard input and takes no weld options");
            if (o.pdf)
                throw UsageError("--pdf writes the report of one weld and cannot be used with --batch");
            if (o.format != Format::Json)
                throw UsageError("--batch needs --format json");
        } else {
            // A single weld needs all six dimensions and kinds; the two flags are optional and
            // default to false.
            for (const char* name : {"--seam", "--level", "--t", "--l", "--b", "--bw"})
                if (!app.get_option(name)->count())
                    throw UsageError(std::string("missing option ") + name);
            if (o.pdf && *o.pdf == "-" && o.formatGiven)
                throw UsageError("--pdf - writes the report to standard output and cannot be used with --format");
            // The conversions run only after the conflict checks, and only in this mode.
            o.weld.seamType = seamFromText(seam, "--");
            o.level = levelFromText(level, "--");
            o.weld.t = dimensionFromText(t, kRangeT, "--");
            o.weld.l = dimensionFromText(l, kRangeL, "--");
            o.weld.b = dimensionFromText(b, kRangeB, "--");
            o.weld.bw = dimensionFromText(bw, kRangeBw, "--");
            o.weld.welderTest = welderTest;
            o.weld.railBridge = railBridge;
        }
    } catch (const UsageError& e) {
        parsed.exitStatus = kUsageError;
        parsed.err = std::string("veltrano-limits: ") + e.what() + "\nRun veltrano-limits --help for the options.\n";
        return parsed;
    }
    // `options` is filled only when every check has passed; every error path above returns without
    // it.
    parsed.options = std::move(o);
    return parsed;
}

} // namespace veltrano::limits
