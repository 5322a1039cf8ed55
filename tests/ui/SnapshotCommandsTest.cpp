// The snapshot commands: their dialogs, the poke cleared first, the choice
// of loader by the name's last letter, the title, resuming after a load,
// the messages of files that cannot be read, are refused or cannot be
// saved, and F2/F3 in the running emulation.
#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "core/Z80State.h"
#include "files/PendingPoke.h"
#include "files/SnaSnapshot.h"
#include "ui/SnapshotCommands.h"
#include "tests/support/Z80Files.h"
#include "tests/ui/UiSupport.h"
#include "machine/WindowTitle.h"

namespace tevra {
namespace {

using namespace uitest;

class SnapshotCommandsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host::SetWindowTitle(DefaultTitle);
    }

    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
        return names;
    }

    void Save(const fs::path& file) {
        testhost::FileAnswers = {file.string()};
        DispatchCommand(menu::SaveSnapshot);
    }
};

TEST_F(SnapshotCommandsTest, SaveDialogAndFileThenOpenResumes) {
    Cpu.PC = 0x8123;
    Cpu.SP = 0xA000;
    Cpu.HL = 0x4444;
    const RegisterSet saved = Registers();
    testhost::FileAnswers = {(folder_ / "gioco.sna").string()};
    DispatchCommand(menu::SaveSnapshot);
    ASSERT_EQ(testhost::FileRequests.size(), 1u);
    const testhost::FileRequest& save = testhost::FileRequests[0];
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.dialog, (host::FileDialog{"Salva snapshot", "Snapshot (*.SNA)", "*.sna", "SNA", false}));
    EXPECT_EQ(ReadFile(folder_ / "gioco.sna").size(), 49179u);
    EXPECT_FALSE(TakeResumeRequest()) << "a save does not resume";
    EXPECT_EQ(testhost::Title, DefaultTitle);

    Cpu = Z80State{};
    PendingPoke = {0x9000, 0x12};
    testhost::FileAnswers = {(folder_ / "gioco.sna").string()};
    DispatchCommand(menu::OpenSnapshot);
    const testhost::FileRequest& open = testhost::FileRequests.at(1);
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.dialog,
              (host::FileDialog{"Apri snapshot", "Snapshot (*.SNA, *.Z80)", "*.sna;*.z80", "SNA", true}));
    EXPECT_EQ(Registers(), saved);  // PC 0x8123, SP 0xA000 and HL 0x4444 among them
    EXPECT_EQ(PendingPoke.address, 0);
    EXPECT_EQ(PendingPoke.value, 0xF3);
    EXPECT_EQ(testhost::Title, "Tevra - [gioco.sna]");
    EXPECT_TRUE(TakeResumeRequest());
    EXPECT_TRUE(testhost::Messages.empty());
}

TEST_F(SnapshotCommandsTest, CancelOrFailureClearsThePokeAndStaysPaused) {
    const struct {
        const char* name;
        std::optional<std::string> answer;
        const char* message;
    } cases[] = {
        {"cancelled", std::nullopt, nullptr},
        {"missing .sna", "assente.sna", "Non riesco ad aprire il file"},
        {"missing .z80", "assente.z80", "Non riesco ad aprire il file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhost::Messages.clear();
        PendingPoke = {0x9000, 0x12};
        testhost::FileAnswers = {c.answer};
        DispatchCommand(menu::OpenSnapshot);
        EXPECT_EQ(PendingPoke.address, 0);
        EXPECT_EQ(PendingPoke.value, 0xF3);
        EXPECT_FALSE(TakeResumeRequest());
        EXPECT_EQ(testhost::Title, DefaultTitle);
        if (c.message) {
            ASSERT_EQ(testhost::Messages.size(), 1u);
            EXPECT_EQ(testhost::Messages[0].text, c.message);
        } else {
            EXPECT_TRUE(testhost::Messages.empty());
        }
    }
}

TEST_F(SnapshotCommandsTest, SaveWritesTheWholeFileAndReadsBack) {
    Cpu.PC = 0x6789;
    Cpu.SP = 0x9000;
    Cpu.HL = 0x8899;
    const fs::path file = folder_ / "gioco.sna";
    WriteFile(file, Bytes(100, 0xAA));  // overwritten without a question
    Save(file);
    const Bytes saved = ReadFile(file);
    EXPECT_EQ(saved.size(), 49179u);
    EXPECT_EQ(saved, EncodeSna());
    EXPECT_EQ(Listing(), (std::set<std::string>{"gioco.sna"}));
    EXPECT_TRUE(testhost::Messages.empty());

    Cpu = Z80State{};
    ASSERT_TRUE(LoadSnapshotFile(file.string()));
    EXPECT_EQ(Cpu.PC, 0x6789);
    EXPECT_EQ(Cpu.HL, 0x8899);

    EXPECT_FALSE(LoadSnapshotFile((folder_ / "missing.sna").string()));
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text, "Non riesco ad aprire il file");
    EXPECT_FALSE(testhost::Messages[0].caption.has_value());
}

