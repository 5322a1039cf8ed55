// The desktop's own file chooser: zenity, started without a shell with its
// arguments as a list, its answer read from its standard output. The
// built-in chooser serves whenever it is not installed or cannot run.
#include "host/Dialogs.h"
#include "host/FileChooserRules.h"
#include "host/sdl/SdlDesktopChooser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/sdl/SdlHost.h"

extern char** environ;

namespace tevra::host::sdl {

namespace {

namespace fs = std::filesystem;

// The desktop's chooser matches patterns with their case; the built-in one
// ignores it. "*.tap" becomes "*.[tT][aA][pP]" so that both show the same
// files.
std::string AnyCase(const std::string& pattern) {
    std::string out;
    for (const char c : pattern) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string folders(path);
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::vector<std::string> DesktopChooserArguments(const FileDialog& dialog, bool save, const std::string& folder) {
    std::vector<std::string> args{DesktopChooserProgram, "--file-selection"};
    args.push_back("--title=" + ChooserTitle(dialog, save));
    // One filter: its name, then its patterns, which the application
    // separates with ';' and zenity with spaces.
    std::string patterns;
    for (const std::string& one : FilterPatterns(dialog.pattern))
        patterns += (patterns.empty() ? "" : " ") + (one == "*.*" ? std::string("*") : AnyCase(one));
    if (!patterns.empty()) {
        std::string name = dialog.filterName.empty() ? dialog.pattern : dialog.filterName;
        for (char& c : name)
            if (c == '|') c = '/';  // zenity splits the name from the patterns at '|'
        args.push_back("--file-filter=" + name + " | " + patterns);
    }
    if (save) args.push_back("--save");
    std::error_code error;
    const std::string from = folder.empty() ? fs::current_path(error).string() : folder;
    // A trailing '/' makes zenity open the folder with no name filled in.
    if (!from.empty()) args.push_back("--filename=" + (from.back() == '/' ? from : from + "/"));
    return args;
}

bool DesktopChooserWanted() {
    const char* builtin = std::getenv("TEVRA_BUILTIN_CHOOSER");
    if (builtin && *builtin && std::strcmp(builtin, "0") != 0) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x && *x) && !(wayland && *wayland)) return false;
    return OnPath(DesktopChooserProgram);
}

DesktopAnswer RunDesktopChooser(const std::vector<std::string>& arguments, const std::function<bool()>& idle) {
    DesktopAnswer answer;
    if (arguments.empty()) return answer;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return answer;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return answer;
    }
    std::string printed;
    bool ended = false;  // by `idle`
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            char buffer[1024];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n > 0) {
                // Far more than any path the chooser may give: stop keeping it.
                if (printed.size() < 65536) printed.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n == 0 || (errno != EINTR && errno != EAGAIN)) break;
        }
        if (idle && idle()) {
            kill(pid, SIGTERM);
            ended = true;
            break;
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (ended) {
        answer.outcome = DesktopOutcome::Cancelled;
        return answer;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) printed.pop_back();
    if (code == 0 && !printed.empty()) {
        answer.outcome = DesktopOutcome::Chosen;
        answer.path = printed;
    } else if (code == 0 || code == 1) {
        answer.outcome = DesktopOutcome::Cancelled;  // 1: Cancel, Esc or the close box
    }
    return answer;
}

DesktopChoice FinishDesktopChoice(const std::string& printed, const FileDialog& dialog, bool save) {
    DesktopChoice choice;
    std::error_code e;
    // A name typed without an extension gets the default one, as in the
    // built-in chooser; an existing file picked for opening is taken as it is.
    const bool asTyped = save || !fs::exists(printed, e);
    choice.path = fs::path(asTyped ? WithDefaultExtension(printed, dialog) : printed).lexically_normal().string();
    choice.problem = RefusalOf(choice.path, dialog, save);
    return choice;
}

std::optional<std::optional<std::string>> ChooseWithDesktop(const FileDialog& dialog, bool save) {
    if (!Main.window || !DesktopChooserWanted()) return std::nullopt;
    const std::string title = ChooserTitle(dialog, save);
    // While the chooser is open the main window keeps drawing itself and
    // takes no input; a request to end cancels the chooser.
    const auto idle = [] {
        PumpEvents(PumpMode::Modal);
        std::erase_if(GuiEvents, [](const SDL_Event& e) {
            return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT ||
                   e.type == SDL_MOUSEWHEEL;
        });
        if (Main.paintPending) RenderMainNow();
        return CloseRequested();
    };
    ++Main.modalDepth;
    std::optional<std::optional<std::string>> result;
    for (;;) {
        const DesktopAnswer answer = RunDesktopChooser(DesktopChooserArguments(dialog, save, StartFolder()), idle);
        if (answer.outcome == DesktopOutcome::Failed) break;  // the built-in chooser serves
        if (answer.outcome == DesktopOutcome::Cancelled) {
            result = std::optional<std::string>();
            break;
        }
        const DesktopChoice choice = FinishDesktopChoice(answer.path, dialog, save);
        if (!choice.problem.empty()) {
            // As in the built-in chooser: the message, then the chooser again.
            MessageBox(choice.problem, title);
            if (CloseRequested()) {
                result = std::optional<std::string>();
                break;
            }
            continue;
        }
        RememberChosenFile(choice.path);
        result = choice.path;
        break;
    }
    --Main.modalDepth;
    return result;
}

}  // namespace tevra::host::sdl
