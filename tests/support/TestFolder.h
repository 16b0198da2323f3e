/*
 * Two scope guards for tests: each changes something outside the process's own objects or its
 * environment in the constructor and undoes it in the destructor. Neither can be copied, so the
 * undoing happens once.
 */
#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards, and an
// environment variable set for one test.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace engine_test {

class TestFolder {
  public:
    TestFolder() {
        std::string pattern = "/tmp/kova-test-XXXXXX";
        // mkdtemp writes the chosen name over the X characters in place. On failure path_ stays
        // empty.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TestFolder() {
        std::error_code ec;
        // Read-only entries left by a test must not keep the folder alive.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // Runs before the iterator advances, so a locked directory is opened up before the
            // walk tries to enter it.
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes raw bytes, creating parent folders.
    std::string Put(const std::string& name, const std::string& bytes) const {
        std::string file = *this / name;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // A file that cannot be opened reads as empty text.
    static std::string Slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::string path_;
};

// Sets a variable, or unsets it for nullopt, and puts the former state back. The environment
// belongs to the whole process, so nested guards on one name must end in reverse order, as locals
// do.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied at once, because the getenv pointer may not survive the setenv below.
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the guard; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace engine_test
