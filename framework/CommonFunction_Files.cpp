// Text files, folder listings, folders and files, file digests and path texts.
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/net/HttpOperation.h"
#include "engine/text/Strings.h"
#include "framework/CommonFunction.h"

namespace {

// Reads, writes, lists, copies and digests files, and reports most outcomes as a FileResult, which
// is returned or stored through an optional pointer. Paths from callers go through FsPath to get
// forward slashes, while data items are named by "/" plus a plain name that DataItemPath checks
// and places under the data folder. Folder listings share one recursive Walk that calls back for
// each entry, and the first failure is the one kept. FileMD5 differs from the rest by throwing
// Md5FileError.
constexpr std::string_view kMd5Failed = "md5file(FileStream fs) fail, error:";

using FileResult = CommonFunction::FileResult;

// For causes the engine's file layer has logged already.
FileResult Quiet(std::string cause) {
    return FileResult{false, std::move(cause)};
}

// Callers may pass null when they don't care about the outcome.
void Report(FileResult* outcome, FileResult result) {
    if (outcome) *outcome = std::move(result);
}

std::string Quoted(std::string_view path) {
    return engine::Concat({"'", path, "'"});
}

// A local path as a file:// address; the engine decodes %XX, so '%' and friends are escaped.
std::string FileUrl(const std::string& path) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string url = "file://";
    // The unsigned type matters: a UTF-8 byte above 127 would be negative as a signed char and
    // index outside kHex after the shift.
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // The high four bits come first, then the low four: a space is 32, so 2 and 0 give
            // "%20".
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// A missing file is a success with no lines, while a file that exists but can't be read is a
// failure. Since both return an empty list, only the outcome tells them apart.
std::vector<std::string> ReadLinesOf(const std::string& path, FileResult* outcome) {
    if (!engine::Files::Exists(path)) {
        Report(outcome, {});
        return {};
    }
    std::optional<std::vector<std::string>> lines = engine::Files::ReadLines(path);
    if (!lines) {
        Report(outcome, Quiet("cannot read " + Quoted(path)));
        return {};
    }
    Report(outcome, {});
    return std::move(*lines);
}

// Only the first failure is stored, so later ones in the same walk don't hide the original cause.
void Keep(FileResult& into, FileResult result) {
    if (into.ok && !result.ok) into = std::move(result);
}

// Add-only insertion of the listing maps: a present key keeps its first value.
void AddOnce(StringMap& map, const std::string& key, const std::string& value, FileResult& result) {
    if (map.TryAdd(key, value)) return;
    const std::string cause = "CommonFunction: listing key already present: " + key;
    engine::Log::Error(cause);
    Keep(result, FileResult{false, cause});
}

// Subfolders first, depth first in the engine's (name) order, then the folder's own entries.
// Linked folders are listed but not entered, so a link loop cannot recurse forever.
void Walk(const std::string& folder, const std::function<void(const engine::FolderEntry&)>& add,
          FileResult& result) {
    std::optional<std::vector<engine::FolderEntry>> entries = engine::Files::ListFolder(folder);
    if (!entries) {
        Keep(result, Quiet("cannot list " + Quoted(folder)));
        return;
    }
    for (const engine::FolderEntry& entry : *entries) {
        // With an error code is_symlink doesn't throw. If the check itself fails it answers false,
        // so the folder is entered and any trouble shows up when it is listed.
        std::error_code ec;
        if (entry.isFolder && !std::filesystem::is_symlink(entry.path, ec))
            Walk(entry.path, add, result);
    }
    // This second pass runs after the recursion, so files inside a subfolder reach the callback
    // before the subfolder's own entry does.
    for (const engine::FolderEntry& entry : *entries) add(entry);
}

}  // namespace

CommonFunction::Md5FileError::Md5FileError(const std::string& cause)
    : std::runtime_error(std::string(kMd5Failed) + cause) {}

