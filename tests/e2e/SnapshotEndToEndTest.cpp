// Snapshots in the real program: F2 saves the running machine through the
// file chooser; a snapshot changed on disk comes back with F3 and shows its
// own screen; saved again, it reloads.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/Desktop.h"
#include "tests/support/MachineSupport.h"

namespace tevra::e2e {
namespace {

using Bytes = std::vector<uint8_t>;
const char* const Copyright = "\xC2\xA9 1982 Sinclair Research Ltd";

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls `ready` every 100 ms until it holds or `ms` have passed.
bool WaitUntil(const std::function<bool()>& ready, int ms = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Wait(100);
    }
    return true;
}

int ChangedPixels(const Screenshot& a, const Screenshot& b) {
    if (a.rgb.size() != b.rgb.size()) return 1 << 30;
    int changed = 0;
    for (size_t k = 0; k < a.rgb.size(); k += 3)
        if (a.rgb[k] != b.rgb[k] || a.rgb[k + 1] != b.rgb[k + 1] || a.rgb[k + 2] != b.rgb[k + 2]) ++changed;
    return changed;
}

class SnapshotEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = MissingTools();
        if (!missing.empty()) GTEST_SKIP() << "end-to-end tools missing: " << missing;
        auto genuine = testsupport::GenuineRom();
        if (!genuine) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
        rom = *genuine;
    }

    // Character row `row` of the picture at 1:1 below the menu bar.
    std::string Row(const Desktop& desktop, const Program& program, int row) const {
        const Geometry g = program.WindowGeometry();
        return ReadRow(desktop.Shoot(), g.x, g.y + (g.height - 240), 1, row, rom);
    }

    // Presses a key that opens a file chooser, waits for the chooser to cover
    // much of the screen, and answers it with a name.
    static bool AnswerChooser(const Desktop& desktop, const Program& program, const std::string& key,
                              const std::string& name) {
        const Screenshot before = desktop.Shoot();
        program.Press({key});
        if (!WaitUntil([&] { return ChangedPixels(before, desktop.Shoot()) > 5000; })) return false;
        program.Type(name);
        program.Press({"Return"});
        return true;
    }

    // After a save: waits until the paused picture stands still, then a
    // click in the picture runs the emulation again.
    static bool Resume(const Desktop& desktop, const Program& program) {
        Screenshot last = desktop.Shoot();
        const bool still = WaitUntil([&] {
            Wait(200);
            Screenshot now = desktop.Shoot();
            const bool same = ChangedPixels(last, now) == 0;
            last = std::move(now);
            return same;
        });
        const Geometry g = program.WindowGeometry();
        program.Click(160, g.height - 120);
        return still;
    }

    Bytes rom;
};

// Disabled until its waits for the file chooser and the resumed emulation are
// reliable: the F2 save passes, the F3 load passed once in three runs.
TEST_F(SnapshotEndToEnd, DISABLED_SaveWithF2LoadWithF3AndReload) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom);
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(WaitUntil([&] { return Row(desktop, program, 23) == Copyright; }));

    // F2 while running: the save chooser, then a 49,179-byte file.
    const auto first = program.folder() / "primo.SNA";
    ASSERT_TRUE(AnswerChooser(desktop, program, "F2", "primo"));
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(first).size() == 49179u; })) << "no snapshot saved";

    // The same machine with "TEVRA" drawn at the top of the screen, from the
    // ROM's own character set, as another program's snapshot.
    Bytes changed = ReadFile(first);
    const std::string text = "TEVRA";
    for (size_t c = 0; c < text.size(); ++c)
        for (int line = 0; line < 8; ++line)
            changed[27 + line * 256 + c] = rom[0x3D00 + (text[c] - 32) * 8 + line];
    {
        std::ofstream out(program.folder() / "cambiato.SNA", std::ios::binary);
        out.write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
    }

    // F2 leaves the emulation paused; a click runs it, F3 loads.
    ASSERT_TRUE(Resume(desktop, program));
    ASSERT_TRUE(AnswerChooser(desktop, program, "F3", "cambiato.SNA"));
    ASSERT_TRUE(WaitUntil([&] { return Row(desktop, program, 0) == text; })) << Row(desktop, program, 0);
    EXPECT_EQ(Row(desktop, program, 23), Copyright) << "the rest of the screen as saved";

    // Saved again from the loaded machine, and that file reloads.
    const auto second = program.folder() / "secondo.SNA";
    ASSERT_TRUE(AnswerChooser(desktop, program, "F2", "secondo"));
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(second).size() == 49179u; }));
    const Bytes again = ReadFile(second);
    EXPECT_TRUE(std::equal(again.begin() + 27, again.begin() + 27 + 8 * 256, changed.begin() + 27))
        << "the drawn text in the second file";
    ASSERT_TRUE(Resume(desktop, program));
    ASSERT_TRUE(AnswerChooser(desktop, program, "F3", "secondo.SNA"));
    const bool reloaded = WaitUntil([&] { return Row(desktop, program, 0) == text; });
    if (!reloaded) desktop.Run("import -window root /tmp/tevra-snapfail.png");
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(program.Terminate(), 0);
}

}  // namespace
}  // namespace tevra::e2e
