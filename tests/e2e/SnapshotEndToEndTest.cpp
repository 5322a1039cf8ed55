// Snapshots in the real program: F2 saves the running machine through the
// file chooser; a snapshot changed on disk comes back with F3 and shows its
// own screen; saved again, it reloads.
#include "tests/e2e/EndToEnd.h"

namespace tevra::e2e {
namespace {

class SnapshotEndToEnd : public EndToEnd {
protected:
    // F2 leaves the emulation paused, and the paused picture looks like the
    // running one. A click runs it again, but keys that reach the program
    // before it runs are not the Spectrum's: Return, which on the copyright
    // screen only brings the empty editing line with its K cursor and does
    // nothing more when pressed again, is pressed until that line shows.
    // CLS entered then clears the screen, so that what shows after the F3
    // that follows can only have come from the loaded snapshot.
    void ResumeAndClear() {
        const Geometry g = program->WindowGeometry();
        program->Click(160, g.height - 120);
        ASSERT_TRUE(WaitUntil([&] {
            if (Row(23) == "K") return true;
            program->Press({"Return"});
            return false;
        })) << "the emulation did not resume: \"" << Row(23) << "\"";
        ASSERT_NO_FATAL_FAILURE(TypeKeys({{{"v"}, "CLS"}}));
        program->Press({"Return"});
        ASSERT_TRUE(WaitForRow(23, "0 OK, 0:1")) << "\"" << Row(23) << "\"";
        EXPECT_EQ(Row(0), "") << "the screen was cleared";
    }

    void SaveAs(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(ChooseFile([&] { program->Press({"F2"}); }, name));
        const fs::path file = program->folder() / (name + ".SNA");
        ASSERT_TRUE(WaitUntil([&] { return FileSize(file) == 49179u; }))
            << name << ".SNA has " << FileSize(file) << " bytes";
    }

    void Load(const std::string& file) {
        ASSERT_NO_FATAL_FAILURE(ChooseFile([&] { program->Press({"F3"}); }, file));
    }
};

TEST_F(SnapshotEndToEnd, SaveWithF2LoadWithF3AndReload) {
    ASSERT_NO_FATAL_FAILURE(Boot());

    // F2 while running: the save chooser, then a 49,179-byte file.
    ASSERT_NO_FATAL_FAILURE(SaveAs("primo"));

    // The same machine with "TEVRA" drawn at the top of the screen, from the
    // ROM's own character set, as another program's snapshot.
    std::vector<uint8_t> changed = ReadFile(program->folder() / "primo.SNA");
    const std::string text = "TEVRA";
    for (size_t c = 0; c < text.size(); ++c)
        for (int line = 0; line < 8; ++line)
            changed[27 + line * 256 + c] = rom[0x3D00 + (text[c] - 32) * 8 + line];
    WriteFile(program->folder() / "cambiato.SNA", changed);

    ASSERT_NO_FATAL_FAILURE(ResumeAndClear());
    ASSERT_NO_FATAL_FAILURE(Load("cambiato.SNA"));
    EXPECT_TRUE(WaitForRow(0, text)) << "\"" << Row(0) << "\"";
    EXPECT_TRUE(WaitForRow(23, Copyright)) << "the rest of the screen as saved: \"" << Row(23) << "\"";

    // Saved again from the loaded machine, which runs, and that file reloads.
    ASSERT_NO_FATAL_FAILURE(SaveAs("secondo"));
    const auto again = ReadFile(program->folder() / "secondo.SNA");
    EXPECT_TRUE(std::equal(again.begin() + 27, again.begin() + 27 + 8 * 256, changed.begin() + 27))
        << "the drawn text in the second file";
    ASSERT_NO_FATAL_FAILURE(ResumeAndClear());
    ASSERT_NO_FATAL_FAILURE(Load("secondo.SNA"));
    EXPECT_TRUE(WaitForRow(0, text)) << "\"" << Row(0) << "\"";
    EXPECT_TRUE(WaitForRow(23, Copyright)) << "\"" << Row(23) << "\"";
    EXPECT_EQ(program->Terminate(), 0);
}

}  // namespace
}  // namespace tevra::e2e
