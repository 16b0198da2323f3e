/*
 * Turns .xlsx files into grids of plain text, and grids of cells back into .xlsx files. Reading
 * loads the whole file into memory, opens it as a zip, then follows relationship parts from the
 * package root to the workbook part and on to the shared strings and worksheets, each parsed into
 * a rectangular grid. Helpers return false or nullopt and put the cause in an `error` string, and
 * several tell an absent optional part from a failure by whether that string is still empty, so it
 * must be empty when reading starts. Writing builds each part as a string in memory, keeping sheet
 * numbers, relationship ids and shared text indexes in step, and hands the parts to one zip writer
 * at the end.
 */
#include "framework/tools/Workbook.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "engine/text/Numbers.h"
#include "engine/text/Utf.h"

namespace tools {

namespace {

// Far above any table a designer writes; guards against archives that unpack to gigabytes
// and against one far-away cell reference making a huge grid.
constexpr zip_uint64_t kMaxEntryBytes = 256ull << 20;
// Compared with width times height of the used area, not with the number of filled cells: a lone
// value in column 10 of row 1,000,000 spans 10,000,000 cells and is refused.
constexpr std::size_t kMaxCells = 5'000'000;
// Both limits are one-based and inclusive, so the highest zero-based row is 1,048,575 and the
// highest column is 16,383, which is "XFD".
constexpr int kMaxRows = 1'048'576;
constexpr int kMaxColumns = 16'384;

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// ---------------------------------------------------------------------------- file and zip

// The whole file; with `exclusive`, only when no other program holds a lock on it.
std::optional<std::string> ReadWholeFile(const std::string& path, bool exclusive,
                                         std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + Quoted(path) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // The lock is advisory: it notices only programs that also lock the file with flock. LOCK_NB
    // makes a held lock fail at once instead of waiting. The message is built before close(),
    // which may change errno.
    if (exclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = "cannot open " + Quoted(path) + " without sharing: " +
                (errno == EWOULDBLOCK ? std::string("another program holds it open")
                                      : std::string(std::strerror(errno)));
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        // A read may return fewer bytes than asked for, so only 0 means the end of the file, and a
        // read interrupted by a signal is tried again.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        // Tested after each append, so the string can pass the limit by at most one buffer before
        // the file is refused.
        if (bytes.size() > kMaxEntryBytes) {
            error = Quoted(path) + " is too large for a workbook";
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);  // also releases the lock
    return bytes;
}

// Closes without writing anything back, which suits archives opened read-only.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// A read-only zip over bytes the caller owns. Nothing is copied at Open, so the string passed
// there must stay alive and unchanged for as long as the Archive is used; ReadWorkbook does this
// by nesting the two scopes.
class Archive {
  public:
    static std::optional<Archive> Open(const std::string& bytes, std::string& error) {
        zip_error_t zerror;
        zip_error_init(&zerror);
        // The 0 tells libzip not to free the buffer, since it belongs to the caller's string.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerror);
        if (!source) {
            error = std::string("not a workbook: ") + zip_error_strerror(&zerror);
            zip_error_fini(&zerror);
            return std::nullopt;
        }
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &zerror);
        if (!archive) {
            // zip_open_from_source takes over the source only when it succeeds, so it is freed
            // here on failure and must not be freed after a success.
            zip_source_free(source);
            error = std::string("not a workbook (no zip archive): ") + zip_error_strerror(&zerror);
            zip_error_fini(&zerror);
            return std::nullopt;
        }
        zip_error_fini(&zerror);
        Archive result;
        result.zip_.reset(archive);
        return result;
    }

    bool Has(const std::string& name) const { return Locate(name) >= 0; }

    // nullopt when the entry is missing (error left empty) or unreadable (error set).
    std::optional<std::string> Read(const std::string& name, std::string& error) const {
        const zip_int64_t index = Locate(name);
        if (index < 0) return std::nullopt;
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size must be known, not just the call successful, because the buffer below is
        // allocated from it.
        if (zip_stat_index(zip_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            error = "cannot read the entry " + Quoted(name);
            return std::nullopt;
        }
        // The size is tested before the allocation, so a huge declared size costs no memory.
        if (stat.size > kMaxEntryBytes) {
            error = "the entry " + Quoted(name) + " is too large";
            return std::nullopt;
        }
        zip_file_t* file = zip_fopen_index(zip_.get(), static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            error = "cannot open the entry " + Quoted(name) + ": " + zip_strerror(zip_.get());
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        // The whole entry is asked for in one call; a negative result or a short count both mean
        // failure. The error text belongs to `file` and has to be read before zip_fclose.
        const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
        const bool complete = got >= 0 && static_cast<zip_uint64_t>(got) == stat.size;
        if (!complete)
            error = "cannot unpack the entry " + Quoted(name) + ": " + zip_file_strerror(file);
        zip_fclose(file);
        if (!complete) return std::nullopt;
        return bytes;
    }

  private:
    // The exact name is tried first, so when an archive holds two names that differ only in case,
    // the one asked for wins.
    zip_int64_t Locate(const std::string& name) const {
        const zip_int64_t exact = zip_name_locate(zip_.get(), name.c_str(), 0);
        // Some writers change the case of part names; the parts are the same.
        return exact >= 0 ? exact : zip_name_locate(zip_.get(), name.c_str(), ZIP_FL_NOCASE);
    }

    ZipPtr zip_;
};

// ---------------------------------------------------------------------------- XML helpers

// Writers differ in namespace prefixes ("x:row"); only local names are compared.
std::string_view LocalName(const char* qualified) {
    // The result points into the caller's string, so a name taken from a node is valid only while
    // its document lives.
    const std::string_view name(qualified);
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Gives the first match, or a null node. Null nodes have no children and no attributes in pugixml,
// so calls can be nested, as in Child(Child(doc, "worksheet"), "sheetData"), without testing each
// step.
pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && LocalName(child.name()) == local) return child;
    return {};
}

// An attribute by local name; `prefixed` asks for one in a namespace ("r:id").
pugi::xml_attribute Attribute(pugi::xml_node node, std::string_view local, bool prefixed = false) {
    for (pugi::xml_attribute attr : node.attributes()) {
        const std::string_view name(attr.name());
        if (LocalName(attr.name()) != local) continue;
        // An element may carry both "id" and "r:id"; the colon decides which of the two is meant,
        // whatever the prefix is called.
        if (prefixed == (name.find(':') != std::string_view::npos)) return attr;
    }
    return {};
}

// pugixml parses its own copy of the buffer, so `bytes` may go away once this returns, as it does
// in ReadXmlPart.
bool ParseXml(pugi::xml_document& doc, const std::string& bytes, const std::string& part,
              std::string& error) {
    // Keeps a text that is all blanks (a cell holding " "); blanks between elements still go.
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(),
                        pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    if (!result) {
        error = "the part " + Quoted(part) + " is not readable XML: " + result.description() +
                " at byte " + std::to_string(result.offset);
        return false;
    }
    return true;
}

// False has two meanings when `required` is false: with `error` untouched the part is just
// missing, with `error` set it could not be read. Callers tell them apart with error.empty(), so
// they must pass in an empty string.
bool ReadXmlPart(const Archive& archive, const std::string& part, pugi::xml_document& doc,
                 std::string& error, bool required) {
    // A separate string, so that text already in `error` cannot be mistaken for a failure of this
    // read.
    std::string readError;
    std::optional<std::string> bytes = archive.Read(part, readError);
    if (!bytes) {
        if (!readError.empty())
            error = readError;
        else if (required)
            error = "not a workbook: the part " + Quoted(part) + " is missing";
        return false;
    }
    return ParseXml(doc, *bytes, part, error);
}

// Cell texts escape characters XML cannot carry as "_xHHHH_" ("_x000A_" a line feed);
// "_x005F_" escapes a literal underscore that would otherwise start such a sequence.
std::string DecodeEscapes(std::string_view text) {
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // An escape is seven characters long, from the underscore at i to the one at i + 6, so the
        // length test also keeps the two index reads inside the text.
        if (text[i] == '_' && i + 7 <= text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            unsigned value = 0;
            const char* first = text.data() + i + 2;
            const auto parsed = std::from_chars(first, first + 4, value, 16);
            // All four characters must be hex digits; from_chars stops early on "_x00G1_", which
            // then goes through as ordinary text.
            if (parsed.ec == std::errc() && parsed.ptr == first + 4) {
                // A lone surrogate cannot be written as UTF-8; it becomes the replacement mark.
                const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
                engine::AppendUtf8(out, surrogate ? engine::kReplacementChar : char32_t(value));
                // Skipping the whole escape keeps its result from being decoded again:
                // "_x005F_x000A_" yields "_", then the plain characters "x000A_", so the cell
                // reads "_x000A_" and not a line feed.
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// The text of a string item: its own <t>, or its rich-text runs; phonetic runs left out.
std::string ItemText(pugi::xml_node item) {
    std::string text;
    for (pugi::xml_node child : item.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = LocalName(child.name());
        if (name == "t") {
            text += child.text().get();
        } else if (name == "r") {
            if (pugi::xml_node t = Child(child, "t")) text += t.text().get();
        }
    }
    // Decoded after the runs are joined, so an escape split between two runs is still recognised.
    // A null item gives an empty string.
    return DecodeEscapes(text);
}

// "B12" -> column 1, row 11; false for a malformed reference.
bool ParseReference(std::string_view ref, int& column, int& row) {
    // Letters and digits must fill the whole text, so "B", "12", "B0", "B1x" and "$B$1" are all
    // refused. The outputs are set only on success.
    std::size_t i = 0;
    long long col = 0;
    while (i < ref.size() &&
           ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        // Clearing bit 0x20 turns an ASCII lower-case letter into upper case: 'b' is 0x62 and
        // becomes 0x42, 'B'.
        const char upper = static_cast<char>(ref[i] & ~0x20);
        // Letters count from 1, not 0, so that "A" and "AA" differ: "AB" is 1 * 26 + 2 = 28, which
        // is index 27 after the subtraction below.
        col = col * 26 + (upper - 'A' + 1);
        // Tested inside the loop, as is the row limit below, so that a very long reference is
        // refused before the number can overflow.
        if (col > kMaxColumns) return false;
        ++i;
    }
    if (i == 0) return false;
    long long r = 0;
    const std::size_t digits = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9') {
        r = r * 10 + (ref[i] - '0');
        if (r > kMaxRows) return false;
        ++i;
    }
    if (i != ref.size() || i == digits || r == 0) return false;
    column = static_cast<int>(col - 1);
    row = static_cast<int>(r - 1);
    return true;
}

// Accepts only a plain whole number from 1 to `limit`, both included. Empty text, "0", "+5" and
// "12a" are refused, and `value` is then left as it was.
bool ParsePositive(const char* text, int limit, int& value) {
    const std::string_view view(text);
    long long parsed = 0;
    const auto result = std::from_chars(view.data(), view.data() + view.size(), parsed);
    if (result.ec != std::errc() || result.ptr != view.data() + view.size() || parsed < 1 ||
        parsed > limit)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// "xl/workbook.xml" + "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml"; "/xl/..." is
// taken from the archive root; ".." steps up.
std::string ResolvePart(std::string_view baseFolder, std::string_view target) {
    // `baseFolder` must be empty or end in a slash, as FolderOfPart returns it, because the two
    // are simply put together. "xl/" with "../custom/s1.xml" gives the parts "xl", "..", "custom",
    // "s1.xml"; the second removes the first, leaving "custom/s1.xml".
    std::string joined = target.starts_with('/') ? std::string(target.substr(1))
                                                 : std::string(baseFolder) + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The last part ends at the end of the text, which moves `start` one past the size and stops
    // the loop. After a trailing slash one more empty part is seen and dropped.
    while (start <= joined.size()) {
        std::size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        const std::string part = joined.substr(start, slash - start);
        if (part == "..") {
            // A ".." with nothing left to remove is ignored, so a path cannot climb above the
            // archive root.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
    return out;
}

// Keeps the slash, so a part name can be appended directly: "xl/workbook.xml" gives "xl/", and a
// part at the root gives an empty string.
std::string FolderOfPart(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part stands for the package
// itself and gives "_rels/.rels".
std::string RelationshipsOf(const std::string& part) {
    const std::string folder = FolderOfPart(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

// The target is kept as written, relative to the folder of the part that names it; callers pass it
// through ResolvePart before use.
struct Relationship {
    std::string type;
    std::string target;
};

// Maps relationship ids to their targets. An empty map with `ok` true means there are none or the
// part is absent; `ok` turns false only when the part exists but cannot be read. This relies on
// `error` being empty on entry.
std::map<std::string, Relationship> ReadRelationships(const Archive& archive,
                                                      const std::string& part, std::string& error,
                                                      bool& ok) {
    std::map<std::string, Relationship> out;
    pugi::xml_document doc;
    ok = true;
    if (!ReadXmlPart(archive, RelationshipsOf(part), doc, error, false)) {
        ok = error.empty();  // a missing relationships part is not an error by itself
        return out;
    }
    for (pugi::xml_node rel : Child(doc, "Relationships").children()) {
        if (LocalName(rel.name()) != "Relationship") continue;
        // External targets lie outside the archive and cannot be read from it. A sheet that refers
        // to one is then reported by ReadArchive as having no known place.
        if (std::string_view(rel.attribute("TargetMode").as_string()) == "External") continue;
        // If an id occurs twice, the later entry replaces the earlier one.
        out[rel.attribute("Id").as_string()] = {rel.attribute("Type").as_string(),
                                                rel.attribute("Target").as_string()};
    }
    return out;
}

// Used on relationship types, whose URIs start differently in the strict and transitional forms of
// the format but end alike, for example in "/worksheet".
bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The number goes through a double and back, so the text has FormatDouble's spelling and not the
// one in the file. Text that does not parse is returned unchanged.
std::string NumberText(std::string_view raw) {
    double value = 0;
    if (!engine::TryParseDouble(raw, value)) return std::string(raw);
    return engine::FormatDouble(value);
}

struct SheetRef {
    std::string name;
    std::string part;
};

// Works in two passes: the first collects the filled cells and the extent they cover, the second
// allocates the grid and places them. Every row of the result has the same width, and gaps are
// empty strings.
std::optional<SheetText> ReadSheet(const Archive& archive, const SheetRef& sheet,
                                   const std::vector<std::string>& shared, std::string& error) {
    pugi::xml_document doc;
    if (!ReadXmlPart(archive, sheet.part, doc, error, true)) return std::nullopt;
    const pugi::xml_node data = Child(Child(doc, "worksheet"), "sheetData");

    // A sparse list, so a cell far from the others costs little until the size of the grid has
    // been checked.
    struct Cell {
        int row;
        int column;
        std::string text;
    };
    std::vector<Cell> cells;
    int width = 0;
    int height = 0;
    // The row and cell references are optional in the format. A row without one follows the row
    // before it: after r="5" (index 4) the next is index 5, which is row 6. Cells do the same with
    // nextColumn.
    int nextRow = 0;
    const std::string where = "sheet \"" + sheet.name + "\"";
    for (pugi::xml_node row : data.children()) {
        if (LocalName(row.name()) != "row") continue;
        int rowIndex = nextRow;
        if (pugi::xml_attribute r = Attribute(row, "r")) {
            int number = 0;
            if (!ParsePositive(r.value(), kMaxRows, number)) {
                error = where + ": bad row number " + Quoted(r.value());
                return std::nullopt;
            }
            rowIndex = number - 1;
        }
        nextRow = rowIndex + 1;
        int nextColumn = 0;
        for (pugi::xml_node c : row.children()) {
            if (LocalName(c.name()) != "c") continue;
            int column = nextColumn;
            // Starts as the row's own index and is replaced when the cell has a reference, so the
            // cell's reference decides where its text goes.
            int cellRow = rowIndex;
            if (pugi::xml_attribute r = Attribute(c, "r")) {
                if (!ParseReference(r.value(), column, cellRow)) {
                    error = where + ": bad cell reference " + Quoted(r.value());
                    return std::nullopt;
                }
            }
            // ParseReference has already limited explicit columns; this catches cells without a
            // reference that run on past the last column.
            if (column >= kMaxColumns) {
                error = where + ": too many columns";
                return std::nullopt;
            }
            // Advanced before the cell's content is looked at, so that an empty or merely
            // formatted cell still takes up its column.
            nextColumn = column + 1;

            // A missing attribute gives an empty type, which ends up in the number branch, the
            // default of the format.
            const std::string_view type = Attribute(c, "t").value();
            const pugi::xml_node v = Child(c, "v");
            std::string text;
            if (type == "inlineStr") {
                text = ItemText(Child(c, "is"));
            } else if (!v) {
                continue;  // formatting only
            } else if (type == "s") {
                int index = 0;
                const std::string_view raw = v.text().get();
                const auto parsed = std::from_chars(raw.data(), raw.data() + raw.size(), index);
                // The value is a zero-based position in the shared texts: with three texts, 0 to 2
                // are valid. Anything else fails the whole sheet instead of leaving a hole in the
                // table.
                if (parsed.ec != std::errc() || parsed.ptr != raw.data() + raw.size() ||
                    index < 0 || static_cast<std::size_t>(index) >= shared.size()) {
                    error = where + ", cell " + ColumnName(column) + std::to_string(cellRow + 1) +
                            ": no shared text number " + Quoted(raw);
                    return std::nullopt;
                }
                text = shared[static_cast<std::size_t>(index)];
            } else if (type == "b") {
                text = std::string_view(v.text().get()) == "1" ? "TRUE" : "FALSE";
            } else if (type == "str" || type == "e" || type == "d") {
                // Formula results, error values and ISO dates are already text and must not go
                // through number formatting.
                text = DecodeEscapes(v.text().get());
            } else {
                text = NumberText(v.text().get());
            }
            // Blank cells do not widen the extent, so empty rows and columns after the last text
            // are cut off, while those before it remain as empty strings.
            if (text.empty()) continue;
            width = std::max(width, column + 1);
            height = std::max(height, cellRow + 1);
            cells.push_back({cellRow, column, std::move(text)});
        }
    }
    // The factors are widened before multiplying, because the largest extent, 2^20 rows by 2^14
    // columns, would overflow an int. The test has to come before the allocation below.
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxCells) {
        error = where + " spans " + std::to_string(height) + " rows by " + std::to_string(width) +
                " columns, more than a table can hold";
        return std::nullopt;
    }
    SheetText out(static_cast<std::size_t>(height), SheetRow(static_cast<std::size_t>(width)));
    // When two cells have the same position, the later one in the file wins.
    for (Cell& cell : cells)
        out[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)] =
            std::move(cell.text);
    return out;
}

// Success also covers a workbook without this part, since all its texts may be inline. As in
// ReadRelationships, `error` must be empty on entry.
bool ReadSharedStrings(const Archive& archive, const std::string& part,
                       std::vector<std::string>& shared, std::string& error) {
    pugi::xml_document doc;
    if (!ReadXmlPart(archive, part, doc, error, false)) return error.empty();
    // Cells refer to items by position, so an empty item must be stored as well; leaving it out
    // would shift every text after it.
    for (pugi::xml_node item : Child(doc, "sst").children())
        if (LocalName(item.name()) == "si") shared.push_back(ItemText(item));
    return true;
}

// Resolves the parts in the order they depend on each other: package relationships, workbook, its
// relationships, shared texts, then sheets, whose cells need the shared texts. A failure at any
// step gives up the whole workbook.
std::optional<Workbook> ReadArchive(const Archive& archive, bool firstSheetOnly,
                                    std::string& error) {
    bool ok = true;
    // The workbook part is named by the package's relationships; older writers rely on the
    // usual name.
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, rel] : ReadRelationships(archive, "", error, ok))
        if (EndsWith(rel.type, "/officeDocument")) workbookPart = ResolvePart("", rel.target);
    // Can be tested after the loop, since a failed read returns an empty map and the loop then did
    // nothing.
    if (!ok) return std::nullopt;

    pugi::xml_document doc;
    if (!ReadXmlPart(archive, workbookPart, doc, error, true)) return std::nullopt;
    const std::map<std::string, Relationship> rels =
        ReadRelationships(archive, workbookPart, error, ok);
    if (!ok) return std::nullopt;
    const std::string base = FolderOfPart(workbookPart);

    // The usual name is kept as a fallback when no relationship mentions shared texts.
    std::string sharedPart = base + "sharedStrings.xml";
    for (const auto& [id, rel] : rels)
        if (EndsWith(rel.type, "/sharedStrings")) sharedPart = ResolvePart(base, rel.target);
    std::vector<std::string> shared;
    if (!ReadSharedStrings(archive, sharedPart, shared, error)) return std::nullopt;

    std::vector<SheetRef> refs;
    for (pugi::xml_node sheet : Child(Child(doc, "workbook"), "sheets").children()) {
        if (LocalName(sheet.name()) != "sheet") continue;
        const std::string name = sheet.attribute("name").as_string();
        // The location comes from the namespaced "r:id" attribute; the separate "sheetId" is not a
        // relationship id.
        const std::string id = Attribute(sheet, "id", true).value();
        auto rel = rels.find(id);
        if (rel == rels.end()) {
            error = "sheet \"" + name + "\": the workbook does not say where it is (relationship " +
                    Quoted(id) + ")";
            return std::nullopt;
        }
        // Chart sheets and dialog sheets hold no table.
        if (!EndsWith(rel->second.type, "/worksheet")) continue;
        refs.push_back({name, ResolvePart(base, rel->second.target)});
    }
    if (refs.empty()) {
        error = "the workbook has no worksheet";
        return std::nullopt;
    }
    // Cut after chart and dialog sheets are dropped, so the first real worksheet is the one kept,
    // and the cells of the others are never parsed.
    if (firstSheetOnly) refs.resize(1);

    Workbook out;
    for (const SheetRef& ref : refs) {
        std::optional<SheetText> sheet = ReadSheet(archive, ref, shared, error);
        if (!sheet) return std::nullopt;
        // Names and sheets are filled together, so the same index in both lists means the same
        // sheet.
        out.names.push_back(ref.name);
        out.sheets.push_back(std::move(*sheet));
    }
    return out;
}

// ---------------------------------------------------------------------------- writing

std::string XmlEscape(std::string_view text, bool attribute) {
    // The default branch copies bytes of 0x80 and above as they are, so the text is expected to be
    // UTF-8, as the XML head declares.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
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
                // Quotes need escaping only inside attribute values, which are written between
                // double quotes here.
                out += attribute ? "&quot;" : "\"";
                break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                    // XML 1.0 cannot hold these control characters even as references, so they
                    // take the "_xHHHH_" form that DecodeEscapes reads. Byte 1 becomes "_x0001_",
                    // seven characters, which with the closing zero fill the buffer exactly.
                    char code[8];
                    std::snprintf(code, sizeof code, "_x%04X_", c);
                    out += code;
                } else if (c == '_' && text.substr(i).size() >= 7 && text[i + 1] == 'x' &&
                           text[i + 6] == '_') {
                    out += "_x005F_";  // keeps a literal "_xHHHH_" from being decoded
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

// Blanks, tabs and line feeds at either end are marked with xml:space, because spreadsheet
// programs may otherwise drop them.
std::string TextElement(std::string_view text) {
    const bool edges =
        !text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\n' ||
                          text.back() == '\n' || text.front() == '\t' || text.back() == '\t');
    return std::string(edges ? "<t xml:space=\"preserve\">" : "<t>") + XmlEscape(text, false) +
           "</t>";
}

constexpr std::string_view kXmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace behind "r:id", and as the start of each relationship type, to
// which "/worksheet", "/styles" and the like are appended.
constexpr std::string_view kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";

}  // namespace

// The inverse of the letters in ParseReference, with digits running from 1 to 26. For column 27, n
// is 28: 27 % 26 = 1 gives 'B', then n becomes 1 and gives 'A', so the name is "AB". Letters come
// out last first and are inserted in front.
std::string ColumnName(int column) {
    std::string name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

std::optional<Workbook> ReadWorkbook(const std::string& path, std::string* error,
                                     WorkbookReadOptions options) {
    // Starts empty, which the helpers below rely on to tell a missing part from a failure.
    std::string cause;
    std::optional<Workbook> result;
    // `bytes` has to outlive `archive`, which reads straight from it, hence the nesting. The file
    // and its lock are already released here, so another program may change the file while it is
    // being unpacked.
    if (std::optional<std::string> bytes = ReadWholeFile(path, options.exclusive, cause)) {
        if (std::optional<Archive> archive = Archive::Open(*bytes, cause))
            result = ReadArchive(*archive, options.firstSheetOnly, cause);
    }
    if (!result && error) *error = path + ": " + cause;
    return result;
}

// Decides between a number and a text by a round trip: "12" comes back unchanged and is stored as
// a number, while "007" would come back as "7" and stays text, so codes keep their leading zeros.
// "1e5" is text at once, because of the letter.
WorkbookCell WorkbookCell::FromText(std::string_view text) {
    if (text.empty()) return {};
    double value = 0;
    // Only plain decimal text becomes a number, and only when it reads back the same.
    const bool plain = text.find_first_not_of("0123456789.-") == std::string_view::npos;
    if (plain && engine::TryParseDouble(text, value) && engine::FormatDouble(value) == text)
        return Number(std::string(text));
    return Text(std::string(text));
}

WorkbookSheet SheetFromTexts(std::string name, const SheetText& rows) {
    WorkbookSheet sheet{std::move(name), {}};
    for (const SheetRow& row : rows) {
        // An empty source row still gets a row, so the rows after it keep their numbers. Rows may
        // differ in length.
        std::vector<WorkbookCell>& cells = sheet.rows.emplace_back();
        for (const std::string& text : row) cells.push_back(WorkbookCell::FromText(text));
    }
    return sheet;
}

// libzip reads the entry bytes only in zip_close, so `entries` must stay unchanged until then. For
// the same reason, giving up earlier with zip_discard leaves a file already at `path` as it was.
bool WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries, std::string* error) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    auto fail = [&](std::string cause) {
        if (error) *error = path + ": " + cause;
        return false;
    };
    if (!archive) {
        // There is no archive to ask for a message here, so the bare error code is wrapped in a
        // zip_error_t to get its text.
        zip_error_t zerror;
        zip_error_init_with_code(&zerror, code);
        std::string cause =
            std::string("cannot create the archive: ") + zip_error_strerror(&zerror);
        zip_error_fini(&zerror);
        return fail(cause);
    }
    // A fixed time keeps regenerated workbooks byte-identical.
    std::tm stamp{};
    // tm_year counts from 1900 and tm_mon from 0, so the month left at zero is January. tm_mday
    // counts from 1 and must be set, as 0 would mean the last day of the month before.
    stamp.tm_year = 2020 - 1900;
    stamp.tm_mday = 1;
    const time_t fixedTime = timegm(&stamp);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source,
                                                        ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                                         : -1;
        // A successful add hands the source to the archive; only when the add fails is it still
        // ours to free. The message must be taken before zip_discard destroys the archive.
        if (index < 0) {
            if (source) zip_source_free(source);
            std::string cause = "cannot add " + Quoted(name) + ": " + zip_strerror(archive);
            zip_discard(archive);
            return fail(cause);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), fixedTime, 0);
    }
    // A failed zip_close leaves the archive allocated, so it still has to be discarded; after a
    // success it must not be touched again.
    if (zip_close(archive) != 0) {
        std::string cause = std::string("cannot write the archive: ") + zip_strerror(archive);
        zip_discard(archive);
        return fail(cause);
    }
    return true;
}

// Builds the package in one pass over the sheets, adding to the content types, the workbook and
// its relationships as it goes, and collecting shared texts on the way. Those parts are complete
// only after the loop, so they are closed there.
bool WriteWorkbook(const std::string& path, const std::vector<WorkbookSheet>& sheets,
                   std::string* error) {
    if (sheets.empty()) {
        if (error) *error = path + ": a workbook needs at least one sheet";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> shared;
    // Gives the position of each text in `shared`; the two must grow together, or cells would
    // point at the wrong text.
    std::map<std::string, int> sharedIndex;

    std::string types =
        std::string(kXmlHead) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    std::string workbook = std::string(kXmlHead) + "<workbook xmlns=\"" + std::string(kMainNs) +
                           "\" xmlns:r=\"" + std::string(kRelNs) + "\"><sheets>";
    std::string rels =
        std::string(kXmlHead) + "<Relationships xmlns=\"" + std::string(kPackageRelNs) + "\">";

    for (std::size_t s = 0; s < sheets.size(); ++s) {
        // This one number goes into the part name, the sheetId and the relationship id. All must
        // agree across the content types, the workbook and its relationships for a reader to find
        // the sheet.
        const std::string number = std::to_string(s + 1);
        const std::string part = "worksheets/sheet" + number + ".xml";
        types += "<Override PartName=\"/xl/" + part +
                 "\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        workbook += "<sheet name=\"" + XmlEscape(sheets[s].name, true) + "\" sheetId=\"" + number +
                    "\" r:id=\"rId" + number + "\"/>";
        rels += "<Relationship Id=\"rId" + number + "\" Type=\"" + std::string(kRelNs) +
                "/worksheet\" Target=\"" + part + "\"/>";

        std::string xml =
            std::string(kXmlHead) + "<worksheet xmlns=\"" + std::string(kMainNs) + "\"><sheetData>";
        for (std::size_t r = 0; r < sheets[s].rows.size(); ++r) {
            const std::string rowNumber = std::to_string(r + 1);
            xml += "<row r=\"" + rowNumber + "\">";
            const std::vector<WorkbookCell>& cells = sheets[s].rows[r];
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const WorkbookCell& cell = cells[c];
                const std::string ref = ColumnName(static_cast<int>(c)) + rowNumber;
                switch (cell.kind) {
                    // Nothing needs to be written, because every other cell states its own
                    // reference and so keeps its column.
                    case WorkbookCell::Kind::Empty:
                        break;
                    case WorkbookCell::Kind::Number:
                        xml +=
                            "<c r=\"" + ref + "\"><v>" + XmlEscape(cell.value, false) + "</v></c>";
                        break;
                    // The value goes out unescaped, so it has to be the bare 0 or 1 that a boolean
                    // cell holds.
                    case WorkbookCell::Kind::Bool:
                        xml += "<c r=\"" + ref + "\" t=\"b\"><v>" + cell.value + "</v></c>";
                        break;
                    // The text is carried in the cell itself and takes no entry in the shared
                    // list.
                    case WorkbookCell::Kind::InlineText:
                        xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is>" +
                               TextElement(cell.value) + "</is></c>";
                        break;
                    case WorkbookCell::Kind::Text: {
                        // The size before the push is the index the new text will get. For the
                        // texts "a", "b", "a" the cells hold 0, 1 and 0, and "a" is stored once.
                        auto [it, added] =
                            sharedIndex.try_emplace(cell.value, static_cast<int>(shared.size()));
                        if (added) shared.push_back(cell.value);
                        xml += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(it->second) +
                               "</v></c>";
                        break;
                    }
                }
            }
            xml += "</row>";
        }
        xml += "</sheetData></worksheet>";
        entries.emplace_back("xl/" + part, std::move(xml));
    }
    // The sheets use the ids 1 to n, so the two fixed parts take the next ones: with two sheets,
    // styles is rId3 and the shared strings rId4.
    const std::string next = std::to_string(sheets.size() + 1);
    const std::string after = std::to_string(sheets.size() + 2);
    rels += "<Relationship Id=\"rId" + next + "\" Type=\"" + std::string(kRelNs) +
            "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId" + after + "\" Type=\"" +
            std::string(kRelNs) + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    workbook += "</sheets></workbook>";
    types += "</Types>";

    std::string strings = std::string(kXmlHead) + "<sst xmlns=\"" + std::string(kMainNs) +
                          "\" count=\"" + std::to_string(shared.size()) + "\" uniqueCount=\"" +
                          std::to_string(shared.size()) + "\">";
    // Written in the order of `shared`, since the position of an item is the index used by the
    // cells.
    for (const std::string& text : shared) strings += "<si>" + TextElement(text) + "</si>";
    strings += "</sst>";

    // The smallest style sheet that spreadsheet programs accept. The first two fills are reserved
    // as "none" and "gray125", and the single cell format is the one used by cells that name no
    // style, as all cells here do.
    const std::string styles =
        std::string(kXmlHead) + "<styleSheet xmlns=\"" + std::string(kMainNs) +
        "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\" xfId=\"0\"/></cellXfs></styleSheet>";
    const std::string packageRels =
        std::string(kXmlHead) + "<Relationships xmlns=\"" + std::string(kPackageRelNs) +
        "\"><Relationship Id=\"rId1\" Type=\"" + std::string(kRelNs) +
        "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";

    // Placed in front of the sheets so that the content types come first in the archive, as is
    // customary for these packages.
    entries.insert(entries.begin(), {{"[Content_Types].xml", types},
                                     {"_rels/.rels", packageRels},
                                     {"xl/workbook.xml", workbook},
                                     {"xl/_rels/workbook.xml.rels", rels},
                                     {"xl/styles.xml", styles},
                                     {"xl/sharedStrings.xml", strings}});
    return WriteZip(path, entries, error);
}

}  // namespace tools
