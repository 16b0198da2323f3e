/*
 * Runs the command-line tools around the table generators and returns 0 for success, 1 for failed
 * input or output and 2 for wrong usage. Parse sorts the arguments, a Run function checks them and
 * calls a generator, and WriteLines stores the resulting lines; messages go to the err stream.
 * RunTable builds all its texts before the first file is written, so a bad cell leaves the outputs
 * untouched. A separate tool converts between workbooks and TSV files, with Escape and Unescape
 * protecting tabs and line breaks inside cells.
 */
#include "framework/tools/TableTools.h"

#include <map>
#include <optional>

#include "engine/assets/Files.h"
#include "engine/core/Log.h"
#include "engine/text/Strings.h"
#include "framework/MyDebug.h"
#include "framework/tools/BuildCommonFunction.h"
#include "framework/tools/TableGenerator.h"
#include "framework/tools/TableText.h"

namespace tools {

namespace {

// Named options ("--asset FILE") and the plain arguments in order.
struct Arguments {
    std::vector<std::string> plain;
    // Keyed with the dashes, as in "--asset". An option given twice keeps its last value.
    std::map<std::string, std::string> options;
    std::string bad;  // the first malformed option
};

// Reading starts at from, which skips a command word when there is one. Nothing is reported here:
// callers have to test bad before they use the result.
Arguments Parse(const std::vector<std::string>& args, std::size_t from,
                std::initializer_list<std::string_view> known) {
    Arguments parsed;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            parsed.plain.push_back(arg);
            continue;
        }
        bool isKnown = false;
        for (std::string_view k : known) isKnown = isKnown || arg == k;
        // An unknown option and a known one without a value are treated alike. The value after an
        // unknown option then ends up in plain, which does not matter because each caller answers
        // bad with its usage text.
        if (!isKnown || i + 1 >= args.size()) {
            if (parsed.bad.empty()) parsed.bad = arg;
            continue;
        }
        // Stepping i past the value keeps it out of plain: "book.xlsx Item --asset out" gives two
        // plain arguments and one option.
        parsed.options[arg] = args[++i];
    }
    return parsed;
}

// The pointer leads into parsed and is valid as long as that lives; null means the option was not
// given.
const std::string* Option(const Arguments& parsed, const std::string& name) {
    auto it = parsed.options.find(name);
    return it == parsed.options.end() ? nullptr : &it->second;
}

// Bad cells of "int" and "float" columns are written as 0 after a log line: the designer
// running the tool must see those lines.
void ShowConversionLog() {
    MyDebug::SetEnabled(true);
}

// A failed file does not stop the others. Each requested output is tried and each failure printed,
// so a false result can go along with files that were written.
bool WriteProducts(const Arguments& parsed, const std::string& workbook, const Lines& classText,
                   const Lines& meta, const Lines& asset, std::ostream& err) {
    bool ok = true;
    const std::pair<const char*, const Lines*> outputs[] = {
        {"--class", &classText}, {"--meta", &meta}, {"--asset", &asset}};
    for (const auto& [option, lines] : outputs) {
        const std::string* file = Option(parsed, option);
        if (!file) continue;
        std::string error;
        if (!WriteLines(*file, *lines, &error)) {
            err << workbook << ": " << error << "\n";
            ok = false;
        }
    }
    return ok;
}

// Generator is any type with the static functions used below, here Commonfun or
// BuildCommonFunction. Reading, class text and records follow in this order, and each failure
// returns before WriteProducts.
template <class Generator>
int RunTable(const Arguments& parsed, std::ostream& err) {
    // The accepted options are just the three outputs, so having no option means there would be
    // nothing to write.
    if (!parsed.bad.empty() || parsed.plain.size() != 2 || parsed.options.empty()) {
        err << "usage: <workbook.xlsx> <name> [--asset FILE] [--class FILE] [--meta FILE]"
               " (at least one output)\n";
        return 2;
    }
    const std::string& file = parsed.plain[0];
    const std::string& name = parsed.plain[1];
    ShowConversionLog();
    std::string readError;
    std::vector<std::string> names;
    std::optional<WorkbookText> sheets = Generator::EngineExcelToListMui(file, &readError, &names);
    if (!sheets) {
        err << readError << "\n";
        return 1;
    }
    TableError error;
    // The first sheet alone describes the class; the other sheets enter only by their number. This
    // relies on a successful read giving at least one sheet.
    std::optional<Lines> classText = Generator::WriteClassScript(
        sheets->front(), name, static_cast<int>(sheets->size()), &error);
    if (!classText) {
        err << file << ": " << error.ToString(&names) << "\n";
        return 1;
    }
    std::optional<Lines> body = Generator::ResloveDataMul(*sheets, &error);
    if (!body) {
        err << file << ": " << error.ToString(&names) << "\n";
        return 1;
    }
    // WriteDataAsset supplies the lines that come before the records, so the body has to be
    // appended after them.
    Lines asset = Generator::WriteDataAsset(name);
    detail::Append(asset, *body);
    return WriteProducts(parsed, file, *classText, Generator::WriteClassScriptMeta(name), asset,
                         err)
               ? 0
               : 1;
}

