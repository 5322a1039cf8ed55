// Whole-file writes that never leave a half-written file in place of a good
// one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace tevra {

// Writes the bytes to "<file>.tmp" beside the file and renames that over the
// file once every byte is out; on any failure the temporary file is removed
// and the file keeps what it held. A link is followed, so the file it names
// is the one replaced. A target that exists but is not a regular file (a
// device, say) is written in place. Returns true when the whole file was
// written.
bool WriteFileWhole(const std::filesystem::path& file, std::span<const uint8_t> bytes);

}  // namespace tevra
