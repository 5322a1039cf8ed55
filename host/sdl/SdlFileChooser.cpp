// The open and save file choosers: a modal window with the folder's
// contents (sub-folders and the files the filter lets through), the
// filter, and a name field. It works by keys alone: the arrows move in the
// list, Enter opens the entry chosen there or the name typed, a leading ~
// stands for the home folder.
#include <imgui_internal.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "host/Dialogs.h"
#include "host/sdl/SdlDesktopChooser.h"
#include "host/sdl/SdlHost.h"

namespace tevra::host {

namespace {

namespace fs = std::filesystem;

constexpr size_t NameLimit = 500;  // characters of the whole path

// The folder the next chooser starts in: the working directory at first,
// then the folder of the last file chosen.
fs::path LastFolder;

struct Entry {
    std::string name;
    bool folder;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A wildcard pattern ('*' and '?') against a name, ignoring case.
bool Matches(const std::string& name, const std::string& pattern) {
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The filter's patterns, separated by ';'. No pattern, or "*.*", lets
// everything through.
bool PassesFilter(const std::string& name, const std::string& patterns) {
    const std::string lowerName = Lower(name);
    size_t start = 0;
    bool any = false;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string one = Lower(patterns.substr(start, end - start));
        one.erase(0, one.find_first_not_of(' '));
        one.erase(one.find_last_not_of(' ') + 1);
        if (!one.empty()) {
            any = true;
            if (one == "*.*" || Matches(lowerName, one)) return true;
        }
        start = end + 1;
    }
    return !any;
}

std::vector<Entry> ListFolder(const fs::path& folder, const std::string& patterns) {
    std::vector<Entry> entries;
    if (folder.has_relative_path()) entries.push_back({"..", true});
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // hidden
        std::error_code kind;
        if (it->is_directory(kind)) entries.push_back({name, true});
        else if (PassesFilter(name, patterns)) entries.push_back({name, false});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.name == "..") return b.name != "..";
        if (b.name == "..") return false;
        if (a.folder != b.folder) return a.folder;
        return Lower(a.name) < Lower(b.name);
    });
    return entries;
}

bool HasExtension(const fs::path& path) {
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// A file whose name differs only in case, for names typed on a host whose
// names keep their case.
std::optional<fs::path> SameNameIgnoringCase(const fs::path& path) {
    const std::string wanted = Lower(path.filename().string());
    std::error_code error;
    for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error))
        if (Lower(it->path().filename().string()) == wanted) return it->path();
    return std::nullopt;
}

std::string Trimmed(const char* text) {
    std::string s(text);
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
}

// "~" and "~/..." name the home folder: $HOME, else the user's entry.
std::string WithHome(const std::string& typed) {
    if (typed.empty() || typed[0] != '~' || (typed.size() > 1 && typed[1] != '/')) return typed;
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) home = env;
    else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
    if (home.empty()) return typed;
    return home + typed.substr(1);
}

