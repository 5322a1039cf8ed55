// The real program as a new user meets it on an ordinary desktop: started
// from a launcher in another folder, and on a machine whose sound device
// cannot be opened. Every wait polls for what it expects, up to a deadline.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/Config.h"
#include "tests/e2e/Desktop.h"
#include "tests/support/MachineSupport.h"

namespace tevra::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const Copyright = "\xC2\xA9 1982 Sinclair Research Ltd";

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Polls `done` every 100 ms until it holds or `ms` have passed.
bool PollFor(const std::function<bool()>& done, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        Wait(100);
    }
}

// A folder of its own for each test, removed at the end.
class Scratch {
public:
    Scratch() {
        std::random_device random;
        root_ = fs::temp_directory_path() / ("tevra-e2e-files-" + std::to_string(random()));
        fs::create_directories(root_);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// The program started as `binary` with `folder` as its working folder.
class Started {
public:
    Started(const Desktop& desktop, const fs::path& binary, const fs::path& folder,
            const std::vector<std::string>& environment)
        : desktop_(desktop) {
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            for (const auto& entry : environment) putenv(const_cast<char*>(entry.c_str()));
            if (chdir(folder.c_str()) != 0) _exit(127);
            execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::istringstream found(desktop_.Run("timeout 20 xdotool search --sync --onlyvisible --name '^Tevra'"));
        std::getline(found, window_);
    }
    ~Started() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool ok() const { return !window_.empty(); }

    Geometry WindowGeometry() const {
        Geometry g;
        std::istringstream lines(desktop_.Run("xdotool getwindowgeometry --shell " + window_));
        std::string line;
        while (std::getline(lines, line)) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const int value = std::atoi(line.c_str() + eq + 1);
            const std::string key = line.substr(0, eq);
            if (key == "X") g.x = value;
            if (key == "Y") g.y = value;
            if (key == "WIDTH") g.width = value;
            if (key == "HEIGHT") g.height = value;
        }
        return g;
    }

    // The bottom character row of the 1:1 picture, which sits at the bottom
    // of the window under the menu bar.
    std::string BottomLine(const std::vector<uint8_t>& rom) const {
        const Geometry g = WindowGeometry();
        return ReadRow(desktop_.Shoot(), g.x, g.y + g.height - 240, 1, 23, rom);
    }

    void Press(const std::string& key) const {
        desktop_.Run("xdotool keydown --window " + window_ + " " + key);
        Wait(150);
        desktop_.Run("xdotool keyup --window " + window_ + " " + key);
    }

    // Asks the program to end as the system does; true when it ended by
    // itself before the deadline.
    bool Terminate(int ms = 10000) {
        kill(pid_, SIGTERM);
        const bool ended = PollFor([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, ms);
        if (ended) pid_ = -1;
        return ended;
    }

private:
    const Desktop& desktop_;
    pid_t pid_ = -1;
    std::string window_;
};

class DesktopFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = MissingTools();
        if (!missing.empty()) GTEST_SKIP() << "end-to-end tools missing: " << missing;
        auto genuine = testsupport::GenuineRom();
        if (!genuine) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
        rom = *genuine;
    }

    std::vector<uint8_t> rom;
};

// Started from a launcher whose working folder is elsewhere: the rom.bin
// beside the program boots, and the options are kept beside it.
TEST_F(DesktopFiles, StartedFromAnotherFolderBootsTheRomBesideTheProgram) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Scratch scratch;
    const fs::path program = scratch.root() / "program", elsewhere = scratch.root() / "elsewhere";
    fs::create_directories(program);
    fs::create_directories(elsewhere);
    fs::copy_file(TEVRA_BINARY, program / "tevra");
    WriteFile(program / "rom.bin", rom);

    Started tevra(desktop, program / "tevra", elsewhere, {"DISPLAY=" + desktop.display(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(tevra.ok()) << "no Tevra window appeared";
    std::string line;
    EXPECT_TRUE(PollFor([&] { return (line = tevra.BottomLine(rom)) == Copyright; }, 20000)) << line;

    ASSERT_TRUE(tevra.Terminate());
    EXPECT_EQ(ReadFile(program / "TEVRA.CFG").size(), ConfigFileSize) << "the options beside the ROM";
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing left in the working folder";
}

// With no sound device the message is shown, and after it the start-up
// reads the options, applies them and writes them back unchanged.
TEST_F(DesktopFiles, WithoutSoundTheOptionsAreReadAndSavedUnchanged) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Scratch scratch;
    // A 640 x 480 window, the Cursor joystick, "Standard" output, as the
    // program itself writes them.
    OptionState options;
    options.savedRefreshRate = options.refreshRate;
    options.windowWidth = 640;
    options.windowHeight = 480;
    options.joystick = 2;
    const ConfigBytes bytes = EncodeOptions(options);
    const std::vector<uint8_t> config(bytes.begin(), bytes.end());
    WriteFile(scratch.root() / "rom.bin", rom);
    WriteFile(scratch.root() / "TEVRA.CFG", config);
    struct stat before {};
    ASSERT_EQ(stat((scratch.root() / "TEVRA.CFG").c_str(), &before), 0);

    Started tevra(desktop, TEVRA_BINARY, scratch.root(),
                  {"DISPLAY=" + desktop.display(), "SDL_AUDIODRIVER=nonexistent"});
    ASSERT_TRUE(tevra.ok()) << "no Tevra window appeared";
    // The sound message waits for its answer; the window gets the file's
    // size once the start-up goes on.
    Geometry g;
    EXPECT_TRUE(PollFor(
        [&] {
            g = tevra.WindowGeometry();
            if (g.width == 640) return true;
            tevra.Press("Return");
            return false;
        },
        20000))
        << "window " << g.width << " x " << g.height;
    std::string line;
    EXPECT_TRUE(PollFor(
        [&] {
            const Geometry now = tevra.WindowGeometry();
            line = ReadRow(desktop.Shoot(), now.x, now.y + now.height - 480, 2, 23, rom);
            return line == Copyright;
        },
        20000))
        << line;

    ASSERT_TRUE(tevra.Terminate());
    struct stat after {};
    ASSERT_EQ(stat((scratch.root() / "TEVRA.CFG").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the file was written again";
    EXPECT_EQ(ReadFile(scratch.root() / "TEVRA.CFG"), config);
}

}  // namespace
}  // namespace tevra::e2e