// Logs and returns the cause in one step, for failures found in this class rather than in the
// engine's file layer. The log call has to come before the move, which empties cause.
CommonFunction::FileResult CommonFunction::Failed(std::string cause) {
    engine::Log::Error(cause);
    return FileResult{false, std::move(cause)};
}

std::string CommonFunction::FsPath(std::string_view path) {
    return engine::Replace(path, "\\", "/");
}

// Accepts "/save.txt" and refuses "save.txt", "/", "/.." and "/a/b", so an item name can't lead
// out of the data folder or into a subfolder.
std::optional<std::string> CommonFunction::DataItemPath(std::string_view itemName) {
    std::string_view name = itemName;
    bool plain = name.size() > 1 && name.front() == '/';
    if (plain) {
        name.remove_prefix(1);
        // The explicit length 3 makes the zero character part of the searched set; without it the
        // view would end before that character.
        plain = name != "." && name != ".." &&
                name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
    }
    if (!plain) {
        engine::Log::Error("CommonFunction: refused data item name \"" + std::string(itemName) +
                           "\" (expected \"/\" and a plain file name)");
        return std::nullopt;
    }
    // The original name still has its leading slash, which serves as the separator after the data
    // folder.
    return engine::Paths::DataDir() + std::string(itemName);
}

// ---------------------------------------------------------------------------- text files

std::vector<std::string> CommonFunction::Static_ReadTxtFormEngine(std::string_view itemName,
                                                                  FileResult* outcome) {
    std::optional<std::string> path = DataItemPath(itemName);
    if (!path) {
        Report(outcome, Quiet("refused data item name \"" + std::string(itemName) + "\""));
        return {};
    }
    return ReadLinesOf(*path, outcome);
}

CommonFunction::FileResult CommonFunction::Static_SaveTxtFormEngine(
    std::string_view itemName, const std::vector<std::string>& content) {
    std::optional<std::string> path = DataItemPath(itemName);
    if (!path) return Quiet("refused data item name \"" + std::string(itemName) + "\"");
    // The line break goes between lines only, so none follows the last one.
    // IEnumeratorLoadTxtFormEngine splits on the same "\r\n".
    if (!engine::Files::WriteText(*path, engine::Join(content, "\r\n"), true))
        return Quiet("cannot write " + Quoted(*path));
    return {};
}

// Both parameters are taken by value because the coroutine goes on after the caller's arguments
// may be gone. The callback runs in every case where it is set: a refused name or an empty body
// hands it an empty list, with no separate error.
engine::Routine CommonFunction::IEnumeratorLoadTxtFormEngine(std::string itemName,
                                                             ListDelegate fun) {
    std::vector<std::string> lines;
    if (std::optional<std::string> path = DataItemPath(itemName)) {
        engine::HttpRequest request;
        request.url = FileUrl(*path);
        // Copied out at once: the awaited operation is a temporary of this statement.
        const engine::HttpResult result = co_await engine::HttpOperation(std::move(request));
        // The text is a view into result.body, so it must be used while result is still in scope.
        const std::string_view text = engine::Files::StripBom(result.body);
        // Only "\r\n" separates lines here; a text with bare "\n" breaks arrives as a single line.
        if (!text.empty()) lines = engine::Split(text, "\r\n");
    }
    if (fun) fun(lines);
}

std::vector<std::string> CommonFunction::Static_LoadTxtFromList(std::string_view path,
                                                                FileResult* outcome) {
    return ReadLinesOf(FsPath(path), outcome);
}

// Lines are read in pairs, key then value: "a", "1", "b" gives a with "1" and b with an empty
// value. A repeated key keeps its first value. The map is cleared before reading, so a failed read
// leaves it empty.
CommonFunction::FileResult CommonFunction::Static_LoadTxtFromDic(std::string_view path,
                                                                 StringMap& dic) {
    dic.Clear();
    FileResult result;
    const std::vector<std::string> lines = ReadLinesOf(FsPath(path), &result);
    for (std::size_t i = 0; i < lines.size(); i += 2)
        dic.TryAdd(lines[i], i + 1 < lines.size() ? lines[i + 1] : std::string());
    return result;
}

