#include "files/SafeFile.h"

#include <fstream>
#include <system_error>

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

}  // namespace

bool WriteFileWhole(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::error_code error;
    std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    if (error) target = file;
    const auto status = std::filesystem::status(target, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return WriteAll(target, bytes);

    std::filesystem::path temporary = target;
    temporary += ".tmp";
    const bool written = WriteAll(temporary, bytes);
    if (written) {
        std::filesystem::rename(temporary, target, error);
        if (!error) return true;
    }
    // Only a file of ours: a folder that happens to have the name stays.
    if (!std::filesystem::is_directory(temporary, error)) std::filesystem::remove(temporary, error);
    return false;
}

}  // namespace tevra
