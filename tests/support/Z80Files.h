// Builds .z80 snapshot files for tests: the format's compression and the
// three layouts (first version, later versions with their extended header).
#pragma once

#include <cstdint>
#include <vector>

namespace tevra::testsupport {

using Bytes = std::vector<uint8_t>;

// ED ED n v for runs of five or more bytes and for any two or more EDs; the
// byte after a single ED is stored as it stands, as the format's writers do.
inline Bytes CompressZ80(const Bytes& data) {
    Bytes out;
    for (size_t i = 0; i < data.size();) {
        size_t run = 1;
        while (i + run < data.size() && data[i + run] == data[i] && run < 255) ++run;
        const uint8_t b = data[i];
        if (run >= 5 || (b == 0xED && run >= 2) || (b == 0xED && i + 1 == data.size())) {
            out.insert(out.end(), {0xED, 0xED, static_cast<uint8_t>(run), b});
            i += run;
        } else if (b == 0xED) {
            out.insert(out.end(), {0xED, data[i + 1]});
            i += 2;
        } else {
            out.push_back(b);
            ++i;
        }
    }
    return out;
}

// A first-version file: header, the compressed 48 KiB and the end marker.
inline Bytes Z80Version1(const Bytes& header30, const Bytes& ram) {
    Bytes file = header30;
    const Bytes stream = CompressZ80(ram);
    file.insert(file.end(), stream.begin(), stream.end());
    file.insert(file.end(), {0x00, 0xED, 0xED, 0x00});
    return file;
}

struct Z80Page {
    uint8_t page;  // 8, 4 or 5
    Bytes data;    // 16 KiB
    bool stored = false;  // uncompressed, with length 0xFFFF
};

// A later-version file: header (PC 0), extended header of `extra` bytes
// (23 for version 2, 54 or 55 for version 3) with PC and the hardware mode,
// then the pages in the order given.
inline Bytes Z80Later(Bytes header30, uint16_t extra, uint16_t pc, uint8_t hardware,
                      const std::vector<Z80Page>& pages) {
    header30[6] = header30[7] = 0;
    Bytes file = header30;
    Bytes ext(2 + extra, 0);
    ext[0] = static_cast<uint8_t>(extra);
    ext[1] = static_cast<uint8_t>(extra >> 8);
    ext[2] = static_cast<uint8_t>(pc);
    ext[3] = static_cast<uint8_t>(pc >> 8);
    ext[4] = hardware;
    file.insert(file.end(), ext.begin(), ext.end());
    for (const Z80Page& p : pages) {
        const Bytes body = p.stored ? p.data : CompressZ80(p.data);
        const uint16_t length = p.stored ? 0xFFFF : static_cast<uint16_t>(body.size());
        file.insert(file.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), p.page});
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

}  // namespace tevra::testsupport