std::optional<std::string> Choose(const FileDialog& dialog, bool save) {
    using namespace sdl;
    if (!Main.window) return std::nullopt;
    std::error_code error;
    if (LastFolder.empty() || !fs::is_directory(LastFolder, error)) LastFolder = fs::current_path(error);
    fs::path folder = LastFolder;
    std::vector<Entry> entries = ListFolder(folder, dialog.pattern);
    std::vector<char> name(NameLimit + 1, '\0');
    int selected = -1;
    bool focusName = true;
    bool listChosen = false;  // the entry chosen in the list is what Enter opens
    bool scrollToSelected = false;
    int selectAllFrames = 0;  // the name field selects its text when it takes the keyboard
    const std::string title = dialog.title.empty() ? (save ? "Salva con nome" : "Apri") : dialog.title;

    enum class Action { None, Accept, Cancel, Up, Open };
    Action action = Action::None;
    int opened = -1;
    std::optional<std::string> result;

    const auto setName = [&](const std::string& text) {
        std::fill(name.begin(), name.end(), '\0');
        std::copy_n(text.begin(), std::min(text.size(), NameLimit), name.begin());
    };
    const auto enter = [&](const fs::path& to) {
        folder = to.lexically_normal();
        if (folder.has_relative_path() && folder.filename().empty()) folder = folder.parent_path();
        entries = ListFolder(folder, dialog.pattern);
        selected = -1;
        listChosen = false;
        focusName = true;
    };

    ModalLevel level;
    level.title = title;
    level.width = 460;
    level.height = 330;
    level.closeBox = true;
    level.draw = [&](bool top) {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float right = ImGui::GetContentRegionAvail().x;
        const float buttonWidth = Scaled(80);

        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Cartella:");
        ImGui::SameLine();
        std::string shown = folder.string();
        const float room = right - buttonWidth - ImGui::GetCursorPosX() - style.ItemSpacing.x;
        while (shown.size() > 4 && ImGui::CalcTextSize(shown.c_str()).x > room) shown = "..." + shown.substr(4);
        ImGui::TextUnformatted(shown.c_str());
        ImGui::SameLine(right - buttonWidth + style.WindowPadding.x);
        if (ImGui::Button("Su", ImVec2(buttonWidth, 0)) && top) action = Action::Up;

        const float below = 2 * ImGui::GetFrameHeightWithSpacing() + style.ItemSpacing.y;
        if (ImGui::BeginListBox("##files", ImVec2(-FLT_MIN, ImGui::GetContentRegionAvail().y - below))) {
            for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
                const Entry& entry = entries[i];
                const std::string label = entry.folder ? "[" + entry.name + "]" : entry.name;
                ImGui::PushID(i);
                if (ImGui::Selectable(label.c_str(), selected == i, ImGuiSelectableFlags_AllowDoubleClick) && top) {
                    selected = i;
                    listChosen = true;
                    if (!entry.folder) setName(entry.name);
                    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
                        action = Action::Open;
                        opened = i;
                    }
                }
                if (scrollToSelected && selected == i && !ImGui::IsItemVisible()) ImGui::SetScrollHereY();
                ImGui::PopID();
            }
            scrollToSelected = false;
            ImGui::EndListBox();
        }

        const float labelWidth = ImGui::CalcTextSize("Tipo file:").x + style.ItemSpacing.x;
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Nome file:");
        ImGui::SameLine(labelWidth + style.WindowPadding.x);
        ImGui::SetNextItemWidth(right - labelWidth - buttonWidth - style.ItemSpacing.x);
        // The field takes the keyboard with its whole text selected, so that
        // what is typed next replaces it. The focus asked for in one frame
        // arrives in the next, and the selection with it.
        if (top && focusName) {
            ImGui::SetKeyboardFocusHere();
            focusName = false;
            selectAllFrames = 2;
        }
        ImGuiInputTextFlags nameFlags = 0;
        if (selectAllFrames > 0) {
            nameFlags |= ImGuiInputTextFlags_AutoSelectAll;
            --selectAllFrames;
        }
        if (ImGui::InputText("##name", name.data(), name.size(), nameFlags)) listChosen = false;
        ImGui::SameLine();
        if (ImGui::Button(save ? "Salva" : "Apri", ImVec2(buttonWidth, 0)) && top) action = Action::Accept;

        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Tipo file:");
        ImGui::SameLine(labelWidth + style.WindowPadding.x);
        ImGui::SetNextItemWidth(right - labelWidth - buttonWidth - style.ItemSpacing.x);
        const std::string filter = dialog.filterName.empty() ? dialog.pattern : dialog.filterName;
        if (ImGui::BeginCombo("##filter", filter.c_str())) {
            ImGui::Selectable(filter.c_str(), true);
            ImGui::EndCombo();
        }
        ImGui::SameLine();
        if (ImGui::Button("Annulla", ImVec2(buttonWidth, 0)) && top) action = Action::Cancel;

        if (!top || action != Action::None) return;
        const int step = KeyPressedThisFrame(SDL_SCANCODE_DOWN, true)  ? 1
                         : KeyPressedThisFrame(SDL_SCANCODE_UP, true) ? -1
                                                                      : 0;
        if (KeyPressedThisFrame(SDL_SCANCODE_RETURN) || KeyPressedThisFrame(SDL_SCANCODE_KP_ENTER)) {
            if (listChosen && selected >= 0 && selected < static_cast<int>(entries.size())) {
                action = Action::Open;
                opened = selected;
            } else {
                action = Action::Accept;
            }
        } else if (KeyPressedThisFrame(SDL_SCANCODE_ESCAPE)) {
            action = Action::Cancel;
        } else if (step != 0 && !entries.empty()) {
            // The arrows move in the list; a file's name goes to the field,
            // which keeps the keyboard with the name selected.
            selected = selected < 0 ? 0 : std::clamp(selected + step, 0, static_cast<int>(entries.size()) - 1);
            listChosen = true;
            scrollToSelected = true;
            if (!entries[selected].folder) setName(entries[selected].name);
            // The field shows the new name only once it is taken up again.
            ImGui::ClearActiveID();
            focusName = true;
        }
    };

    const auto accept = [&]() -> bool {
        listChosen = false;
        std::string typed = WithHome(Trimmed(name.data()));
        if (typed.empty()) {
            if (selected >= 0 && entries[selected].folder) enter(folder / entries[selected].name);
            return false;
        }
        fs::path path = typed[0] == '/' ? fs::path(typed) : folder / typed;
        std::error_code e;
        if (fs::is_directory(path, e)) {
            enter(path);
            setName("");
            return false;
        }
        if (!HasExtension(path) && !dialog.defaultExtension.empty()) path += "." + dialog.defaultExtension;
        path = path.lexically_normal();
        if (!save && !fs::exists(path, e)) {
            if (auto other = SameNameIgnoringCase(path)) path = *other;
        }
        if (!fs::is_directory(path.parent_path(), e)) {
            MessageBox(path.string() + "\nPercorso non trovato.\nControllare che il percorso sia corretto.", title);
            focusName = true;
            return false;
        }
        if (!save && dialog.mustExist && !fs::exists(path, e)) {
            MessageBox(path.filename().string() +
                           "\nFile non trovato.\nControllare che sia stato specificato il nome di file corretto.",
                       title);
            focusName = true;
            return false;
        }
        const std::string chosen = path.string();
        if (chosen.size() > NameLimit) {
            MessageBox(chosen + "\nIl nome del file \xC3\xA8 troppo lungo.", title);
            focusName = true;
            return false;
        }
        LastFolder = path.parent_path();
        result = chosen;
        return true;
    };

    RunModal(level, [&] {
        if (level.closeClicked || CloseRequested()) return true;
        const Action now = std::exchange(action, Action::None);
        switch (now) {
        case Action::None: return false;
        case Action::Cancel: return true;
        case Action::Up:
            enter(folder.parent_path());
            return false;
        case Action::Open:
            if (opened >= 0 && opened < static_cast<int>(entries.size())) {
                const Entry entry = entries[opened];
                if (entry.folder) {
                    enter(folder / entry.name);
                    return false;
                }
                setName(entry.name);
            }
            return accept();
        case Action::Accept: return accept();
        }
        return false;
    });
    return result;
}

}  // namespace

// The desktop's own chooser when there is one, else the built-in one.
std::optional<std::string> ChooseOpenFile(const FileDialog& dialog) {
    if (auto desktop = sdl::ChooseWithDesktop(dialog, false)) return *desktop;
    return Choose(dialog, false);
}
std::optional<std::string> ChooseSaveFile(const FileDialog& dialog) {
    if (auto desktop = sdl::ChooseWithDesktop(dialog, true)) return *desktop;
    return Choose(dialog, true);
}

}  // namespace tevra::host
