// The open and save file choosers: a modal window with the folder's
// contents (sub-folders and the files the filter lets through), the
// filter, and a name field. It works by keys alone: the arrows move in the
// list, Enter opens the entry chosen there or the name typed, a leading ~
// stands for the home folder. What it lists and which names it takes follow
// the rules shared by every chooser (host/FileChooserRules.h).
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "host/Dialogs.h"
#include "host/FileChooserRules.h"
#include "host/sdl/SdlDesktopChooser.h"
#include "host/sdl/SdlHost.h"

namespace tevra::host {

namespace {

namespace fs = std::filesystem;

using namespace sdl;

// One open or save chooser while it is shown.
class BuiltInChooser {
public:
    BuiltInChooser(const FileDialog& dialog, bool save)
        : dialog_(dialog), save_(save), title_(ChooserTitle(dialog, save)), folder_(StartFolder()),
          entries_(ListFolder(folder_.string(), dialog.pattern)), name_(FileNameLimit + 1, '\0') {}

    // Shows the chooser until a file is taken (its path) or it is cancelled.
    std::optional<std::string> Run() {
        ModalLevel level;
        level.title = title_;
        level.width = 460;
        level.height = 330;
        level.closeBox = true;
        level.draw = [this](bool top) { Draw(top); };
        RunModal(level, [&] {
            if (level.closeClicked || CloseRequested()) return true;
            return Act(std::exchange(action_, Action::None));
        });
        return result_;
    }

private:
    // What the last frame asked for, carried out between frames.
    enum class Action { None, Accept, Cancel, Up, Open };

    // ---- state ----

    void SetName(const std::string& text) {
        std::fill(name_.begin(), name_.end(), '\0');
        std::copy_n(text.begin(), std::min(text.size(), FileNameLimit), name_.begin());
    }

    void Enter(const fs::path& to) {
        folder_ = to.lexically_normal();
        if (folder_.has_relative_path() && folder_.filename().empty()) folder_ = folder_.parent_path();
        entries_ = ListFolder(folder_.string(), dialog_.pattern);
        selected_ = -1;
        listChosen_ = false;
        focusName_ = true;
    }

    // ---- drawing ----

    void Draw(bool top) {
        const float right = ImGui::GetContentRegionAvail().x;
        const float buttonWidth = Scaled(80);
        DrawFolderLine(top, right, buttonWidth);
        DrawList(top);
        DrawNameAndFilter(top, right, buttonWidth);
        if (top && action_ == Action::None) ReadKeys();
    }

    // "Cartella:", the folder shortened from its start to fit, and "Su".
    void DrawFolderLine(bool top, float right, float buttonWidth) {
        const ImGuiStyle& style = ImGui::GetStyle();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Cartella:");
        ImGui::SameLine();
        std::string shown = folder_.string();
        const float room = right - buttonWidth - ImGui::GetCursorPosX() - style.ItemSpacing.x;
        while (shown.size() > 4 && ImGui::CalcTextSize(shown.c_str()).x > room) shown = "..." + shown.substr(4);
        ImGui::TextUnformatted(shown.c_str());
        ImGui::SameLine(right - buttonWidth + style.WindowPadding.x);
        if (ImGui::Button("Su", ImVec2(buttonWidth, 0)) && top) action_ = Action::Up;
    }

    void DrawList(bool top) {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float below = 2 * ImGui::GetFrameHeightWithSpacing() + style.ItemSpacing.y;
        if (!ImGui::BeginListBox("##files", ImVec2(-FLT_MIN, ImGui::GetContentRegionAvail().y - below))) return;
        for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
            const FolderEntry& entry = entries_[i];
            const std::string label = entry.folder ? "[" + entry.name + "]" : entry.name;
            ImGui::PushID(i);
            if (ImGui::Selectable(label.c_str(), selected_ == i, ImGuiSelectableFlags_AllowDoubleClick) && top) {
                selected_ = i;
                listChosen_ = true;
                if (!entry.folder) SetName(entry.name);
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
                    action_ = Action::Open;
                    opened_ = i;
                }
            }
            if (scrollToSelected_ && selected_ == i && !ImGui::IsItemVisible()) ImGui::SetScrollHereY();
            ImGui::PopID();
        }
        scrollToSelected_ = false;
        ImGui::EndListBox();
    }