// Takes the records from the first sheet only and ignores the others. The output is the second
// plain argument, as this command knows no options.
int RunLocalData(const Arguments& parsed, std::ostream& err) {
    if (!parsed.bad.empty() || parsed.plain.size() != 2) {
        err << "usage: localdata <workbook.xlsx> <out>\n";
        return 2;
    }
    std::string readError;
    std::vector<std::string> names;
    std::optional<WorkbookText> sheets =
        Commonfun::EngineExcelToListMui(parsed.plain[0], &readError, &names);
    if (!sheets) {
        err << readError << "\n";
        return 1;
    }
    TableError error;
    std::optional<Lines> lines = Commonfun::WriteLocalData(sheets->front(), &error);
    if (!lines) {
        err << parsed.plain[0] << ": " << error.ToString(&names) << "\n";
        return 1;
    }
    std::string writeError;
    if (!WriteLines(parsed.plain[1], *lines, &writeError)) {
        err << writeError << "\n";
        return 1;
    }
    return 0;
}

// The first plain argument is the output and the rest are class=path pairs. Each pair adds its
// members to lines and its start call to calls; LoadAll is written after the loop because it needs
// all the calls. A bad pair returns before anything is written.
int RunLoader(const Arguments& parsed, std::ostream& err) {
    if (!parsed.bad.empty() || parsed.plain.size() < 2) {
        err << "usage: loader <out> [--data-folder DIR] <class>=<path> ...\n";
        return 2;
    }
    const std::string* folder = Option(parsed, "--data-folder");
    Lines lines = Commonfun::WirthLoadAddressables1();
    Lines calls;
    for (std::size_t i = 1; i < parsed.plain.size(); ++i) {
        const std::string& item = parsed.plain[i];
        const std::size_t eq = item.find('=');
        // The first equals sign divides the pair, so the path may hold more of them: "Item=a=b"
        // gives class Item and path "a=b". A sign at the very start leaves no class name and is
        // refused.
        if (eq == std::string::npos || eq == 0) {
            err << "usage: loader <out> [--data-folder DIR] <class>=<path> ... (got \"" << item
                << "\")\n";
            return 2;
        }
        std::string error;
        // Without --data-folder an empty view is passed on. The class and path views refer to
        // item, which stays alive in parsed.
        std::optional<Lines> members = Commonfun::WirthLoadAddressables2(
            std::string_view(item).substr(0, eq), std::string_view(item).substr(eq + 1), calls,
            &error, folder ? std::string_view(*folder) : std::string_view());
        if (!members) {
            err << "loader: " << error << "\n";
            return 1;
        }
        detail::Append(lines, *members);
    }
    // The generator leaves starting the loads and closing the class to its caller.
    lines.push_back("    // Starts every load; `done` runs when the last one has finished.");
    lines.push_back("    static void LoadAll(std::function<void()> done) {");
    // Emitted ahead of the load calls, so the callback is in place before a load can finish.
    lines.push_back("        fun = std::move(done);");
    for (const std::string& call : calls) lines.push_back("        " + call);
    lines.push_back("    }");
    lines.push_back("};");
    std::string writeError;
    if (!WriteLines(parsed.plain[0], lines, &writeError)) {
        err << writeError << "\n";
        return 1;
    }
    return 0;
}

int RunScaffold(const Arguments& parsed, std::ostream& err) {
    using Maker = Lines (*)(std::string_view);
    // The listed makers need nothing but a name. A new kind takes an entry here and a word in the
    // usage text below.
    static const std::map<std::string, Maker, std::less<>> kKinds = {
        {"main", &Commonfun::WriteDemoScriptMain},  {"instance", &Commonfun::WriteDeleteInstance},
        {"create", &Commonfun::CreateScript1},      {"event", &Commonfun::WriteDemoScriptEvent},
        {"button", &Commonfun::WriteDemoScriptBtn},
    };
    // The empty case is tested before plain[0] is read. It gives end(), which leads to the usage
    // text, so kind->second is used only for a kind that was found.
    auto kind = parsed.plain.empty() ? kKinds.end() : kKinds.find(parsed.plain[0]);
    if (!parsed.bad.empty() || parsed.plain.size() != 3 || kind == kKinds.end()) {
        err << "usage: scaffold <main|instance|create|event|button> <name> <out>\n";
        return 2;
    }
    std::string writeError;
    if (!WriteLines(parsed.plain[2], kind->second(parsed.plain[1]), &writeError)) {
        err << writeError << "\n";
        return 1;
    }
    return 0;
}

