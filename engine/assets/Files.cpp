/*
 * Does its own reads and writes with POSIX calls and leaves copying, listing and deleting to
 * std::filesystem. Whole-file writes and single-file copies go to a temporary file that is then
 * renamed over the target, whereas appending and tree copies work in place. Byte, text and line
 * reading build on one raw loader. The only state shared between calls is the counter behind the
 * temporary names.
 */
#include "engine/assets/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/text/Strings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void Fail(std::string_view what, const std::string& path, const std::error_code& ec) {
    std::string line = "Files: ";
    line += what;
    line += " '";
    line += path;
    line += "': ";
    line += ec.message();
    Log::Error(line);
}

// Call it straight after the failing call: a later one, even a close, may overwrite errno.
std::error_code LastErrno() {
    return {errno, std::generic_category()};
}

// Hidden, unique within the process and the folder, so concurrent writers never share one.
std::string TempPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    fs::path target(path);
    // For "a/b.txt" in process 42 the first name is "a/.b.txt.tmp-42-0". Staying in the target's
    // folder keeps the later rename within one file system, as rename cannot cross to another.
    const std::string name =
        Concat({".", target.filename().string(), ".tmp-", std::to_string(getpid()), "-",
                std::to_string(counter.fetch_add(1))});
    return (target.parent_path() / name).string();
}

// A write may accept only part of the data, so the loop drops what was taken and offers the rest:
// if 4 of 10 bytes go out, the next call gets 6. Empty data succeeds without a call. On false,
// errno still holds the cause for LastErrno.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Takes the content in two pieces so that a byte-order mark can precede the text without joining
// them in a new string. Either piece may be empty.
bool WriteAtomically(const std::string& path, std::string_view first, std::string_view second) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        Fail("cannot write", path, std::make_error_code(std::errc::is_a_directory));
        return false;
    }
    const std::string temp = TempPathFor(path);
    // O_EXCL makes the open fail if the temporary name is already taken, rather than writing into
    // that file. The process's umask narrows the 0666 mode.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        Fail("cannot write", path, LastErrno());
        return false;
    }
    // fsync before the rename: after a crash the name points at complete content.
    bool ok = WriteAll(fd, first) && WriteAll(fd, second) && ::fsync(fd) == 0;
    // Saved before close, which may change errno.
    std::error_code writeError = ok ? std::error_code() : LastErrno();
    // Close can report a delayed write error, so it counts as a failure too, but an earlier error
    // keeps its place in the log line.
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeError = LastErrno();
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        writeError = LastErrno();
    }
    // Each failure up to here leaves the target as it was, so only the temporary file has to go.
    if (!ok) {
        ::unlink(temp.c_str());
        Fail("cannot write", path, writeError);
    }
    return ok;
}

std::string_view AsChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::optional<std::string> ReadRaw(const std::string& path) {
    std::error_code ec;
    // Opening a folder read-only succeeds and only the read would fail, so folders are turned away
    // first with a clear reason.
    if (fs::is_directory(path, ec)) {
        Fail("cannot read", path, std::make_error_code(std::errc::is_a_directory));
        return std::nullopt;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail("cannot read", path, LastErrno());
        return std::nullopt;
    }
    std::string data;
    char buffer[64 * 1024];
    // Reads until end of file instead of asking for the size first, so a file that grows
    // meanwhile, or one that reports size 0 as those in /proc do, is still read through.
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            std::error_code readError = LastErrno();
            ::close(fd);
            Fail("cannot read", path, readError);
            return std::nullopt;
        }
        if (got == 0) break;
        data.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return data;
}

bool RequireFolder(std::string_view what, const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    // An unset ec means the lookup worked but found something other than a folder, so the reason
    // has to be supplied here.
    Fail(what, path, ec ? ec : std::make_error_code(std::errc::not_a_directory));
    return false;
}

}  // namespace

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Files::FolderExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path) {
    std::optional<std::string> raw = ReadRaw(path);
    if (!raw) return std::nullopt;
    return std::vector<std::uint8_t>(raw->begin(), raw->end());
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    std::optional<std::string> raw = ReadRaw(path);
    if (!raw) return std::nullopt;
    if (raw->starts_with(kUtf8Bom)) raw->erase(0, kUtf8Bom.size());
    return raw;
}

std::optional<std::vector<std::string>> Files::ReadLines(const std::string& path) {
    std::optional<std::string> text = ReadText(path);
    if (!text) return std::nullopt;
    return SplitLines(*text);
}

// In "a\r\nb" the CR at index 1 emits "a", the LF after it is skipped and start becomes 3, which
// leaves "b" for the last step. The reverse order, LF then CR, counts as two line ends and yields
// an empty line between them.
std::vector<std::string> Files::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        ++i;
        if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
        start = i;
    }
    // After a final line end start equals the size, so nothing is added; only an unfinished last
    // line gets here.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// The result points into the caller's characters and is valid only as long as they are.
std::string_view Files::StripBom(std::string_view text) {
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    return text;
}

bool Files::WriteText(const std::string& path, std::string_view text, bool withBom) {
    return WriteAtomically(path, withBom ? kUtf8Bom : std::string_view(), text);
}

bool Files::WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WriteAtomically(path, {}, AsChars(bytes));
}

