// Small .tap images and .wav recordings built in memory for the tape tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


namespace tevra::tapetest {

// A block as the ROM saves it: length, flag, data, checksum.
inline std::vector<uint8_t> Block(uint8_t flag, const std::vector<uint8_t>& data) {
    const uint32_t length = static_cast<uint32_t>(data.size()) + 2;
    std::vector<uint8_t> block = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), flag};
    uint8_t sum = flag;
    for (uint8_t b : data) sum ^= b;
    block.insert(block.end(), data.begin(), data.end());
    block.push_back(sum);
    return block;
}

// A 17-byte header: type, the name padded to ten characters, then the
// data length and two parameters.
inline std::vector<uint8_t> Header(uint8_t type, const std::string& name, uint16_t dataLength) {
    std::vector<uint8_t> h = {type};
    for (size_t i = 0; i < 10; ++i) h.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : ' ');
    h.insert(h.end(), {static_cast<uint8_t>(dataLength), static_cast<uint8_t>(dataLength >> 8), 0, 0x80, 0, 0x80});
    return Block(0x00, h);
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A .wav file of `samples` at `rate`: the RIFF header, a 16-byte "fmt "
// chunk (8-bit unsigned mono PCM unless the arguments say otherwise) and the
// "data" chunk.
inline std::vector<uint8_t> Wav(uint32_t rate, const std::vector<uint8_t>& samples, uint16_t channels = 1,
                                uint16_t bits = 8, uint16_t format = 1) {
    const auto le = [](std::vector<uint8_t>& to, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) to.push_back(static_cast<uint8_t>(value >> 8 * i));
    };
    const uint32_t frame = channels * bits / 8u;
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    le(file, static_cast<uint32_t>(36 + samples.size()), 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le(file, 16, 4), le(file, format, 2), le(file, channels, 2);  // format size, format, channels
    le(file, rate, 4), le(file, rate * frame, 4);                  // samples and bytes per second
    le(file, frame, 2), le(file, bits, 2);                         // bytes per sample, bits
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    le(file, static_cast<uint32_t>(samples.size()), 4);
    file.insert(file.end(), samples.begin(), samples.end());
    return file;
}

}  // namespace tevra::tapetest
