#pragma once
// File and folder operations of the platform layer. Nothing here throws: failures give false,
// nullopt or an empty result and one "[error] Files: ..." line on stderr. Paths are plain
// UTF-8 strings; repeated separators ("a//b") are accepted.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FolderEntry {
    std::string path;  // the listed folder joined with name
    std::string name;
    bool isFolder = false;
};

class Files {
  public:
    static constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

    // No logging: absence is an answer, not a failure.
    static bool Exists(const std::string& path);        // file or folder
    static bool FileExists(const std::string& path);    // an ordinary file (links followed)
    static bool FolderExists(const std::string& path);  // a folder (links followed)

    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);
    // The whole file as text, a leading UTF-8 byte-order mark removed.
    static std::optional<std::string> ReadText(const std::string& path);
    // ReadText split by SplitLines.
    static std::optional<std::vector<std::string>> ReadLines(const std::string& path);

    // Lines ended by CR LF, LF or a lone CR. A final line end adds no empty line, so "a\nb\n"
    // and "a\nb" both give {"a", "b"}, "" gives {} and "\n" gives {""}.
    static std::vector<std::string> SplitLines(std::string_view text);
    static std::string_view StripBom(std::string_view text);

    // Create or replace the file through a temporary file in the same folder and a rename, so
    // a reader or a crash sees the old or the new content, never a torn one. The folder must
    // exist.
    static bool WriteText(const std::string& path, std::string_view text, bool withBom = false);
    static bool WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes);
    // Creates the file when missing. The folder must exist.
    static bool AppendText(const std::string& path, std::string_view text);

    // True when the folder exists afterwards; missing parents are created.
    static bool CreateFolder(const std::string& path);

    // Entries of one folder (not recursive), sorted by name. nullopt when it is not a folder.
    static std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path);
    // Files below the folder at any depth, sorted by path. With suffixes, only paths that end
    // with one of them (case matters: {".png", ".jpg"}). nullopt when it is not a folder.
    static std::optional<std::vector<std::string>> ListFilesRecursive(
        const std::string& folder, const std::vector<std::string>& suffixes = {});

    // Deleting what does not exist succeeds.
    static bool DeleteFile(const std::string& path);  // refuses a folder
    static bool DeleteTree(const std::string& path);  // a folder with everything in it, or a file
    // Empties the folder and keeps it.
    static bool DeleteFolderContents(const std::string& path);

    // Replaces an existing destination (atomically, as WriteBytes); the source stays.
    static bool CopyFile(const std::string& from, const std::string& to);
    // Copies a folder into `to` (created when missing), merging with and replacing what is
    // there.
    static bool CopyTree(const std::string& from, const std::string& to);

    // Makes a file or folder writable by its owner again.
    static bool ClearReadOnly(const std::string& path);

    static std::optional<std::uint64_t> FileLength(const std::string& path);

    // The path without its last component: "a/b/c.txt" -> "a/b", "/x" -> "/", "c.txt" -> "".
    static std::string FolderOf(const std::string& path);
};

}  // namespace engine
