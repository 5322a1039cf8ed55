// The main window's menu bar: the application's menu drawn with ImGui, its
// check marks and enabled states. Menus behave as a desktop's: the window
// grows while one is open so that a sub-menu opens beside its parent and
// never over it (ImGui would otherwise push it back over the parent, where
// the pointer meant for the parent's items lands on the sub-menu's), and
// Esc closes the innermost menu.
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host/sdl/SdlHost.h"

namespace tevra::host {

namespace sdl {

namespace {

// A sub-menu closed with Esc stays closed while the pointer rests on its
// item; moving the pointer or clicking lets it open again.
ImGuiID EscapedMenu = 0;
ImVec2 EscapedAt;
// The open menus of the last frame, to see when they change.
std::vector<ImGuiID> OpenMenus;

void SplitText(const MenuItem& item, std::string& label, std::string& shortcut) {
    const std::string text = WithoutMnemonics(item.text);
    const size_t tab = text.find('\t');
    label = text.substr(0, tab);
    shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// The outer size of the pop-up that shows `items`, on the large side: a
// sub-menu's room is asked for before it ever opens.
ImVec2 MenuSize(const std::vector<MenuItem>& items) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float font = ImGui::GetFontSize();
    float labels = 0, shortcuts = 0, height = 0;
    for (const MenuItem& item : items) {
        if (item.separator) {
            height += style.ItemSpacing.y + 1;
            continue;
        }
        std::string label, shortcut;
        SplitText(item, label, shortcut);
        labels = std::max(labels, ImGui::CalcTextSize(label.c_str()).x);
        if (!shortcut.empty()) shortcuts = std::max(shortcuts, ImGui::CalcTextSize(shortcut.c_str()).x);
        height += font + style.ItemSpacing.y + style.FramePadding.y;
    }
    // Check mark column, sub-menu arrow, the gaps between the columns.
    const float width = labels + shortcuts + 3 * font + 4 * style.ItemSpacing.x;
    return ImVec2(width + 2 * (style.WindowPadding.x + style.WindowBorderSize),
                  height + 2 * (style.WindowPadding.y + style.WindowBorderSize));
}

// Draws one menu's items. `depth` 0 is the menu bar, 1 a menu of the bar,
// more a sub-menu.
void DrawMenuItems(const std::vector<MenuItem>& items, bool interactive, int depth) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiStyle& style = ImGui::GetStyle();
    float right = 0;  // this pop-up's right edge, as drawn or as it will be
    if (depth > 0) {
        // The window grows while the menu is open so that this pop-up, and
        // every sub-menu to its right, fits without covering its parent.
        const ImVec2 size = MenuSize(items);
        right = window->Pos.x + std::max(window->Size.x, size.x);
        const float bottom = window->Pos.y + std::max(window->Size.y, size.y);
        NeedRoom(static_cast<int>(right + style.DisplaySafeAreaPadding.x + 1),
                 static_cast<int>(bottom + style.DisplaySafeAreaPadding.y + 1));
    }
    int index = 0;
    for (const MenuItem& item : items) {
        ImGui::PushID(index++);
        if (item.separator) {
            ImGui::Separator();
        } else {
            std::string label, shortcut;
            SplitText(item, label, shortcut);
            const auto on = Main.enabled.find(item.id);
            const bool enabled = item.id == 0 || on == Main.enabled.end() || on->second;
            const float top = ImGui::GetCursorScreenPos().y;
            if (!item.items.empty()) {
                if (depth > 0) {
                    const ImVec2 size = MenuSize(item.items);
                    NeedRoom(static_cast<int>(right + size.x + style.DisplaySafeAreaPadding.x + 1),
                             static_cast<int>(top + size.y + style.DisplaySafeAreaPadding.y + 1));
                }
                const ImGuiID id = ImGui::GetID(label.c_str());  // the one BeginMenu uses
                if (ImGui::BeginMenu(label.c_str(), enabled)) {
                    if (id == EscapedMenu) {
                        // Opened again by the resting pointer: closed before it shows.
                        ImGui::ClosePopupToLevel(g.BeginPopupStack.Size - 1, true);
                    } else {
                        DrawMenuItems(item.items, interactive, depth + 1);
                    }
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
    ImGuiContext& g = *ImGui::GetCurrentContext();
    if (interactive) {
        const ImGuiIO& io = ImGui::GetIO();
        if (EscapedMenu != 0 && (io.MousePos.x != EscapedAt.x || io.MousePos.y != EscapedAt.y ||
                                 ImGui::IsMouseClicked(ImGuiMouseButton_Left)))
            EscapedMenu = 0;
        // Esc closes the innermost open menu.
        if (g.OpenPopupStack.Size > 0 && KeyPressedThisFrame(SDL_SCANCODE_ESCAPE)) {
            EscapedMenu = g.OpenPopupStack.back().PopupId;
            EscapedAt = io.MousePos;
            ImGui::ClosePopupToLevel(g.OpenPopupStack.Size - 1, true);
        }
    }
    if (Main.scene != Scene::FullScreen && ImGui::BeginMainMenuBar()) {
        DrawMenuItems(Main.menu, interactive, 0);
        ImGui::EndMainMenuBar();
    }
    // What changes in the open menus shows in the next frames.
    std::vector<ImGuiID> open;
    for (const ImGuiPopupData& popup : g.OpenPopupStack) open.push_back(popup.PopupId);
    Main.menuChanged = open != OpenMenus;
    OpenMenus = std::move(open);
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
