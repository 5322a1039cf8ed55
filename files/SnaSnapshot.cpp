#include "files/SnaSnapshot.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/SafeFile.h"
#include "host/Dialogs.h"

namespace tevra {

namespace {

constexpr uint16_t RamStart = 0x4000;

uint16_t CanonicalFlagWord(uint8_t f) { return static_cast<uint16_t>(f | (f & 0x04) << 9); }

}  // namespace

void LoadSna(std::span<const uint8_t> file) {
    const auto at = [&](std::size_t k) -> uint8_t { return k < file.size() ? file[k] : 0xFF; };
    const auto word = [&](std::size_t k) { return static_cast<uint16_t>(at(k) | at(k + 1) << 8); };

    Cpu.I = at(0);
    Cpu.AltHL = word(1);
    Cpu.AltDE = word(3);
    Cpu.AltBC = word(5);
    Cpu.AltFlagWord = CanonicalFlagWord(at(7));
    Cpu.AltA = at(8);
    Cpu.HL = word(9);
    Cpu.DE = word(11);
    Cpu.BC = word(13);
    Cpu.IY = word(15);
    Cpu.IX = word(17);
    Cpu.IFF = (at(19) & 0x04) ? 1 : 0;
    Cpu.RCounter = at(20) & 0x7F;
    Cpu.RBit7 = at(20) & 0x80;
    UnpackF(at(21));
    Cpu.A = at(22);
    Cpu.SP = word(23);
    Cpu.IM = at(25);
    // The border has three bits on the machine; the port keeps only those too.
    BorderColour = at(26) & 7;
    // The memory image as far as the file has it; the rest reads as 0xFF.
    const std::size_t stored = file.size() > SnaHeaderBytes ? std::min<std::size_t>(file.size() - SnaHeaderBytes, 0xC000) : 0;
    if (stored > 0) std::copy_n(file.begin() + SnaHeaderBytes, stored, Memory + RamStart);
    std::fill(Memory + RamStart + stored, Memory + RamStart + 0xC000, uint8_t{0xFF});

    // Pop, read plainly: PC = word at SP (wrapping past 0xFFFF), SP + 2.
    Cpu.PC = static_cast<uint16_t>(Memory[Cpu.SP] | Memory[static_cast<uint16_t>(Cpu.SP + 1)] << 8);
    Cpu.SP = static_cast<uint16_t>(Cpu.SP + 2);
    Cpu.Halted = 0;
}

std::vector<uint8_t> EncodeSna() {
    const uint16_t pc = Cpu.PC, sp = Cpu.SP;
    Push(pc);

    std::vector<uint8_t> file(SnaBytes);
    const auto put = [&](std::size_t k, uint16_t word) {
        file[k] = static_cast<uint8_t>(word);
        file[k + 1] = static_cast<uint8_t>(word >> 8);
    };
    file[0] = Cpu.I;
    put(1, Cpu.AltHL);
    put(3, Cpu.AltDE);
    put(5, Cpu.AltBC);
    file[7] = static_cast<uint8_t>(Cpu.AltFlagWord);
    file[8] = Cpu.AltA;
    put(9, Cpu.HL);
    put(11, Cpu.DE);
    put(13, Cpu.BC);
    put(15, Cpu.IY);
    put(17, Cpu.IX);
    // Any non-zero flip-flop accepts the interrupt, so any non-zero one is
    // saved as enabled.
    file[19] = Cpu.IFF != 0 ? 0x04 : 0x00;
    file[20] = ReadR();
    file[21] = PackF();
    file[22] = Cpu.A;
    put(23, Cpu.SP);
    file[25] = static_cast<uint8_t>(Cpu.IM);
    file[26] = BorderColour & 7;
    std::copy(Memory + RamStart, Memory + 0x10000, file.begin() + SnaHeaderBytes);

    // Put back rather than pop: with SP just above the ROM or at 0x0001 the
    // push stored only part of PC, and popping it would read ROM bytes into
    // the running machine's PC.
    Cpu.PC = pc;
    Cpu.SP = sp;
    return file;
}

bool ReadSnaFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        host::MessageBox("Non riesco ad aprire il file");
        return false;
    }
    std::vector<uint8_t> bytes(SnaBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    LoadSna(bytes);
    return true;
}

bool WriteSnaFile(const std::filesystem::path& file) {
    if (WriteFileWhole(file, EncodeSna())) return true;
    host::MessageBox("Errore in scrittura");
    return false;
}

}  // namespace tevra
