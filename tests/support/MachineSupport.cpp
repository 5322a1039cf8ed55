/*
 * Sets up and drives the whole machine on the test host for tests: it loads a 16 KiB ROM file,
 * clears memory and resets host and machine, then runs frames until a per-frame script answers
 * false. Keystrokes are pressed and released on a fixed frame schedule, and screen text is read
 * back by matching each cell against the font held in memory. PowerOn must come before any run.
 */
#include "tests/support/MachineSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "audio/SoundOutput.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Z80State.h"
#include "host/test/TestHost.h"
#include "machine/FrameLoop.h"
#include "machine/MachineState.h"

namespace tevra::testsupport {

std::optional<std::vector<uint8_t>> GenuineRom() {
    const char* env = std::getenv("TEVRA_TEST_ROM");
    const std::string path = env && *env ? std::string(env) : std::string(TEVRA_SHARED_DIR) + "/roms/48.rom";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> rom{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file of any size other than 16 KiB counts as no ROM.
    if (rom.size() != 0x4000) return std::nullopt;
    return rom;
}

void PowerOn(const std::vector<uint8_t>* rom) {
    testhost::Reset();
    testhost::CounterStep = 75;
    std::fill(std::begin(Memory), std::end(Memory), uint8_t{0});
    if (rom) std::copy(rom->begin(), rom->end(), std::begin(Memory));
    PowerOnWithBuiltInSettings();
    OpenSoundOutput();
}

int RunFrames(const std::function<bool(int)>& perFrame) {
    int frame = 0;
    testhost::OnFrame = [&] {
        // A false answer pauses the machine by pressing the left mouse button; the button is
        // released once the run returns.
        if (!perFrame(frame++)) testhost::PressMouse(host::MouseButton::Left);
    };
    RunEmulation();
    testhost::OnFrame = nullptr;
    testhost::ReleaseMouse(host::MouseButton::Left);
    return frame;
}

void RunFor(int frames) {
    // For 150 frames, the call with frame 149 returns false, so frames 0 to 149 run; 0 or 1 both
    // run one frame.
    RunFrames([frames](int frame) { return frame + 1 < frames; });
}

int TypingFrames(const std::vector<Keystroke>& strokes, int holdFrames) {
    return static_cast<int>(strokes.size()) * 2 * holdFrames;
}

void TypeStep(const std::vector<Keystroke>& strokes, int frame, int holdFrames) {
    if (frame < 0 || frame >= TypingFrames(strokes, holdFrames)) return;
    // With holdFrames 4, frame 13 falls in stroke 1 at phase 5, so nothing is pressed or released.
    const Keystroke& stroke = strokes[static_cast<size_t>(frame / (2 * holdFrames))];
    const int phase = frame % (2 * holdFrames);
    if (phase == 0)
        for (int key : stroke.keys) testhost::PressKey(key);
    else if (phase == holdFrames)
        for (int key : stroke.keys) testhost::ReleaseKey(key);
}

std::string ScreenRow(int row) {
    std::string text;
    for (int column = 0; column < 32; ++column) {
        uint8_t cell[8];
        for (int line = 0; line < 8; ++line) {
            const int y = row * 8 + line;
            // Screen address: y bits 6-7 pick the third, bits 0-2 the pixel line within a cell,
            // bits 3-5 the character row.
            cell[line] = Memory[0x4000 + ((y & 0xC0) << 5) + ((y & 7) << 8) + ((y & 0x38) << 2) + column];
        }
        int found = -1;
        for (int code = 0x20; code <= 0x7F && found < 0; ++code) {
            // Font glyphs start at 0x3D00, eight bytes each, from the space character.
            const uint8_t* glyph = Memory + 0x3D00 + (code - 0x20) * 8;
            bool normal = true, inverse = true;
            for (int line = 0; line < 8; ++line) {
                normal &= cell[line] == glyph[line];
                inverse &= cell[line] == static_cast<uint8_t>(~glyph[line]);
            }
            if (normal || inverse) found = code;
        }
        if (found == 0x7F) text += "\xC2\xA9";
        else if (found == 0x60) text += "\xC2\xA3";
        else if (found < 0) text += '?';
        else text += static_cast<char>(found);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace tevra::testsupport