    // "Nome file:" with the name field and the accept button, "Tipo file:"
    // with the filter and "Annulla".
    void DrawNameAndFilter(bool top, float right, float buttonWidth) {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float labelWidth = ImGui::CalcTextSize("Tipo file:").x + style.ItemSpacing.x;
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Nome file:");
        ImGui::SameLine(labelWidth + style.WindowPadding.x);
        ImGui::SetNextItemWidth(right - labelWidth - buttonWidth - style.ItemSpacing.x);
        // The field takes the keyboard with its whole text selected, so that
        // what is typed next replaces it. The focus asked for in one frame
        // arrives in the next, and the selection with it.
        if (top && focusName_) {
            ImGui::SetKeyboardFocusHere();
            focusName_ = false;
            selectAllFrames_ = 2;
        }
        ImGuiInputTextFlags nameFlags = 0;
        if (selectAllFrames_ > 0) {
            nameFlags |= ImGuiInputTextFlags_AutoSelectAll;
            --selectAllFrames_;
        }
        if (ImGui::InputText("##name", name_.data(), name_.size(), nameFlags)) listChosen_ = false;
        ImGui::SameLine();
        if (ImGui::Button(save_ ? "Salva" : "Apri", ImVec2(buttonWidth, 0)) && top) action_ = Action::Accept;

        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Tipo file:");
        ImGui::SameLine(labelWidth + style.WindowPadding.x);
        ImGui::SetNextItemWidth(right - labelWidth - buttonWidth - style.ItemSpacing.x);
        const std::string filter = dialog_.filterName.empty() ? dialog_.pattern : dialog_.filterName;
        if (ImGui::BeginCombo("##filter", filter.c_str())) {
            ImGui::Selectable(filter.c_str(), true);
            ImGui::EndCombo();
        }
        ImGui::SameLine();
        if (ImGui::Button("Annulla", ImVec2(buttonWidth, 0)) && top) action_ = Action::Cancel;
    }

    // ---- keys ----

    // Enter, Esc and the arrows, when no control asked for anything.
    void ReadKeys() {
        const int step = KeyPressedThisFrame(SDL_SCANCODE_DOWN, true)  ? 1
                         : KeyPressedThisFrame(SDL_SCANCODE_UP, true) ? -1
                                                                      : 0;
        if (KeyPressedThisFrame(SDL_SCANCODE_RETURN) || KeyPressedThisFrame(SDL_SCANCODE_KP_ENTER)) {
            if (listChosen_ && selected_ >= 0 && selected_ < static_cast<int>(entries_.size())) {
                action_ = Action::Open;
                opened_ = selected_;
            } else {
                action_ = Action::Accept;
            }
        } else if (KeyPressedThisFrame(SDL_SCANCODE_ESCAPE)) {
            action_ = Action::Cancel;
        } else if (step != 0 && !entries_.empty()) {
            // The arrows move in the list; a file's name goes to the field,
            // which keeps the keyboard with the name selected.
            selected_ = selected_ < 0 ? 0 : std::clamp(selected_ + step, 0, static_cast<int>(entries_.size()) - 1);
            listChosen_ = true;
            scrollToSelected_ = true;
            if (!entries_[selected_].folder) SetName(entries_[selected_].name);
            // The field shows the new name only once it is taken up again.
            ImGui::ClearActiveID();
            focusName_ = true;
        }
    }

    // ---- acceptance ----

    // Carries out the last frame's action; true when the chooser closes.
    bool Act(Action action) {
        switch (action) {
        case Action::None: return false;
        case Action::Cancel: return true;
        case Action::Up:
            Enter(folder_.parent_path());
            return false;
        case Action::Open:
            if (opened_ >= 0 && opened_ < static_cast<int>(entries_.size())) {
                const FolderEntry entry = entries_[opened_];
                if (entry.folder) {
                    Enter(folder_ / entry.name);
                    return false;
                }
                SetName(entry.name);
            }
            return Accept();
        case Action::Accept: return Accept();
        }
        return false;
    }

    // The name in the field, as the shared rules take it.
    bool Accept() {
        listChosen_ = false;
        const TypedChoice choice = AcceptTypedName(name_.data(), folder_.string(), dialog_, save_);
        switch (choice.kind) {
        case TypedChoice::Nothing:
            if (selected_ >= 0 && entries_[selected_].folder) Enter(folder_ / entries_[selected_].name);
            return false;
        case TypedChoice::Folder:
            Enter(choice.path);
            SetName("");
            return false;
        case TypedChoice::Refused:
            MessageBox(choice.problem, title_);
            focusName_ = true;
            return false;
        case TypedChoice::File: break;
        }
        RememberChosenFile(choice.path);
        result_ = choice.path;
        return true;
    }

    const FileDialog& dialog_;
    const bool save_;
    const std::string title_;
    fs::path folder_;
    std::vector<FolderEntry> entries_;
    std::vector<char> name_;
    int selected_ = -1;
    bool focusName_ = true;
    bool listChosen_ = false;  // the entry chosen in the list is what Enter opens
    bool scrollToSelected_ = false;
    int selectAllFrames_ = 0;  // the name field selects its text when it takes the keyboard
    Action action_ = Action::None;
    int opened_ = -1;
    std::optional<std::string> result_;
};

std::optional<std::string> Choose(const FileDialog& dialog, bool save) {
    if (!Main.window) return std::nullopt;
    return BuiltInChooser(dialog, save).Run();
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
