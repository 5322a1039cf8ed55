// The desktop's own file chooser (zenity), used in place of the built-in one
// when it is installed. The parts that do not need a window are declared
// here so that tests can run them with a stand-in program.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/Dialogs.h"

namespace tevra::host::sdl {

// The program the desktop chooser runs, looked up on PATH.
constexpr const char* DesktopChooserProgram = "zenity";

// The argument list (program name first) for one open or save chooser that
// starts in `folder` (the working directory when empty).
std::vector<std::string> DesktopChooserArguments(const FileDialog& dialog, bool save, const std::string& folder);

// Whether the desktop chooser is to be used: not when TEVRA_BUILTIN_CHOOSER
// is set to anything but "0", not without a display, and only when the
// program is found on PATH.
bool DesktopChooserWanted();

// What running the chooser gave.
enum class DesktopOutcome { Chosen, Cancelled, Failed };
struct DesktopAnswer {
    DesktopOutcome outcome = DesktopOutcome::Failed;
    std::string path;  // what it printed, without the line end (Chosen)
};
// Starts the chooser with `arguments` (no shell), reads what it prints and
// waits for it. `idle` runs about ten times a second while it is open; when
// it returns true the chooser is ended and counts as cancelled.
DesktopAnswer RunDesktopChooser(const std::vector<std::string>& arguments, const std::function<bool()>& idle);

// The chosen path made final as the built-in chooser makes it: the default
// extension added to a name without one, the 500-character limit and, for
// an open chooser that asks for it, an existing file. `problem` holds the
// message to show when the path is refused (empty when it is taken).
struct DesktopChoice {
    std::string path;
    std::string problem;
};
DesktopChoice FinishDesktopChoice(const std::string& printed, const FileDialog& dialog, bool save);

// The whole open or save chooser: nothing when the desktop chooser is not
// to be used or could not run (the built-in one serves then), else the
// answer (an empty optional inside when cancelled).
std::optional<std::optional<std::string>> ChooseWithDesktop(const FileDialog& dialog, bool save);

}  // namespace tevra::host::sdl
