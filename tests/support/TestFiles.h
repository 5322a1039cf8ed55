// Files and folders for tests: whole files read and written in binary, and
// temporary folders of a test's own.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace tevra::testsupport {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The file's bytes, at most `maxBytes` of them (so that a file replaced by a
// device cannot hang a test); empty when it cannot be read.
inline Bytes ReadFile(const fs::path& file, std::size_t maxBytes = std::numeric_limits<std::size_t>::max()) {
    std::ifstream in(file, std::ios::binary);
    Bytes bytes;
    for (std::istreambuf_iterator<char> at(in), end; at != end && bytes.size() < maxBytes; ++at)
        bytes.push_back(static_cast<uint8_t>(*at));
    return bytes;
}

// Writes the file anew with these bytes; a file that cannot be written
// fails the test.
inline void WriteFile(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) ADD_FAILURE() << "cannot write " << file;
}

// `size` bytes of noise, the same for the same seed.
inline Bytes RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(generator());
    return bytes;
}

// A path under the system's temporary folder that no other test of any
// running process uses: `prefix`, the process and a serial number.
inline fs::path UniqueTempPath(const std::string& prefix) {
    static std::atomic<int> serial{0};
    return fs::temp_directory_path() /
           (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
}

// A new empty folder (see UniqueTempPath), removed with all it holds when the
// object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) : path_(UniqueTempPath(prefix)) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        // A test may have taken write permission away to see a save fail.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    operator const fs::path&() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }
    std::string string() const { return path_.string(); }

private:
    fs::path path_;
};

}  // namespace tevra::testsupport
