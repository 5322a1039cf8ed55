#include "files/SafeFile.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace tevra {

namespace {

bool WriteAll(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    out.close();
    // A disk that fills up shows only here, when the buffered bytes go out.
    return !out.fail();
}

// The file itself, or the file a link names.
std::filesystem::path LinkTarget(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    return error ? file : target;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileWhole(const std::filesystem::path& file, std::size_t maxBytes) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes;
    // Room for the size on disk, when there is one; the bytes are still
    // taken as they are read, so that a size that is wrong (a device, a
    // file still being written) costs nothing.
    const std::uintmax_t onDisk = std::filesystem::file_size(file, error);
    if (!error) bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(onDisk, maxBytes)));
    constexpr std::size_t Chunk = 1 << 16;
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(Chunk, maxBytes - bytes.size());
        const std::size_t had = bytes.size();
        bytes.resize(had + want);
        in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(want));
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
        if (in.eof()) break;
        if (!in) return std::nullopt;
    }
    return bytes;
}

bool WriteFileWhole(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    const std::filesystem::path target = LinkTarget(file);
    std::error_code error;
    const auto status = std::filesystem::status(target, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return WriteAll(target, bytes);
    // A file the user may not write (read-only) keeps its bytes, as it would
    // if it were written in place: the rename would otherwise replace it.
    if (std::filesystem::exists(status) && ::access(target.c_str(), W_OK) != 0) return false;

    const std::filesystem::path temporary = TemporaryFileFor(target);
    const bool written = WriteAll(temporary, bytes);
    if (written) {
        std::filesystem::rename(temporary, target, error);
        if (!error) return true;
    }
    // Only a file of ours: a folder that happens to have the name stays.
    if (!std::filesystem::is_directory(temporary, error)) std::filesystem::remove(temporary, error);
    return false;
}

std::filesystem::path TemporaryFileFor(const std::filesystem::path& file) {
    std::filesystem::path temporary = LinkTarget(file);
    temporary += ".tmp";
    return temporary;
}

}  // namespace tevra
