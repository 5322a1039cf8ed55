#include "ui/EmulatorApp.h"

#include <cstdio>
#include <string>

#include "host/Host.h"
#include "machine/WindowModes.h"
#include "ui/EmulatorDialog.h"

namespace tevra {

int EmulatorApp() {
    std::string why;
    if (InitialiseDialog(why) == StartUp::NoWindow) {
        std::fprintf(stderr, "tevra: %s\n", why.c_str());
        return 1;
    }
    Run();
    ReleaseFullScreen();
    host::CloseMainWindow();
    return 0;
}

}  // namespace tevra