// A save that cannot be opened or written reports it, and a good file that
// was there keeps its bytes.
TEST_F(SnapshotCommandsTest, FailedSaveReportsAndKeepsThePreviousFile) {
    const Bytes good(49179, 0x5A);
    const fs::path file = folder_ / "buono.sna";
    const struct {
        const char* name;
        fs::path target;
        bool arrange;  // true: make the temporary file a link to /dev/full
    } cases[] = {
        {"folder missing", folder_ / "nessuna" / "x.sna", false},
        {"name is a folder", folder_, false},
        {"disk full part-way", file, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhost::Messages.clear();
        for (const auto& name : Listing()) fs::remove_all(folder_ / name);
        WriteFile(file, good);
        if (c.arrange) {
            if (!fs::exists("/dev/full")) {
                std::cout << "[  SKIPPED ] " << c.name << ": no /dev/full here\n";
                continue;
            }
            fs::create_symlink("/dev/full", folder_ / "buono.sna.tmp");
        }
        Save(c.target);
        ASSERT_EQ(testhost::Messages.size(), 1u);
        EXPECT_EQ(testhost::Messages[0].text, "Errore in scrittura");
        EXPECT_EQ(ReadFile(file), good);
        EXPECT_EQ(Listing(), (std::set<std::string>{"buono.sna"}));
    }
}

// Each way a .z80 file fails has its message, without a caption; a good one
// has none.
TEST_F(SnapshotCommandsTest, Z80FileMessages) {
    Bytes header(30, 0);
    header[6] = 0x34;  // PC 0x1234
    header[7] = 0x12;
    const struct {
        const char* name;
        Bytes bytes;
        bool create;
        const char* message;
    } cases[] = {
        {"missing.z80", {}, false, "Non riesco ad aprire il file"},
        {"mgt.z80", testsupport::Z80Later(header, 54, 0, 3, {}), true, "Errore: hardware non supportato"},
        {"short.z80", Bytes(31, 0), true, "Errore: formato non corretto"},
        {"good.z80", testsupport::Z80Version1(header, Bytes(0xC000, 0)), true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhost::Messages.clear();
        if (c.create) WriteFile(folder_ / c.name, c.bytes);
        EXPECT_EQ(LoadSnapshotFile((folder_ / c.name).string()), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(testhost::Messages.size(), 1u);
            EXPECT_EQ(testhost::Messages[0].text, c.message);
            EXPECT_FALSE(testhost::Messages[0].caption.has_value());
        } else {
            EXPECT_TRUE(testhost::Messages.empty());
        }
    }
}

// The loader goes by the name's last letter only: A reads .sna, anything
// else .z80. A .sna named .bin is tried as .z80 (and refused); a .z80 named
// .sna is read as .sna, without complaint when it is as long as a .sna
// (here one with stored pages) and refused as a .sna when it is shorter.
TEST_F(SnapshotCommandsTest, LastLetterChoosesTheLoader) {
    Cpu.PC = 0x7000;
    Cpu.SP = 0x8000;
    const Bytes sna = EncodeSna();
    Bytes header(30, 0);
    header[6] = 0x34;  // PC 0x1234
    header[7] = 0x12;
    const Bytes z80 = testsupport::Z80Version1(header, Bytes(0xC000, 0));
    const Bytes storedZ80 = testsupport::Z80Later(
        header, 54, 0x1234, 0, {{8, Bytes(0x4000, 0), true}, {4, Bytes(0x4000, 0), true}, {5, Bytes(0x4000, 0), true}});
    const struct {
        const char* name;
        const Bytes* content;
        bool loaded;
        uint16_t pc;
    } cases[] = {
        {"a.sna", &sna, true, 0x7000},  {"B.SNA", &sna, true, 0x7000},  {"c.z80", &z80, true, 0x1234},
        {"d.Z80", &z80, true, 0x1234},  {"e.xyz", &z80, true, 0x1234},  {"f.sna", &storedZ80, true, 0x0000},
        {"g.bin", &sna, false, 0},      {"h.zna", &sna, true, 0x7000},  {"i.sna", &z80, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhost::Messages.clear();
        WriteFile(folder_ / c.name, *c.content);
        Cpu.PC = 0xFFFF;
        EXPECT_EQ(LoadSnapshotFile((folder_ / c.name).string()), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(Cpu.PC, c.pc);
            EXPECT_EQ(testhost::Title, std::string("Tevra - [") + c.name + "]");
            EXPECT_TRUE(testhost::Messages.empty());
        } else {
            ASSERT_EQ(testhost::Messages.size(), 1u);
            EXPECT_EQ(testhost::Messages[0].text, "Errore: formato non corretto");
        }
    }
}

// F2 in the running emulation saves and leaves the emulation paused; F3
// loads and runs the loaded machine.
TEST_F(SnapshotCommandsTest, FunctionKeysRunTheCommands) {
    InstallSnapshotKeys();
    for (int a = 0x4000; a < 0x10000; ++a) Memory[a] = 0x00;  // NOPs
    Cpu.PC = 0x8000;
    Cpu.SP = 0xFF00;
    testhost::FileAnswers = {(folder_ / "f2.sna").string()};
    int frames = 0;
    testhost::OnFrame = [&] {
        if (++frames == 2) testhost::PressKey(host::vk::F2);
    };
    RunEmulation();
    testhost::ReleaseKey(host::vk::F2);
    EXPECT_EQ(ReadFile(folder_ / "f2.sna").size(), 49179u);
    EXPECT_EQ(frames, 2) << "paused after the save";

    testhost::FileAnswers = {(folder_ / "f2.sna").string()};
    frames = 0;
    int afterLoad = 0;
    testhost::OnFrame = [&] {
        ++frames;
        if (frames == 1) testhost::PressKey(host::vk::F3);
        if (frames == 2) testhost::ReleaseKey(host::vk::F3);
        if (frames > 1 && ++afterLoad == 3) testhost::PressMouse(host::MouseButton::Left);
    };
    RunEmulation();
    testhost::OnFrame = nullptr;
    testhost::ReleaseMouse(host::MouseButton::Left);
    EXPECT_EQ(afterLoad, 3) << "the loaded machine ran";
    EXPECT_EQ(testhost::Title, "Tevra - [f2.sna]");
}

}  // namespace
}  // namespace tevra
