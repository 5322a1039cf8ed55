#include "files/Z80Snapshot.h"

#include <algorithm>
#include <cstring>

#include "core/Z80State.h"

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

// Where the expansion writes: the image's RAM from a start address up to
// 0xFFFF and never beyond; bytes past the end are dropped and counted as cut.
struct Destination {
    uint8_t* ram;  // 0x4000 at index 0
    uint32_t address;
    bool writes = true;  // false for a block that is skipped
    bool cut = false;

    void Put(uint8_t value, uint32_t count = 1) {
        const uint32_t room = address < MemoryEnd ? MemoryEnd - address : 0;
        const uint32_t kept = std::min(count, room);
        if (writes) std::fill_n(ram + (address - RomEnd), kept, value);
        address += kept;
        if (kept < count) cut = true;
    }
    // Bytes as they are, on the same terms.
    void Copy(std::span<const uint8_t> bytes) {
        const uint32_t room = address < MemoryEnd ? MemoryEnd - address : 0;
        const uint32_t kept = static_cast<uint32_t>(std::min<std::size_t>(bytes.size(), room));
        if (writes) std::copy_n(bytes.begin(), kept, ram + (address - RomEnd));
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

// The main header's fields; the two readings differ in PC, R's top bit and
// the interrupt flip-flop.
void StoreMainHeader(std::span<const uint8_t> h, bool later, SnapshotImage& image) {
    const auto word = [&](std::size_t k) { return static_cast<uint16_t>(h[k] | h[k + 1] << 8); };
    Z80State& cpu = image.cpu;
    cpu.A = h[0];
    UnpackF(cpu, h[1]);
    cpu.BC = word(2);
    cpu.HL = word(4);
    if (!later) cpu.PC = word(6);
    cpu.SP = word(8);
    cpu.I = h[10];
    cpu.RCounter = h[11] & 0x7F;
    if (later) cpu.RBit7 = h[11] & 0x80;
    image.border = (h[12] >> 1) & 7;
    cpu.DE = word(13);
    cpu.AltBC = word(15);
    cpu.AltDE = word(17);
    cpu.AltHL = word(19);
    cpu.AltA = h[21];
    cpu.AltFlagWord = CanonicalFlagWord(h[22]);
    cpu.IY = word(23);
    cpu.IX = word(25);
    cpu.IFF = later ? (h[27] != 0 ? 1 : 0) : h[27];
    cpu.IM = h[29] & 3;
}

constexpr std::size_t MainHeaderBytes = 30;

// The first version: true when the file is exactly header, a stream that
// fills 0x4000-0xFFFF, and the four-byte end marker.
bool ReadFirstVersion(std::span<const uint8_t> file, SnapshotImage& image) {
    Reader in(file);
    const auto header = in.Take(MainHeaderBytes);
    if (header.size() < MainHeaderBytes) return false;
    StoreMainHeader(header, false, image);

    Destination out{image.ram.data(), RomEnd};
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

// True when blocks (length, page, data) follow one another to the file's
// exact end, as they do in a snapshot of any machine.
bool BlocksFillTheRest(Reader& in) {
    while (!in.AtEnd()) {
        uint16_t length;
        uint8_t page;
        if (!in.Word(length) || !in.Byte(page)) return false;
        if (!in.Skip(length == UncompressedPage ? PageBytes : length)) return false;
    }
    return true;
}

Z80Load ReadLaterVersion(std::span<const uint8_t> file, SnapshotImage& image) {
    Reader in(file);
    const auto header = in.Take(MainHeaderBytes);
    uint16_t extraLength, pc;
    uint8_t hardware;
    if (header.size() < MainHeaderBytes || !in.Word(extraLength) || !in.Word(pc) || !in.Byte(hardware))
        return Z80Load::BadFormat;
    // A length below 3 wraps to a count far past any file's end.
    if (!in.Skip(static_cast<uint32_t>(extraLength) - 3u)) return Z80Load::BadFormat;
    // The hardware byte is believed only once the file has a snapshot's
    // shape: text and random bytes hold any value there.
    if (hardware > 2) return BlocksFillTheRest(in) ? Z80Load::UnsupportedHardware : Z80Load::BadFormat;
    StoreMainHeader(header, true, image);
    image.cpu.PC = pc;

    for (int block = 0; block < 3; ++block) {
        uint16_t length;
        uint8_t page;
        if (!in.Word(length) || !in.Byte(page)) return Z80Load::BadFormat;
        const uint32_t address = PageAddress(page);
        // A page that is not part of a 48K machine is read through and dropped.
        Destination out{image.ram.data(), address != 0 ? address : RomEnd, address != 0};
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

Z80Load DecodeZ80(std::span<const uint8_t> file, SnapshotImage& image) {
    // The snapshot says where the program goes on, not a HALT it was in.
    image.cpu.Halted = 0;
    if (ReadFirstVersion(file, image)) return Z80Load::Loaded;
    return ReadLaterVersion(file, image);
}

Z80Load LoadZ80(std::span<const uint8_t> file) {
    SnapshotImage image = MachineImage();
    const Z80Load result = DecodeZ80(file, image);
    if (result == Z80Load::Loaded) PutInMachine(image);
    return result;
}

}  // namespace tevra