// Writes straight into the file, so a failure part way leaves the bytes already appended. O_APPEND
// puts each write at the current end, even when others append too.
bool Files::AppendText(const std::string& path, std::string_view text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        Fail("cannot append to", path, LastErrno());
        return false;
    }
    bool ok = WriteAll(fd, text);
    std::error_code writeError = ok ? std::error_code() : LastErrno();
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeError = LastErrno();
    }
    if (!ok) Fail("cannot append to", path, writeError);
    return ok;
}

bool Files::CreateFolder(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) {
        Fail("cannot create folder", path,
             ec ? ec : std::make_error_code(std::errc::not_a_directory));
        return false;
    }
    return true;
}

std::optional<std::vector<FolderEntry>> Files::ListFolder(const std::string& path) {
    if (!RequireFolder("cannot list", path)) return std::nullopt;
    std::vector<FolderEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    // A failed increment sets ec and ends the loop; the check below then gives nullopt rather than
    // a partial list.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        FolderEntry entry;
        entry.name = it->path().filename().string();
        entry.path = (fs::path(path) / entry.name).string();
        // Kept apart from ec so that an entry whose type cannot be read, such as a dangling link,
        // is listed as no folder instead of stopping the loop.
        std::error_code typeError;
        entry.isFolder = it->is_directory(typeError);
        entries.push_back(std::move(entry));
    }
    if (ec) {
        Fail("cannot list", path, ec);
        return std::nullopt;
    }
    // Directory order is unspecified, so sorting makes results repeatable. The comparison is by
    // byte: "B" comes before "a".
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

std::optional<std::vector<std::string>> Files::ListFilesRecursive(
    const std::string& folder, const std::vector<std::string>& suffixes) {
    if (!RequireFolder("cannot list", folder)) return std::nullopt;
    auto wanted = [&suffixes](const std::string& file) {
        // Needed because any_of over no suffixes is false, which would reject every file.
        if (suffixes.empty()) return true;
        return std::any_of(suffixes.begin(), suffixes.end(),
                           [&file](const std::string& s) { return file.ends_with(s); });
    };
    std::vector<std::string> files;
    std::error_code ec;
    // Subfolders that may not be opened are passed over without an error. Links to folders are not
    // entered, which also rules out endless loops through them.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        // Paths keep the given folder as their prefix: listing "a" gives "a/b/c.png", not
        // "b/c.png".
        std::string file = it->path().string();
        if (wanted(file)) files.push_back(std::move(file));
    }
    if (ec) {
        Fail("cannot list", folder, ec);
        return std::nullopt;
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool Files::DeleteFile(const std::string& path) {
    std::error_code ec;
    // Looks at a link itself, not its target: a link to a folder can be deleted here, and a
    // dangling link still counts as present.
    fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return true;
    if (fs::is_directory(status)) {
        Fail("cannot delete file", path, std::make_error_code(std::errc::is_a_directory));
        return false;
    }
    // False with ec unset means the file vanished after the check above, which is as good as
    // deleting it.
    if (!fs::remove(path, ec) && ec) {
        Fail("cannot delete file", path, ec);
        return false;
    }
    return true;
}

bool Files::DeleteTree(const std::string& path) {
    std::error_code ec;
    // For a missing path this removes nothing and sets no error. Links inside the tree are
    // removed, not followed.
    fs::remove_all(path, ec);
    if (ec) {
        Fail("cannot delete", path, ec);
        return false;
    }
    return true;
}

bool Files::DeleteFolderContents(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return true;
    std::optional<std::vector<FolderEntry>> entries = ListFolder(path);
    if (!entries) return false;
    bool ok = true;
    // DeleteTree stands before "&& ok" so that it still runs after an earlier failure; swapped,
    // the first failure would skip the remaining entries.
    for (const FolderEntry& entry : *entries) ok = DeleteTree(entry.path) && ok;
    return ok;
}

bool Files::CopyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        Fail("cannot copy", from,
             ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
        return false;
    }
    if (fs::is_directory(to, ec)) {
        Fail("cannot copy onto", to, std::make_error_code(std::errc::is_a_directory));
        return false;
    }
    // The copy is made beside the destination, so a copy that breaks off never shows under the
    // final name.
    const std::string temp = TempPathFor(to);
    fs::copy_file(from, temp, ec);
    if (!ec) fs::rename(temp, to, ec);
    if (ec) {
        // A separate code keeps the clean-up from overwriting the cause in ec before it is logged.
        std::error_code ignored;
        fs::remove(temp, ignored);
        Fail("cannot copy '" + from + "' to", to, ec);
        return false;
    }
    return true;
}

bool Files::CopyTree(const std::string& from, const std::string& to) {
    if (!RequireFolder("cannot copy", from)) return false;
    if (!CreateFolder(to)) return false;
    std::error_code ec;
    // Files found only in the destination stay. An error part way leaves whatever was copied until
    // then.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        Fail("cannot copy '" + from + "' to", to, ec);
        return false;
    }
    return true;
}

bool Files::ClearReadOnly(const std::string& path) {
    std::error_code ec;
    // The add option sets this one bit and keeps the others; the default would replace the whole
    // mode with it.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec) {
        Fail("cannot make writable", path, ec);
        return false;
    }
    return true;
}

std::optional<std::uint64_t> Files::FileLength(const std::string& path) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        Fail("cannot get the length of", path, ec);
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size);
}

std::string Files::FolderOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

}  // namespace engine