// Shared body of the list overloads, with the rule for finding the folder passed in. A null list
// succeeds without touching the disk, but an empty list still writes an empty file.
CommonFunction::FileResult CommonFunction::PrintTxtWith(std::string_view path,
                                                        const std::vector<std::string>* list,
                                                        FolderFinder folderOf) {
    if (!list) return {};
    const std::string target = FsPath(path);
    // A path whose folder the class's rule cannot find falls back to its parent folder.
    const std::string found = folderOf(path);
    // The finder gets the caller's raw path because it looks for backslashes, which FsPath has
    // already replaced in target. Getting the same text back means it found no folder:
    // "out//a.txt" gives "out", while "out/a.txt" comes back whole and needs FolderOf.
    const std::string folder = found == path ? engine::Files::FolderOf(target) : FsPath(found);
    // A bare file name has no folder part, so there is nothing to create.
    if (!folder.empty() && !engine::Files::CreateFolder(folder))
        return Quiet("cannot create folder " + Quoted(folder));
    std::string text;
    for (const std::string& line : *list) {
        text += line;
        // Every line is ended, the last one too, unlike in Static_SaveTxtFormEngine.
        text += '\n';
    }
    if (!engine::Files::WriteText(target, text)) return Quiet("cannot write " + Quoted(target));
    return {};
}

CommonFunction::FileResult CommonFunction::Static_PrintTxt(std::string_view path,
                                                           const std::vector<std::string>& list) {
    return PrintTxtWith(path, &list, &CommonFunction::Static_GetFolderByPaht);
}

CommonFunction::FileResult CommonFunction::Static_PrintTxt(std::string_view path,
                                                           const std::vector<std::string>* list) {
    return PrintTxtWith(path, list, &CommonFunction::Static_GetFolderByPaht);
}

// Writes the entry count as a heading, then the keys and values the two flags ask for, each on its
// own line. With both flags off only the heading is written.
CommonFunction::FileResult CommonFunction::Static_PrintTxt(std::string_view path,
                                                           const StringMap& m_dic, bool PrintKey,
                                                           bool PrintValue) {
    std::string text = "数据长度__[" + std::to_string(m_dic.size()) + "]__\n";
    for (const auto& [key, value] : m_dic) {
        if (PrintKey) text += key + "\n";
        if (PrintValue) text += value + "\n";
    }
    // This overload adds the extension itself, so "log" becomes "log.txt" and a path that already
    // ends in ".txt" gets a second one. The list overloads use the path as given.
    const std::string target = FsPath(path) + ".txt";
    if (!engine::Files::WriteText(target, text)) return Quiet("cannot write " + Quoted(target));
    return {};
}

CommonFunction::FileResult CommonFunction::Static_PrintTxt(std::string_view path,
                                                           const StringMap* m_dic, bool PrintKey,
                                                           bool PrintValue) {
    if (!m_dic) return {};
    return Static_PrintTxt(path, *m_dic, PrintKey, PrintValue);
}

// ---------------------------------------------------------------------------- folder listings

CommonFunction::FileResult CommonFunction::Static_LoadAllFile(std::string_view path,
                                                              StringMap& m_dic) {
    // An empty suffix list stands for no filter.
    return Static_LoadFile(path, {}, m_dic);
}

StringMap CommonFunction::Static_LoadAllFile(std::string_view path, FileResult* outcome) {
    StringMap map;
    Report(outcome, Static_LoadAllFile(path, map));
    return map;
}