// Reverses Escape. A backslash before t, n or r gives the control character, and before any other
// character it gives that character, so a doubled backslash becomes one.
std::string Unescape(std::string_view cell) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // A backslash at the very end has no partner and is kept as it is.
        if (cell[i] != '\\' || i + 1 == cell.size()) {
            out += cell[i];
            continue;
        }
        const char next = cell[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// The backslash has to be escaped along with the control characters: otherwise the text C:\new
// would come back from Unescape with a line break in place of \n.
std::string Escape(std::string_view cell) {
    std::string out;
    for (char c : cell) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// Each line ends with a feed, the last one included, and no lines at all give an empty file. The
// error pointer may be null.
bool WriteLines(const std::string& path, const Lines& lines, std::string* error) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    const std::string folder = engine::Files::FolderOf(path);
    // An empty folder means the path names no folder, so there is nothing to create.
    if (!folder.empty() && !engine::Files::CreateFolder(folder)) {
        if (error) *error = "cannot create the folder '" + folder + "'";
        return false;
    }
    if (!engine::Files::WriteText(path, text)) {
        if (error) *error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

SheetText ParseTsv(std::string_view text) {
    SheetText rows;
    if (text.empty()) return rows;
    std::vector<std::string> lines = engine::Split(text, "\n");
    // Only one empty line is dropped; earlier empty lines stay as rows.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the last line's feed
    for (std::string& line : lines) {
        // Accepts files with carriage return and line feed endings. A carriage return that belongs
        // to a cell is stored by Escape as a backslash and r, so it is not lost here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        SheetRow& row = rows.emplace_back();
        // Splitting comes before unescaping: an escaped tab is still two characters at this point
        // and does not cut the cell.
        for (const std::string& cell : engine::Split(line, "\t")) row.push_back(Unescape(cell));
    }
    return rows;
}

// Escaping keeps each row on one line, and rows keep their own length without padding. A row with
// no cells and a row with one empty cell both give an empty line, so that difference is lost.
std::string ToTsv(const SheetText& sheet) {
    std::string text;
    for (const SheetRow& row : sheet) {
        for (std::size_t c = 0; c < row.size(); ++c) text += (c ? "\t" : "") + Escape(row[c]);
        text += '\n';
    }
    return text;
}

// Each command passes its own set of known options to Parse, so "--asset" is malformed for loader
// although table accepts it.
int RunTableGenerator(const std::vector<std::string>& args, std::ostream& err) {
    const std::string command = args.empty() ? "" : args[0];
    if (command == "table")
        return RunTable<Commonfun>(Parse(args, 1, {"--asset", "--class", "--meta"}), err);
    if (command == "localdata") return RunLocalData(Parse(args, 1, {}), err);
    if (command == "loader") return RunLoader(Parse(args, 1, {"--data-folder"}), err);
    if (command == "scaffold") return RunScaffold(Parse(args, 1, {}), err);
    err << "usage: table_generator table|localdata|loader|scaffold ...\n";
    return 2;
}

// There is no command word here, so parsing starts at 0 and the workbook is the first plain
// argument.
int RunOlderTableGenerator(const std::vector<std::string>& args, std::ostream& err) {
    return RunTable<BuildCommonFunction>(Parse(args, 0, {"--asset", "--class", "--meta"}), err);
}

int RunTableWorkbook(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? "" : args[0];
    // Needs an output and at least one sheet; with fewer arguments control falls through to the
    // usage text.
    if (command == "write" && args.size() >= 3) {
        std::vector<WorkbookSheet> sheets;
        for (std::size_t i = 2; i < args.size(); ++i) {
            const std::size_t eq = args[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                err << "write: expected <sheet name>=<file.tsv>, got \"" << args[i] << "\"\n";
                return 2;
            }
            const std::string file = args[i].substr(eq + 1);
            std::optional<std::string> text = engine::Files::ReadText(file);
            if (!text) {
                err << "cannot read '" << file << "'\n";
                return 1;
            }
            // Sheets keep the order of the arguments. The workbook is written after this loop, so
            // an unreadable TSV file leaves it unwritten.
            sheets.push_back(SheetFromTexts(args[i].substr(0, eq), ParseTsv(*text)));
        }
        std::string error;
        if (!WriteWorkbook(args[1], sheets, &error)) {
            err << error << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "dump" && args.size() == 2) {
        std::string error;
        std::optional<Workbook> workbook = ReadWorkbook(args[1], &error);
        if (!workbook) {
            err << error << "\n";
            return 1;
        }
        // Names and sheets are parallel lists. The "# sheet" line is for the reader of the dump:
        // ParseTsv has no rule for it and would take it as a row.
        for (std::size_t s = 0; s < workbook->sheets.size(); ++s)
            out << "# sheet " << workbook->names[s] << "\n" << ToTsv(workbook->sheets[s]);
        return 0;
    }
    err << "usage: table_workbook write <out.xlsx> <sheet name>=<file.tsv> ...\n"
           "       table_workbook dump <workbook.xlsx>\n";
    return 2;
}

}  // namespace tools
