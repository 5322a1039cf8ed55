#include "files/Z80Snapshot.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/Ports.h"
#include "core/Z80State.h"
#include "host/Dialogs.h"

namespace tevra {

namespace {

constexpr uint32_t MemoryEnd = 0x10000;
constexpr uint16_t UncompressedPage = 0xFFFF;
constexpr uint32_t PageBytes = 0x4000;

// The file's bytes read in order; a read past the end fails.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool Byte(uint8_t& value) {
        if (at_ >= bytes_.size()) return false;
        value = bytes_[at_++];
        return true;
    }
    bool Word(uint16_t& value) {
        uint8_t lo, hi;
        if (!Byte(lo) || !Byte(hi)) return false;
        value = static_cast<uint16_t>(lo | hi << 8);
        return true;
    }
    bool Skip(uint32_t count) {
        if (count > bytes_.size() - at_) {
            at_ = bytes_.size();
            return false;
        }
        at_ += count;
        return true;
    }
    bool AtEnd() const { return at_ >= bytes_.size(); }
    // The plain bytes from here on: up to count of them, ending before the
    // next 0xED (which starts a run or is itself data) or the file's end.
    std::span<const uint8_t> Plain(std::size_t count) {
        const std::size_t most = std::min(count, bytes_.size() - at_);
        if (most == 0) return {};
        const auto* start = bytes_.data() + at_;
        const auto* marker = static_cast<const uint8_t*>(std::memchr(start, 0xED, most));
        const std::size_t taken = marker ? static_cast<std::size_t>(marker - start) : most;
        at_ += taken;
        return {start, taken};
    }
    // Up to count bytes from here on, fewer where the file ends first.
    std::span<const uint8_t> Take(std::size_t count) {
        const std::size_t taken = std::min(count, bytes_.size() - at_);
        const auto bytes = bytes_.subspan(at_, taken);
        at_ += taken;
        return bytes;
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Where the expansion writes: memory from a start address up to 0xFFFF and
// never beyond; bytes past the end are dropped and counted as cut.
struct Destination {
    uint32_t address;
    bool writes = true;  // false for a block that is skipped
    bool cut = false;

    void Put(uint8_t value, uint32_t count = 1) {
        const uint32_t room = address < MemoryEnd ? MemoryEnd - address : 0;
        const uint32_t kept = std::min(count, room);
        if (writes) std::fill_n(Memory + address, kept, value);
        address += kept;
        if (kept < count) cut = true;
    }
    // Bytes as they are, on the same terms.
    void Copy(std::span<const uint8_t> bytes) {
        const uint32_t room = address < MemoryEnd ? MemoryEnd - address : 0;
        const uint32_t kept = static_cast<uint32_t>(std::min<std::size_t>(bytes.size(), room));
        if (writes) std::copy_n(bytes.begin(), kept, Memory + address);
        address += kept;
        if (kept < bytes.size()) cut = true;
    }
};

// One element that starts with 0xED, as every element left does once the
// plain bytes before it are copied (Reader::Plain): ED ED count value is a
// run, ED and any other byte are those two bytes. Returns the bytes it
// consumed, or 0 when the file ended inside it.
uint32_t ExpandMarked(Reader& in, Destination& out) {
    uint8_t marker, second;
    if (!in.Byte(marker) || !in.Byte(second)) return 0;
    if (second != 0xED) {
        out.Put(marker);
        out.Put(second);
        return 2;
    }
    uint8_t count, value;
    if (!in.Byte(count) || !in.Byte(value)) return 0;
    out.Put(value, count);
    return 4;
}

// Main header fields, as far as the header was read; the two readings
// differ in PC, R's top bit and the interrupt flip-flop.
void StoreMainHeader(const uint8_t* h, std::size_t have, bool later) {
    const auto word = [&](std::size_t k) { return static_cast<uint16_t>(h[k] | h[k + 1] << 8); };
    const auto has = [&](std::size_t k, std::size_t size = 1) { return k + size <= have; };
    if (has(0)) Cpu.A = h[0];
    if (has(1)) UnpackF(h[1]);
    if (has(2, 2)) Cpu.BC = word(2);
    if (has(4, 2)) Cpu.HL = word(4);
    if (has(6, 2) && !later) Cpu.PC = word(6);
    if (has(8, 2)) Cpu.SP = word(8);
    if (has(10)) Cpu.I = h[10];
    if (has(11)) {
        Cpu.RCounter = h[11] & 0x7F;
        if (later) Cpu.RBit7 = h[11] & 0x80;
    }
    if (has(12)) BorderColour = (h[12] >> 1) & 7;
    if (has(13, 2)) Cpu.DE = word(13);
    if (has(15, 2)) Cpu.AltBC = word(15);
    if (has(17, 2)) Cpu.AltDE = word(17);
    if (has(19, 2)) Cpu.AltHL = word(19);
    if (has(21)) Cpu.AltA = h[21];
    if (has(22)) Cpu.AltFlagWord = static_cast<uint16_t>(h[22] | (h[22] & 0x04) << 9);
    if (has(23, 2)) Cpu.IY = word(23);
    if (has(25, 2)) Cpu.IX = word(25);
    if (has(27)) Cpu.IFF = later ? (h[27] != 0 ? 1 : 0) : h[27];
    if (has(29)) Cpu.IM = h[29] & 3;
}

// Reads up to 30 header bytes; returns how many there were.
std::size_t ReadMainHeader(Reader& in, uint8_t (&header)[30]) {
    std::size_t have = 0;
    while (have < 30 && in.Byte(header[have])) ++have;
    return have;
}

// The first version: true when the file is exactly header, a stream that
// fills 0x4000-0xFFFF, and the four-byte end marker.
bool ReadFirstVersion(std::span<const uint8_t> file) {
    Reader in(file);
    uint8_t header[30];
    const std::size_t have = ReadMainHeader(in, header);
    StoreMainHeader(header, have, false);
    if (have < 30) return false;

    Destination out{RomEnd};
    while (out.address < MemoryEnd) {
        // Plain bytes in bulk, as far as they fit; each is an element of its own.
        out.Copy(in.Plain(MemoryEnd - out.address));
        if (out.address == MemoryEnd) break;
        if (ExpandMarked(in, out) == 0) return false;
        // An element running past 0xFFFF does not belong to a first-version
        // image: the rest of it is dropped and the file read again.
        if (out.cut) return false;
    }
    uint8_t marker;
    for (int k = 0; k < 4; ++k)
        if (!in.Byte(marker)) return false;
    return in.AtEnd();
}

uint32_t PageAddress(uint8_t page) {
    switch (page) {
    case 8: return 0x4000;
    case 4: return 0x8000;
    case 5: return 0xC000;
    default: return 0;  // not a 48K page
    }
}

Z80Load ReadLaterVersion(std::span<const uint8_t> file) {
    Reader in(file);
    uint8_t header[30];
    const std::size_t have = ReadMainHeader(in, header);
    StoreMainHeader(header, have, true);
    uint16_t extraLength, pc;
    if (have < 30 || !in.Word(extraLength) || !in.Word(pc)) return Z80Load::BadFormat;
    Cpu.PC = pc;

    uint8_t hardware;
    if (!in.Byte(hardware)) return Z80Load::BadFormat;
    if (hardware > 2) return Z80Load::UnsupportedHardware;
    // A length below 3 wraps to a count far past any file's end.
    if (!in.Skip(static_cast<uint32_t>(extraLength) - 3u)) return Z80Load::BadFormat;

    for (int block = 0; block < 3; ++block) {
        uint16_t length;
        uint8_t page;
        if (!in.Word(length) || !in.Byte(page)) return Z80Load::BadFormat;
        const uint32_t address = PageAddress(page);
        // A page that is not part of a 48K machine is read through and dropped.
        Destination out{address != 0 ? address : RomEnd, address != 0};
        if (length == UncompressedPage) {
            const auto bytes = in.Take(PageBytes);
            out.Copy(bytes);
            if (bytes.size() < PageBytes) return Z80Load::BadFormat;
            continue;
        }
        for (uint32_t consumed = 0; consumed < length;) {
            const auto plain = in.Plain(length - consumed);
            out.Copy(plain);
            consumed += static_cast<uint32_t>(plain.size());
            if (consumed == length) break;
            const uint32_t used = ExpandMarked(in, out);
            if (used == 0) return Z80Load::BadFormat;
            consumed += used;
        }
    }
    return Z80Load::Loaded;
}

}  // namespace

Z80Load LoadZ80(std::span<const uint8_t> file) {
    // The snapshot says where the program goes on, not a HALT it was in.
    Cpu.Halted = 0;
    if (ReadFirstVersion(file)) return Z80Load::Loaded;
    return ReadLaterVersion(file);
}

const char* Z80LoadMessage(Z80Load result) {
    switch (result) {
    case Z80Load::UnsupportedHardware: return "Errore: hardware non supportato";
    case Z80Load::BadFormat: return "Errore: formato non corretto";
    case Z80Load::Loaded: break;
    }
    return "";
}

bool ReadZ80File(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        host::MessageBox("Non riesco ad aprire il file");
        return false;
    }
    std::vector<uint8_t> bytes;
    char chunk[65536];
    while (bytes.size() < Z80ReadLimit && in) {
        const std::size_t want = std::min(sizeof chunk, Z80ReadLimit - bytes.size());
        in.read(chunk, static_cast<std::streamsize>(want));
        bytes.insert(bytes.end(), chunk, chunk + std::max<std::streamsize>(in.gcount(), 0));
    }
    const Z80Load result = LoadZ80(bytes);
    if (result == Z80Load::Loaded) return true;
    host::MessageBox(Z80LoadMessage(result));
    return false;
}

}  // namespace tevra
