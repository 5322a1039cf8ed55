// The real program as a new user meets it on an ordinary desktop: started
// from a launcher in another folder, and on a machine whose sound device
// cannot be opened.
#include <sys/stat.h>

#include "tests/e2e/EndToEnd.h"

namespace tevra::e2e {
namespace {

class DesktopFiles : public EndToEnd {};

// Started from a launcher whose working folder is elsewhere: the rom.bin
// beside the program boots, and the options are kept beside it.
TEST_F(DesktopFiles, StartedFromAnotherFolderBootsTheRomBesideTheProgram) {
    Launch launch;
    launch.fromAnotherFolder = true;
    ASSERT_NO_FATAL_FAILURE(Boot(launch));
    EXPECT_EQ(program->Terminate(), 0);
    EXPECT_EQ(ReadFile(program->folder() / "TEVRA.CFG").size(), ConfigFileSize) << "the options beside the ROM";
    EXPECT_TRUE(fs::is_empty(program->workingFolder())) << "nothing left in the working folder";
}

// With no sound device the message is shown, and after it the start-up
// reads the options, applies them and writes them back unchanged.
TEST_F(DesktopFiles, WithoutSoundTheOptionsAreReadAndSavedUnchanged) {
    // A 640 x 480 window, the Cursor joystick, "Standard" output, as the
    // program itself writes them.
    OptionState options = WindowOptions(640, 480);
    options.savedRefreshRate = options.refreshRate;
    options.joystick = 2;
    const ConfigBytes bytes = EncodeOptions(options);
    const std::vector<uint8_t> config(bytes.begin(), bytes.end());
    ASSERT_NO_FATAL_FAILURE(Start({options, {"SDL_AUDIODRIVER=nonexistent"}}));
    // The start-up waits for the message to be answered before it reads
    // the options, so the file is still the one written for it.
    const fs::path file = program->folder() / "TEVRA.CFG";
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);

    // The window gets the file's size once the start-up goes on.
    Geometry g;
    EXPECT_TRUE(WaitUntil([&] {
        g = program->WindowGeometry();
        if (g.width == 640) return true;
        program->Press({"Return"});
        return false;
    })) << "window " << g.width << " x " << g.height;
    EXPECT_TRUE(WaitForRow(23, Copyright)) << "\"" << Row(23) << "\"";

    EXPECT_EQ(program->Terminate(), 0);
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the file was written again";
    EXPECT_EQ(ReadFile(file), config);
}

}  // namespace
}  // namespace tevra::e2e