// Adds full path to name pairs without clearing the map first, so several folders can be gathered
// into one map. A path already in it counts as a failure, yet the walk goes on and the other
// entries are still added.
CommonFunction::FileResult CommonFunction::Static_LoadFile(std::string_view path,
                                                           const std::vector<std::string>& suffix,
                                                           StringMap& m_dic) {
    const std::string folder = FsPath(path);
    FileResult result;
    // A missing folder is an empty success here, whereas Static_LoadPic treats it as a failure.
    if (!engine::Files::FolderExists(folder)) return result;
    Walk(
        folder,
        [&](const engine::FolderEntry& entry) {
            // Without suffixes everything is taken, subfolders included. Otherwise one matching
            // ending is enough, and case counts: ".png" does not match "A.PNG".
            bool wanted = suffix.empty();
            for (const std::string& end : suffix) wanted = wanted || entry.path.ends_with(end);
            if (wanted) AddOnce(m_dic, entry.path, entry.name, result);
        },
        result);
    return result;
}

StringMap CommonFunction::Static_LoadFile(std::string_view path,
                                          const std::vector<std::string>& suffix,
                                          FileResult* outcome) {
    StringMap map;
    Report(outcome, Static_LoadFile(path, suffix, map));
    return map;
}

CommonFunction::FileResult CommonFunction::Static_LoadPic(std::string_view path, StringMap& dic,
                                                          bool key) {
    const std::string folder = FsPath(path);
    if (!engine::Files::FolderExists(folder))
        return Failed("CommonFunction: no picture folder " + Quoted(folder));
    FileResult result;
    Walk(
        folder,
        [&](const engine::FolderEntry& entry) {
            if (entry.isFolder) return;
            const std::string& full = entry.path;
            const bool picture =
                full.find(".png") != std::string::npos || full.find(".jpg") != std::string::npos;
            // The picture test looks for the extension anywhere in the path, so "hero.png.meta"
            // passes it and has to be turned away here.
            if (!picture || full.find(".meta") != std::string::npos) return;
            // The flag picks the direction of the map. Keyed by name, two pictures with the same
            // name in different subfolders collide: the first stays and the second is reported.
            // Keyed by full path they don't.
            if (key)
                AddOnce(dic, entry.name, full, result);
            else
                AddOnce(dic, full, entry.name, result);
        },
        result);
    return result;
}

// ---------------------------------------------------------------------------- folders and files

CommonFunction::FileResult CommonFunction::Static_CreateFolder(std::string_view path) {
    const std::string folder = FsPath(path);
    if (!engine::Files::CreateFolder(folder))
        return Quiet("cannot create folder " + Quoted(folder));
    return {};
}

CommonFunction::FileResult CommonFunction::Static_DeleteFolder(std::string_view Path) {
    const std::string folder = FsPath(Path);
    // Nothing to empty, so a missing folder counts as done.
    if (!engine::Files::FolderExists(folder)) return {};
    if (!engine::Files::DeleteFolderContents(folder))
        return Quiet("cannot empty folder " + Quoted(folder));
    return {};
}

// Copies the file and leaves the source where it is; a caller that wants it gone must remove it.
// The target's folder is created first.
CommonFunction::FileResult CommonFunction::MoveFileWith(std::string_view sourceFileName,
                                                        std::string_view newFileName,
                                                        FolderFinder folderOf) {
    const std::string source = FsPath(sourceFileName);
    const std::string target = FsPath(newFileName);
    const std::string found = folderOf(newFileName);
    // Same rule as in PrintTxtWith: an unchanged path from the finder means the parent folder of
    // the target is used.
    const std::string folder =
        found == newFileName ? engine::Files::FolderOf(target) : FsPath(found);
    if (!folder.empty() && !engine::Files::CreateFolder(folder))
        return Quiet("cannot create folder " + Quoted(folder));
    // The copy replaces the target atomically, so a failed copy leaves the old target intact.
    if (!engine::Files::CopyFile(source, target))
        return Quiet("cannot copy " + Quoted(source) + " to " + Quoted(target));
    return {};
}

CommonFunction::FileResult CommonFunction::Static_MoveFile(std::string_view sourceFileName,
                                                           std::string_view newFileName) {
    return MoveFileWith(sourceFileName, newFileName, &CommonFunction::Static_GetFolderByPaht);
}

