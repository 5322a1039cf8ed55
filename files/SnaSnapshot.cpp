#include "files/SnaSnapshot.h"

#include <algorithm>

#include "core/Ports.h"
#include "core/Z80State.h"

namespace tevra {

namespace {

constexpr uint16_t RamStart = 0x4000;

}  // namespace

bool DecodeSna(std::span<const uint8_t> file, SnapshotImage& image) {
    if (file.size() < SnaBytes) return false;
    const auto word = [&](std::size_t k) { return static_cast<uint16_t>(file[k] | file[k + 1] << 8); };

    Z80State& cpu = image.cpu;
    cpu.I = file[0];
    cpu.AltHL = word(1);
    cpu.AltDE = word(3);
    cpu.AltBC = word(5);
    cpu.AltFlagWord = CanonicalFlagWord(file[7]);
    cpu.AltA = file[8];
    cpu.HL = word(9);
    cpu.DE = word(11);
    cpu.BC = word(13);
    cpu.IY = word(15);
    cpu.IX = word(17);
    cpu.IFF = (file[19] & 0x04) ? 1 : 0;
    cpu.RCounter = file[20] & 0x7F;
    cpu.RBit7 = file[20] & 0x80;
    UnpackF(cpu, file[21]);
    cpu.A = file[22];
    cpu.SP = word(23);
    cpu.IM = file[25];
    // The border has three bits on the machine; the port keeps only those too.
    image.border = file[26] & 7;
    std::copy_n(file.begin() + SnaHeaderBytes, image.ram.size(), image.ram.begin());

    // Pop, read plainly: PC = word at SP (wrapping past 0xFFFF), SP + 2.
    cpu.PC = static_cast<uint16_t>(image.At(cpu.SP) | image.At(static_cast<uint16_t>(cpu.SP + 1)) << 8);
    cpu.SP = static_cast<uint16_t>(cpu.SP + 2);
    cpu.Halted = 0;
    return true;
}

bool LoadSna(std::span<const uint8_t> file) {
    SnapshotImage image = MachineImage();
    if (!DecodeSna(file, image)) return false;
    PutInMachine(image);
    return true;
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

}  // namespace tevra
