// A tape loaded in the real program as a person loads one: F7, the file
// chooser, LOAD "" typed on the keyboard, and the program's output read
// back from the window through the ROM's own font. The tape is made by
// zmakebas from a small BASIC source; the ROM loader trap serves it.
#include "tests/e2e/EndToEnd.h"

namespace tevra::e2e {
namespace {

class TapeEndToEnd : public EndToEnd {
protected:
    void SetUp() override {
        if (std::system("command -v zmakebas >/dev/null 2>&1") != 0) GTEST_SKIP() << "zmakebas is needed to make the tape";
        EndToEnd::SetUp();
    }
};

TEST_F(TapeEndToEnd, F7OpensATapeAndLoadQuotesRunsIt) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const std::string make = "cd '" + program->folder().string() + "' && zmakebas -a 10 -n basic -o basic.tap '" +
                             TEVRA_FIXTURES_DIR + "/tapes/basic.bas' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);

    // F7 stops the emulation and shows the file chooser.
    ASSERT_NO_FATAL_FAILURE(ChooseFile([&] { program->Press({"F7"}); }, "basic.tap"));
    ASSERT_TRUE(WaitUntil([&] { return !desktop->Run("xdotool search --name 'Tevra - \\[basic.tap\\]'").empty(); }))
        << "the title does not name the tape";
    // The emulation runs again with the screen as it was.
    ASSERT_TRUE(WaitForRow(23, Copyright)) << Row(23);

    // LOAD "": J is LOAD in keyword mode, " is SYMBOL SHIFT (Ctrl) with P.
    ASSERT_NO_FATAL_FAILURE(
        TypeKeys({{{"j"}, "LOAD"}, {{"ctrl", "p"}, "LOAD \""}, {{"ctrl", "p"}, "LOAD \"\""}}));
    program->Press({"Return"});
    EXPECT_TRUE(WaitForRow(2, "TAPE OK")) << Row(2);
    EXPECT_EQ(Row(1), "Program: basic");
    EXPECT_EQ(Row(3), "84");
    EXPECT_TRUE(WaitForRow(23, "0 OK, 30:3")) << Row(23);
}

}  // namespace
}  // namespace tevra::e2e
