// Commonfun's own file and path operations: its folder rule and the operations that use it,
// the tree delete with its console report, file tests by path and the path-list helpers.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>

#include "engine/assets/Files.h"
#include "engine/core/Log.h"
#include "engine/text/Strings.h"
#include "framework/Commonfun.h"

namespace {

namespace fs = std::filesystem;

// The path rules of the platform: only "/" separates. These mirror the phone runtime's file
// name and parent operations, which drop repeated separators.
std::string_view FileNameOf(std::string_view path) {
    // A path ending in "/" has an empty file name. The result is a view into the caller's text, so
    // it must not outlive that text.
    const std::size_t at = path.rfind('/');
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

// The parent path; nullopt for the root and the empty path, "" for a bare name.
std::optional<std::string> ParentOf(std::string_view path) {
    // A path made only of slashes counts as the root, which gives the loops that climb parents
    // their end.
    if (path.empty() || path.find_first_not_of('/') == std::string_view::npos) return std::nullopt;
    const std::size_t at = path.rfind('/');
    if (at == std::string_view::npos) return std::string();
    // Repeated separators before the name are dropped too, so "a//b" gives "a". If nothing is
    // left, as for "/a", the parent is the root.
    std::string_view head = path.substr(0, at);
    while (!head.empty() && head.back() == '/') head.remove_suffix(1);
    if (head.empty()) return std::string("/");
    return std::string(head);
}

// From the file name's last ".", dot included; "" when there is none or it ends the name.
std::string_view ExtensionOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const std::size_t at = name.rfind('.');
    // A leading dot counts as well: ".meta" is all extension, while "a." has none.
    if (at == std::string_view::npos || at + 1 == name.size()) return {};
    return name.substr(at);
}

// One step of DeleteDir; false ends the whole operation (its message already printed).
bool DeleteTreeReporting(const std::string& path) {
    // The error_code overloads report failures through ec instead of throwing, so each failure can
    // become a console message.
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        std::cout << "DeleteDir: no such file or folder: " << path << std::endl;
        return false;
    }
    if (!engine::Files::ClearReadOnly(path)) {
        std::cout << "DeleteDir: cannot clear the read-only state of " << path << std::endl;
        return false;
    }
    // A path that is not a folder ends here without being removed; files are deleted by the loop
    // of the folder that holds them.
    if (!engine::Files::FolderExists(path)) return true;
    // The entries are collected before anything is deleted, so the loop does not walk a folder
    // that is changing under it.
    std::optional<std::vector<engine::FolderEntry>> entries = engine::Files::ListFolder(path);
    if (!entries) {
        std::cout << "DeleteDir: cannot list " << path << std::endl;
        return false;
    }
    for (const engine::FolderEntry& entry : *entries) {
        // A link is removed as itself; following it would empty a folder outside the tree.
        if (fs::is_symlink(entry.path, ec)) {
            if (!fs::remove(entry.path, ec) || ec) {
                std::cout << "DeleteDir: cannot delete " << entry.path << ": " << ec.message()
                          << std::endl;
                return false;
            }
            std::cout << entry.path << std::endl;
            continue;
        }
        if (!engine::Files::FileExists(entry.path)) {
            // A subfolder reports its own failure and does not stop its parent.
            DeleteTreeReporting(entry.path);
            continue;
        }
        // Keeping this file also keeps every folder above it up to the starting one, because each
        // of them is then not empty when its own removal is tried.
        if (entry.name == "web.config") continue;
        if (!engine::Files::DeleteFile(entry.path)) {
            std::cout << "DeleteDir: cannot delete " << entry.path << std::endl;
            // Unlike a failed subfolder, a file that cannot be deleted stops work on this folder,
            // and its remaining entries stay.
            return false;
        }
        std::cout << entry.path << std::endl;
    }
    // Not recursive: a folder that still holds a kept file stays, with a message.
    if (!fs::remove(path, ec) || ec) {
        // remove can return false without setting ec when the path is already gone, hence the
        // fixed text as a second choice.
        std::cout << "DeleteDir: cannot delete " << path << ": "
                  << (ec ? ec.message() : std::string("not deleted")) << std::endl;
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------- files

Commonfun::FileResult Commonfun::Static_PrintTxt(std::string_view path,
                                                 const std::vector<std::string>& list) {
    return PrintTxtWith(path, &list, &Commonfun::Static_GetFolderByPaht);
}

// Takes a pointer, so the list may be null; that case is passed on to PrintTxtWith unchanged. Both
// overloads hand over the same folder rule as a function.
Commonfun::FileResult Commonfun::Static_PrintTxt(std::string_view path,
                                                 const std::vector<std::string>* list) {
    return PrintTxtWith(path, list, &Commonfun::Static_GetFolderByPaht);
}

Commonfun::FileResult Commonfun::Static_MoveFile(std::string_view sourceFileName,
                                                 std::string_view newFileName) {
    return MoveFileWith(sourceFileName, newFileName, &Commonfun::Static_GetFolderByPaht);
}

// The result of the walk is dropped, so callers learn of failures only from the console.
void Commonfun::DeleteDir(std::string_view file) {
    DeleteTreeReporting(FsPath(file));
}

bool Commonfun::IsFile(std::string_view path) {
    return engine::Files::FileExists(FsPath(path));
}

std::string Commonfun::FileMD5(std::string_view path) {
    const std::string target = FsPath(path);
    // Folders are refused before opening, since on some platforms a stream opens on a folder and
    // only fails when read.
    if (engine::Files::FolderExists(target)) throw Md5FileError("'" + target + "' is a folder");
    // Binary mode keeps line endings untranslated, so the digest covers the bytes as stored.
    std::ifstream stream(target, std::ios::binary);
    if (!stream.is_open())
        throw Md5FileError("cannot open '" + target + "': " + std::strerror(errno));
    return FileMD5(stream);
}

// Returns the length in bytes, or -1 when the path is not a file or cannot be measured. outcome is
// optional and carries the failure details.
std::int64_t Commonfun::FileSize(std::string_view path, FileResult* outcome) {
    const std::string target = FsPath(path);
    std::optional<std::uint64_t> length;
    if (engine::Files::FileExists(target)) length = engine::Files::FileLength(target);
    if (!length) {
        const FileResult failed = Failed("Commonfun: cannot measure '" + target + "'");
        if (outcome) *outcome = failed;
        return -1;
    }
    // Resetting outcome on success clears a failure left from an earlier call with the same
    // variable.
    if (outcome) *outcome = {};
    return static_cast<std::int64_t>(*length);
}

// ---------------------------------------------------------------------------- path texts

std::string Commonfun::PathFormat(std::string_view path) {
    // Separators are first brought to a single "/" and doubled only at the end. Collapsing pairs
    // before doubling keeps "a//b" as it is; otherwise it would grow to four slashes.
    std::string out = engine::Replace(path, "\\", "/");
    out = engine::Replace(out, "//", "/");
    out = engine::Replace(out, "\"", "/");
    return engine::Replace(out, "/", "//");
}

std::string Commonfun::Static_GetFolderByPaht(std::string_view path) {
    std::string out = engine::Replace(path, "\\", "/");
    out = engine::Replace(out, "//", "/");
    out = engine::Replace(out, "\"", "/");
    // The cut must come before the doubling, or one slash would stay at the end. "a/b/c.txt" is
    // cut to "a/b" and returned as "a//b"; a text without a separator is not cut.
    if (const std::size_t at = out.rfind('/'); at != std::string::npos) out.resize(at);
    return engine::Replace(out, "/", "//");
}

std::string Commonfun::WithOutExtension(std::string_view path) {
    return Static_WithOutExtension(path);
}

// Climbs from the full path to its root, putting each name in front, so the parts come out in
// reading order. "/a//b/c.txt" gives "a", "b", "c.txt"; the root has an empty name and adds
// nothing.
std::vector<std::string> Commonfun::GetDirectoryList(std::string_view path) {
    std::vector<std::string> parts;
    std::optional<std::string> current{std::string(path)};
    while (current && !current->empty()) {
        const std::string_view name = FileNameOf(*current);
        if (!name.empty()) parts.insert(parts.begin(), std::string(name));
        current = ParentOf(*current);
    }
    return parts;
}

// Returns the last non-empty parent met while climbing: "a" for "a/b/c", "/" for an absolute path,
// and an empty string for a bare name.
std::string Commonfun::GetFirstDirectory(std::string_view path) {
    std::string last;
    for (std::optional<std::string> parent = ParentOf(path); parent && !parent->empty();
         parent = ParentOf(*parent))
        last = *parent;
    return last;
}

std::string Commonfun::CombineList(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& part : list) {
        if (part.empty()) continue;
        // A part starting with "/" discards what was joined so far: "a", "/b", "c" gives "/b/c".
        if (part.front() == '/' || out.empty())
            out = part;
        else if (out.back() == '/')
            out += part;
        else
            out += "/" + part;
    }
    return out;
}

// Groups paths by parent, keeping input order within a group. Bare names, the root and empty paths
// share the empty key.
OrderedMap<std::vector<std::string>> Commonfun::SortByFolder(
    const std::vector<std::string>& inputList) {
    OrderedMap<std::vector<std::string>> byFolder;
    for (const std::string& path : inputList)
        byFolder[ParentOf(path).value_or(std::string())].push_back(path);
    return byFolder;
}

std::vector<std::string> Commonfun::PassMete(const std::vector<std::string>& list) {
    std::vector<std::string> kept;
    // The comparison is case-sensitive, so a path ending in ".META" is kept.
    for (const std::string& path : list)
        if (ExtensionOf(path) != ".meta") kept.push_back(path);
    return kept;
}

// Drops only paths that are existing folders, so a path with nothing on disk stays. The original
// text is kept, not the form FsPath gives.
std::vector<std::string> Commonfun::PassDir(const std::vector<std::string>& list) {
    std::vector<std::string> kept;
    for (const std::string& path : list)
        if (!engine::Files::FolderExists(FsPath(path))) kept.push_back(path);
    return kept;
}

// ext must include its dot: ".txt" removes "a.txt", while "txt" matches nothing. An empty ext
// removes the keys that have no extension.
StringMap Commonfun::RemoveExtensionDic(const StringMap& dic, std::string_view ext) {
    StringMap kept;
    for (const auto& [key, value] : dic)
        if (ExtensionOf(key) != ext) kept.Set(key, value);
    return kept;
}

StringMap Commonfun::RemoveExtensionDic(const StringMap* dic, std::string_view ext) {
    // A null map is treated as an empty one.
    return dic ? RemoveExtensionDic(*dic, ext) : StringMap();
}

// Tests the keys as paths, not the values, and asks the file system once per entry, so the result
// depends on what is on disk at the time.
StringMap Commonfun::RemoveFolder(const StringMap& dic) {
    StringMap kept;
    for (const auto& [key, value] : dic)
        if (!engine::Files::FolderExists(FsPath(key))) kept.Set(key, value);
    return kept;
}

StringMap Commonfun::RemoveFolder(const StringMap* dic) {
    return dic ? RemoveFolder(*dic) : StringMap();
}