// Compares SHA-1 digests of the contents, so names and dates play no part. False means either
// different or unreadable, and only the outcome separates the two.
bool CommonFunction::Static_CompareFile(std::string_view file1, std::string_view file2,
                                        FileResult* outcome) {
    const std::optional<std::string> first = engine::Sha1HexOfFile(FsPath(file1));
    const std::optional<std::string> second = engine::Sha1HexOfFile(FsPath(file2));
    if (!first || !second) {
        // Names the file that failed, or the first one when both did.
        Report(outcome, Failed("CommonFunction: cannot read " + Quoted(first ? file2 : file1) +
                               " to compare it"));
        return false;
    }
    Report(outcome, {});
    return *first == *second;
}

// Checks the stream's flags before reading, so that each cause gets its own message in the
// exception.
std::string CommonFunction::FileMD5(std::istream& fs) {
    if (fs.bad()) throw Md5FileError("the stream is in a bad state");
    if (fs.fail() && !fs.eof()) throw Md5FileError("the stream is not open or not readable");
    // A stream already read to its end has no bytes left, which is not an error.
    if (fs.eof()) fs.clear();
    std::optional<std::string> hex = engine::Md5HexOfStream(fs);
    if (!hex) throw Md5FileError("reading the stream failed");
    return std::move(*hex);
}

std::int64_t CommonFunction::FileSize(std::istream& fs, FileResult* outcome) {
    // The flags are kept so the caller gets the stream back as it was, in both position and state.
    const std::ios::iostate state = fs.rdstate();
    // A read that ran into the end usually sets failbit together with eofbit. That stream is still
    // usable, so failbit counts as an error only without eofbit.
    if ((state & (std::ios::badbit | std::ios::failbit)) && !(state & std::ios::eofbit)) {
        Report(outcome, Failed("CommonFunction: the stream is not open or not readable"));
        return -1;
    }
    // tellg returns -1 while failbit is set, so the flags have to go before the position is asked
    // for.
    fs.clear();
    const std::streampos position = fs.tellg();
    fs.seekg(0, std::ios::end);
    const std::streampos end = fs.tellg();
    // A failed seek to the end would otherwise block the way back to the old position.
    fs.clear();
    fs.seekg(position);
    fs.setstate(state);
    // Streams that can't seek, such as pipes, answer -1. The test comes last so the flags are put
    // back on this path too.
    if (position == std::streampos(-1) || end == std::streampos(-1)) {
        Report(outcome, Failed("CommonFunction: the stream cannot tell its length"));
        return -1;
    }
    Report(outcome, {});
    return static_cast<std::int64_t>(end);
}

// ---------------------------------------------------------------------------- path texts

std::string CommonFunction::Static_ChangePath(std::string_view path) {
    // Every separator is reduced to one slash before all are doubled, so mixed input ends up
    // uniform: "a\b/c" becomes "a/b/c" and then "a//b//c". A path already in doubled form comes
    // out unchanged.
    std::string out = engine::Replace(path, "\\", "/");
    out = engine::Replace(out, "////", "/");
    out = engine::Replace(out, "//", "/");
    return engine::Replace(out, "/", "//");
}

// Cuts at the last backslash or, if there is none, at the last "//". A path with only single
// forward slashes is returned whole, which PrintTxtWith and MoveFileWith take as "no folder
// found".
std::string CommonFunction::Static_GetFolderByPaht(std::string_view path) {
    std::size_t at = path.rfind('\\');
    if (at == std::string_view::npos) at = path.rfind("//");
    return std::string(at == std::string_view::npos ? path : path.substr(0, at));
}

// Only a backslash separates here, so a path without one gives an empty name, not the whole text.
std::string CommonFunction::Static_GetNameByPath(std::string_view path) {
    const std::size_t at = path.rfind('\\');
    return at == std::string_view::npos ? std::string() : std::string(path.substr(at + 1));
}

// Cuts at the last dot only: "a.tar.gz" becomes "a.tar".
std::string CommonFunction::Static_WithOutExtension(std::string_view path) {
    const std::size_t at = path.rfind('.');
    return std::string(at == std::string_view::npos ? path : path.substr(0, at));
}
