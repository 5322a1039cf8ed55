// Files named on the real program's command line: a tape, a snapshot and a
// screen image, each opened once the ROM has booted as its menu command
// opens it; the usage for --help; and files dropped onto the window.
//
// The program is started through a small script (TEVRA_BINARY) that passes
// $TEVRA_START_FILE on as its argument.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "core/Z80State.h"
#include "files/ScreenImage.h"
#include "files/SnaSnapshot.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/DesktopTest.h"
#include "tests/support/MachineSupport.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tevra::e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::WriteFile;

// The display file with `text` at character row 5, column 2, in the ROM's
// own letters, black ink on white paper everywhere.
Bytes ScreenWithText(const Bytes& rom, const std::string& text) {
    Bytes scr(ScreenImageBytes, 0);
    std::fill(scr.begin() + 6144, scr.end(), uint8_t{0x38});
    const int row = 5;
    for (size_t k = 0; k < text.size(); ++k) {
        const int column = 2 + static_cast<int>(k);
        for (int line = 0; line < 8; ++line) {
            // Row r, pixel line l of the cell: third (r / 8), line l, row r % 8.
            const size_t offset = (row / 8) * 2048 + line * 256 + (row % 8) * 32 + column;
            scr[offset] = rom[0x3D00 + (static_cast<uint8_t>(text[k]) - 0x20) * 8 + line];
        }
    }
    return scr;
}

// A .sna of a machine that loops with interrupts off over a screen with
// `text` on it (ScreenWithText).
Bytes LoopingSnapshot(const Bytes& rom, const std::string& text) {
    testsupport::PowerOn(&rom);
    const Bytes scr = ScreenWithText(rom, text);
    std::copy(scr.begin(), scr.end(), Memory + 0x4000);
    Memory[0x8000] = 0x18;  // JR $
    Memory[0x8001] = 0xFE;
    Cpu.PC = 0x8000;
    Cpu.SP = 0xFF00;
    Cpu.IFF = 0;
    return EncodeSna();
}

class OpenFileEndToEnd : public DesktopTest {
protected:
    // Character row `row` of the picture at 1:1 below the menu bar.
    std::string Row(const Desktop& desktop, const Program& program, int row) const {
        const Geometry g = program.WindowGeometry();
        return ReadRow(desktop.Shoot(), g.x, g.y + (g.height - 240), 1, row, rom);
    }
    bool TitleIs(const Desktop& desktop, const std::string& title) const {
        return desktop.Run("xdotool search --name '^" + title + "$'").find_first_of("0123456789") !=
               std::string::npos;
    }

    testsupport::TempFolder files{"tevra-e2e-files"};
};

TEST_F(OpenFileEndToEnd, ATapeIsOpenedAfterTheBoot) {
    // One header block and its data, as "Apri..." of "File .tap" reads them.
    Bytes header = {0x00, 0x03, 'g', 'i', 'o', 'c', 'o', ' ', ' ', ' ', ' ', ' ', 2, 0, 0, 0x80, 0, 0};
    uint8_t sum = 0;
    for (uint8_t b : header) sum ^= b;
    header.push_back(sum);
    Bytes tape = {static_cast<uint8_t>(header.size()), 0};
    tape.insert(tape.end(), header.begin(), header.end());
    tape.insert(tape.end(), {4, 0, 0xFF, 0x12, 0x34, 0xFF ^ 0x12 ^ 0x34});
    WriteFile(files / "gioco.tap", tape);

    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom, std::nullopt, {"TEVRA_START_FILE=" + (files / "gioco.tap").string()});
    ASSERT_TRUE(program.ok());
    EXPECT_TRUE(WaitUntil([&] { return TitleIs(desktop, "Tevra - \\[gioco.tap\\]"); }))
        << "the title names the tape";
    // Opened after the boot, which it did not disturb.
    EXPECT_TRUE(WaitUntil([&] { return Row(desktop, program, 23) == "\xC2\xA9 1982 Sinclair Research Ltd"; }));
}

TEST_F(OpenFileEndToEnd, ASnapshotRunsWithItsScreen) {
    WriteFile(files / "prova.sna", LoopingSnapshot(rom, "SNAPSHOT"));

    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom, std::nullopt, {"TEVRA_START_FILE=" + (files / "prova.sna").string()});
    ASSERT_TRUE(program.ok());
    EXPECT_TRUE(WaitUntil([&] { return Row(desktop, program, 5) == "  SNAPSHOT"; }))
        << "row 5 reads \"" << Row(desktop, program, 5) << "\"";
    EXPECT_TRUE(TitleIs(desktop, "Tevra - \\[prova.sna\\]"));
}

