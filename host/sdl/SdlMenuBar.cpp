// The main window's menu bar: the application's menu drawn with ImGui, its
// check marks and enabled states.
#include <string>
#include <vector>

#include "host/sdl/SdlHost.h"

namespace tevra::host {

namespace sdl {

namespace {

void DrawMenuItems(const std::vector<MenuItem>& items, bool interactive) {
    int index = 0;
    for (const MenuItem& item : items) {
        ImGui::PushID(index++);
        if (item.separator) {
            ImGui::Separator();
        } else {
            const std::string text = WithoutMnemonics(item.text);
            const size_t tab = text.find('\t');
            const std::string label = text.substr(0, tab);
            const std::string shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
            const auto on = Main.enabled.find(item.id);
            const bool enabled = item.id == 0 || on == Main.enabled.end() || on->second;
            if (!item.items.empty()) {
                if (ImGui::BeginMenu(label.c_str(), enabled)) {
                    DrawMenuItems(item.items, interactive);
                    ImGui::EndMenu();
                }
            } else {
                const auto mark = Main.checks.find(item.id);
                const bool checked = mark != Main.checks.end() && mark->second;
                if (ImGui::MenuItem(label.c_str(), shortcut.empty() ? nullptr : shortcut.c_str(), checked, enabled) &&
                    interactive)
                    Main.chosenCommand = item.id;
            }
        }
        ImGui::PopID();
    }
}

}  // namespace

void SeedMenuChecks(const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.id != 0 && !item.separator) Main.checks[item.id] = item.checked;
        SeedMenuChecks(item.items);
    }
}

void DrawMenuBar(bool interactive) {
    if (Main.scene != Scene::FullScreen && ImGui::BeginMainMenuBar()) {
        DrawMenuItems(Main.menu, interactive);
        ImGui::EndMainMenuBar();
    }
}

std::string WithoutMnemonics(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace sdl

using namespace sdl;

void SetMenuCheck(int id, bool checked) { Main.checks[id] = checked; }

bool MenuChecked(int id) {
    const auto it = Main.checks.find(id);
    return it != Main.checks.end() && it->second;
}

void EnableMenuItem(int id, bool enabled) { Main.enabled[id] = enabled; }

}  // namespace tevra::host
