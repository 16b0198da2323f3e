/*
 * Ties a scratch folder to the lifetime of one object: the constructor makes it, the methods build
 * paths below it and move whole files in and out as raw bytes, and the destructor deletes the
 * tree.
 */
#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace engine_test {

class StoreFolder {
  public:
    StoreFolder() {
        // mkdtemp overwrites the X characters in place, so the string must be writable and
        // afterwards holds the real name.
        std::string pattern = "/tmp/kova-store-test-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~StoreFolder() {
        // With an error code remove_all reports a failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Two copies would both delete the same folder.
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    std::string Put(const std::string& name, const std::string& bytes) const {
        std::string file = *this / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    static std::string Slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::string path_;
};

}  // namespace engine_test