TEST_F(OpenFileEndToEnd, AScreenImageIsShownOverTheBootedScreen) {
    WriteFile(files / "immagine.scr", ScreenWithText(rom, "IMMAGINE"));

    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom, std::nullopt, {"TEVRA_START_FILE=" + (files / "immagine.scr").string()});
    ASSERT_TRUE(program.ok());
    EXPECT_TRUE(WaitUntil([&] { return Row(desktop, program, 5) == "  IMMAGINE"; }))
        << "row 5 reads \"" << Row(desktop, program, 5) << "\"";
    // The image replaced the booted screen, copyright line included.
    EXPECT_EQ(Row(desktop, program, 23).find("Sinclair"), std::string::npos);
}

// Drops the file at `path` onto the window `target` as a file manager does,
// speaking the XDND protocol (version 5) from a window of its own: enter
// offering text/uri-list, a position at (x, y) on the screen, the drop once
// the target accepts it, then the URI list handed over when the target asks
// for the selection. True when the target reported the drop finished before
// the deadline.
bool DropFile(const std::string& display, unsigned long target, int x, int y, const fs::path& path) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = atom("XdndSelection"), uriList = atom("text/uri-list");
    XSetSelectionOwner(d, selection, source, CurrentTime);
    const auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = d;
        e.xclient.window = target;
        e.xclient.message_type = atom(type);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(source);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(d, target, False, NoEventMask, &e);
        XFlush(d);
    };
    send("XdndEnter", 5L << 24, static_cast<long>(uriList), 0, 0);
    send("XdndPosition", 0, static_cast<long>(x) << 16 | y, CurrentTime, static_cast<long>(atom("XdndActionCopy")));

    const std::string uris = "file://" + path.string() + "\r\n";
    bool dropped = false, finished = false;
    WaitUntil([&] {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && e.xclient.message_type == atom("XdndStatus") && !dropped &&
                (e.xclient.data.l[1] & 1)) {
                send("XdndDrop", 0, CurrentTime, 0, 0);
                dropped = true;
            } else if (e.type == SelectionRequest) {
                const XSelectionRequestEvent& request = e.xselectionrequest;
                XChangeProperty(d, request.requestor, request.property, uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.property = request.property;
                reply.xselection.time = request.time;
                XSendEvent(d, request.requestor, False, NoEventMask, &reply);
                XFlush(d);
            } else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndFinished")) {
                finished = true;
            }
        }
        return finished;
    });
    XDestroyWindow(d, source);
    XCloseDisplay(d);
    return finished;
}

// A screen image dropped while the emulation runs is shown; a snapshot
// dropped while it is paused runs with its own screen.
TEST_F(OpenFileEndToEnd, DroppedFilesOpenRunningOrPaused) {
    WriteFile(files / "immagine.scr", ScreenWithText(rom, "IMMAGINE"));
    WriteFile(files / "prova.sna", LoopingSnapshot(rom, "SNAPSHOT"));

    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    Program program(desktop, rom);
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(WaitUntil([&] { return Row(desktop, program, 23) == "\xC2\xA9 1982 Sinclair Research Ltd"; }));
    unsigned long window = 0;
    std::istringstream(desktop.Run("xdotool search --onlyvisible --name '^Tevra'")) >> window;
    ASSERT_NE(window, 0u);
    const Geometry g = program.WindowGeometry();
    const int x = g.x + g.width / 2, y = g.y + g.height / 2;

    ASSERT_TRUE(DropFile(desktop.display(), window, x, y, files / "immagine.scr")) << "the drop was not taken";
    EXPECT_TRUE(WaitUntil([&] { return Row(desktop, program, 5) == "  IMMAGINE"; }))
        << "row 5 reads \"" << Row(desktop, program, 5) << "\"";

    // The image left the emulation paused; the snapshot runs from there.
    ASSERT_TRUE(DropFile(desktop.display(), window, x, y, files / "prova.sna")) << "the drop was not taken";
    EXPECT_TRUE(WaitUntil([&] { return Row(desktop, program, 5) == "  SNAPSHOT"; }))
        << "row 5 reads \"" << Row(desktop, program, 5) << "\"";
    EXPECT_TRUE(WaitUntil([&] { return TitleIs(desktop, "Tevra - \\[prova.sna\\]"); }));
}

TEST(OpenFileCommandLine, HelpPrintsTheUsage) {
    std::FILE* out = ::popen(TEVRA_PROGRAM " --help", "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    const int status = ::pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(text.rfind("Usage: tevra [FILE]", 0), 0u) << text;
    for (const char* kind : {".tap", ".sna", ".z80", ".wav", ".raw", ".scr"})
        EXPECT_NE(text.find(kind), std::string::npos) << kind;

    // Two files are one too many: the usage goes to standard error.
    out = ::popen(TEVRA_PROGRAM " a.tap b.tap 2>&1", "r");
    ASSERT_NE(out, nullptr);
    text.clear();
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    const int refused = ::pclose(out);
    EXPECT_TRUE(WIFEXITED(refused) && WEXITSTATUS(refused) == 2);
    EXPECT_NE(text.find("Usage: tevra [FILE]"), std::string::npos) << text;
}

}  // namespace
}  // namespace tevra::e2e
