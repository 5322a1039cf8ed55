// Whole-file reads and writes: every file format reads its file in one go
// and decodes it from memory, and writes never leave a half-written file in
// place of a good one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tevra {

// The first `maxBytes` bytes of the file (all of it when it is shorter).
// Nothing when the file cannot be opened, is a folder, or a read fails part
// way. A reader that must know whether a file is longer than it takes asks
// for one byte more.
std::optional<std::vector<uint8_t>> ReadFileWhole(const std::filesystem::path& file, std::size_t maxBytes);

// Writes the bytes to "<file>.tmp" beside the file and renames that over the
// file once every byte is out; on any failure the temporary file is removed
// and the file keeps what it held. A link is followed, so the file it names
// is the one replaced. A target that exists but is not a regular file (a
// device, say) is written in place; one the user may not write (read-only)
// is refused and keeps its bytes. Returns true when the whole file was
// written.
bool WriteFileWhole(const std::filesystem::path& file, std::span<const uint8_t> bytes);

// The temporary file WriteFileWhole uses for the file: "<file>.tmp" beside
// the file a link names. A check that a later save can succeed probes this.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& file);

}  // namespace tevra
