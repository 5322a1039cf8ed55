/*
 * Reads the command line, runs the emulator window until it closes and returns the exit status: 0
 * after help or a normal close, 2 for an unexpected argument, 1 when the main window cannot open.
 * A single file name goes to OpenAfterBoot before Run's event loop starts.
 */
#include "ui/EmulatorApp.h"

#include <cstdio>
#include <string>

#include "host/Window.h"
#include "machine/WindowModes.h"
#include "ui/EmulatorDialog.h"
#include "ui/OpenFile.h"

namespace tevra {

namespace {

const char* const Usage =
    "Usage: tevra [FILE]\n"
    "A ZX Spectrum 48K emulator.\n"
    "\n"
    "FILE is opened once the ROM has booted, as the File menu would open it:\n"
    "  .tap        a tape image (type LOAD \"\" to load it)\n"
    "  .sna .z80   a snapshot, which runs at once\n"
    "  .wav .raw   a recording played as the tape input\n"
    "  .scr        a screen image\n"
    "\n"
    "  -h, --help  show this help and exit\n";

}  // namespace

int EmulatorApp(int argc, const char* const* argv) {
    std::string startFile;
    bool options = true;  // "--" ends them, so that a file's name may begin with a dash
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && (arg == "--help" || arg == "-h")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // A lone "-" counts as a file name, since only longer dash words are options; a second
        // name is refused, so "tevra a.tap b.tap" exits 2 at b.tap, while "tevra -- -x.tap" opens
        // "-x.tap".
        if ((options && arg.size() > 1 && arg[0] == '-') || !startFile.empty()) {
            std::fprintf(stderr, "tevra: unexpected argument '%s'\n%s", arg.c_str(), Usage);
            return 2;
        }
        startFile = arg;
    }

    std::string why;
    if (InitialiseDialog(why) == StartUp::NoWindow) {
        std::fprintf(stderr, "tevra: %s\n", why.c_str());
        return 1;
    }
    if (!startFile.empty()) OpenAfterBoot(startFile);
    Run();
    ReleaseFullScreen();
    host::CloseMainWindow();
    return 0;
}

}  // namespace tevra
