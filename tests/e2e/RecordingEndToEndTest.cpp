// A tape recording played into the sound card's input loads into the real
// program: SDL's disk audio driver records from a file made by tape2wav,
// "Play" is chosen from the "Registratore" menu, LOAD "" is typed, and the
// program's output is read back from the window.
#include <unistd.h>

#include "tests/e2e/EndToEnd.h"

namespace tevra::e2e {
namespace {

constexpr size_t RecorderItems = 3;

class RecordingEndToEnd : public EndToEnd {};

TEST_F(RecordingEndToEnd, PlayThenLoadFromTheCaptureInputRunsTheProgram) {
    if (std::system("command -v zmakebas >/dev/null && command -v tape2wav >/dev/null && "
                    "command -v sox >/dev/null") != 0)
        GTEST_SKIP() << "zmakebas, tape2wav (fuse-emulator-utils) or sox missing";

    // The tape three times over after a second of silence, so that a LOAD
    // typed after the first header has gone by still finds the next one.
    // Kept when the program did not run, with a screenshot.
    const fs::path work = testsupport::UniqueTempPath("tevra-recording");
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string script =
        "cd '" + work.string() +
        "' && printf '10 PRINT \"TEVRA AUDIO OK\"\\n20 PRINT 6*7\\n' > p.bas"
        " && zmakebas -a 10 -n prog -o p.tap p.bas && tape2wav p.tap p44.wav >/dev/null"
        " && sox p44.wav -t raw -r 44100 -e unsigned -b 8 -c 1 rec.raw pad 1 repeat 2";
    ASSERT_EQ(std::system(script.c_str()), 0) << "making the recording failed";

    // The live input is read only in the line-timed mode.
    OptionState options;
    options.highVideoSync = 1;
    ASSERT_NO_FATAL_FAILURE(Boot({options,
                                  {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=out.raw",
                                   "SDL_DISKAUDIOFILEIN=" + (work / "rec.raw").string()}}));

    const Popup recorder = OpenMenu(RecorderMenu);  // pauses, and the menu opens
    ASSERT_EQ(recorder.items.size(), RecorderItems) << "Play, Stop, Uscita audio";
    program->Click(recorder.x(), recorder.items[PlayItem]);
    // "Play" runs the emulation again, which paints over "PAUSA".
    ASSERT_TRUE(WaitUntil([&] { return !PausaShown(); })) << "the emulation did not resume";
    ASSERT_NO_FATAL_FAILURE(
        TypeKeys({{{"j"}, "LOAD"}, {{"ctrl", "p"}, "LOAD \""}, {{"ctrl", "p"}, "LOAD \"\""}}));
    program->Press({"Return"});
    const bool ran = WaitUntil([&] { return Shows("TEVRA AUDIO OK", 0, 22); }, 90000);
    if (!ran) desktop->Run("import -window root '" + (work / "failed.png").string() + "'");
    EXPECT_TRUE(ran) << "the program did not run; screenshot in " << work;
    EXPECT_EQ(program->Terminate(), 0);
    if (ran) fs::remove_all(work);
}

}  // namespace
}  // namespace tevra::e2e
