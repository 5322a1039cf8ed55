// The stack of modal windows over the main window, which message boxes,
// dialogs and the file chooser share.
//
// Each modal is an ImGui modal popup; a modal opened from inside another
// (a message box from a dialog's handler) is drawn inside the one below it,
// as ImGui nests popups. Handlers and nested modal loops run only between
// frames: a frame records what happened, ends, and then the loop acts on it,
// because Debian's ImGui keeps its assertions and a frame must never be
// left half-built.
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "host/sdl/SdlHost.h"

namespace tevra::host {
namespace sdl {
namespace {

std::vector<ModalLevel*> Levels;
int RoomRight = 0, RoomBottom = 0;  // asked for by the last frame
int ModalSerial = 0;

void DrawLevels(size_t i) {
    if (i >= Levels.size()) return;
    ModalLevel& level = *Levels[i];
    const bool top = i + 1 == Levels.size();
    if (!level.opened) {
        ImGui::OpenPopup(level.name.c_str());
        level.opened = true;
    }
    if (level.width > 0) {
        const int width = level.width * Main.scale, height = level.height * Main.scale;
        if (!level.placed) {
            level.position = CentredPosition(width, height);
            level.placed = true;
        }
        ImGui::SetNextWindowPos(level.position, ImGuiCond_Appearing);
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)),
                                 level.resizable ? ImGuiCond_Appearing : ImGuiCond_Always);
    } else {
        // Sized by its contents: centred by its middle.
        const ImVec2 corner = CentredPosition(0, 0);
        ImGui::SetNextWindowPos(corner, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    }
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (level.width <= 0) flags |= ImGuiWindowFlags_AlwaysAutoResize;
    else if (!level.resizable) flags |= ImGuiWindowFlags_NoResize;
    if (!level.padded) flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (!level.padded) ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    bool open = true;
    const bool visible = ImGui::BeginPopupModal(level.name.c_str(), level.closeBox ? &open : nullptr, flags);
    if (!level.padded) ImGui::PopStyleVar();
    if (visible) {
        ImVec2 pos = ImGui::GetWindowPos();
        if (pos.x < 0 || pos.y < 0) {
            pos = ImVec2(std::max(pos.x, 0.0f), std::max(pos.y, 0.0f));
            ImGui::SetWindowPos(pos);
        }
        const ImVec2 size = ImGui::GetWindowSize();
        NeedRoom(static_cast<int>(pos.x + size.x + 1), static_cast<int>(pos.y + size.y + 1));
        level.draw(top);
        DrawLevels(i + 1);
        ImGui::EndPopup();
    } else {
        level.opened = false;  // closed by its close button; opened again if the owner keeps it
    }
    if (!open) level.closeClicked = true;
}

}  // namespace

// Widens the window between frames when a popup does not fit in it.
bool ApplyRoom() {
    const int wantRight = RoomRight, wantBottom = RoomBottom;
    RoomRight = RoomBottom = 0;
    if (Main.fullScreen || !Main.window) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(Main.window, &w, &h);
    SDL_Rect bounds{0, 0, 4096, 4096};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(Main.window)), &bounds);
    const int right = std::min(wantRight, bounds.w), bottom = std::min(wantBottom, bounds.h);
    if (right <= w && bottom <= h) return false;
    if (!Main.enlarged) {
        Main.logical = WindowRect();
        Main.enlarged = true;
    }
    SDL_SetWindowSize(Main.window, std::max(w, right), std::max(h, bottom));
    return true;
}

void ReleaseRoom() {
    if (!Main.enlarged) return;
    Main.enlarged = false;
    if (!Main.fullScreen)
        SDL_SetWindowSize(Main.window, Main.logical.width * Main.scale, Main.logical.height * Main.scale);
}

void NeedRoom(int right, int bottom) {
    RoomRight = std::max(RoomRight, right);
    RoomBottom = std::max(RoomBottom, bottom);
}

ImVec2 CentredPosition(int width, int height) {
    // The centre of the client area as the application sized it, in window
    // pixels.
    const float k = static_cast<float>(Main.scale);
    float cx, cy;
    if (Main.fullScreen) {
        cx = WindowWidth() / 2.0f;
        cy = (WindowHeight() + Main.menuHeight * k) / 2.0f;
    } else {
        const Rect outer = WindowRect();
        cx = outer.width * k / 2.0f;
        cy = (outer.height + Main.menuHeight) * k / 2.0f;
    }
    return ImVec2(std::max(0.0f, std::floor(cx - width / 2.0f)), std::max(0.0f, std::floor(cy - height / 2.0f)));
}

bool CloseRequested() { return Main.closePending; }

void RunModal(ModalLevel& level, const std::function<bool()>& afterFrame) {
    EnsureShown();
    level.name = level.title + "###tevra-modal-" + std::to_string(++ModalSerial);
    level.opened = level.placed = level.closeClicked = false;
    const size_t depth = Levels.size();
    Levels.push_back(&level);
    if (Main.modalDepth++ == 0) {
        SDL_StartTextInput();
        Main.menuOpen = false;
    }
    int frames = 2;
    for (;;) {
        if (frames > 0 || !GuiEvents.empty()) {
            BeginFrame(true);
            DrawMainContents(false);
            DrawLevels(0);
            EndFrame();
            if (frames > 0) --frames;
            // What input changes shows a frame or two later (a value set by
            // a control drawn after the field that shows it).
            if (FrameTookInput() || ApplyRoom()) frames = std::max(frames, 2);
            if (afterFrame()) break;
            PumpEvents(PumpMode::Modal);
            continue;
        }
        // Idle, a frame now and then keeps the text cursor blinking.
        frames = WaitForEvents(PumpMode::Modal, 500) ? 2 : 1;
    }
    Levels.resize(depth);
    // The popup is not drawn any more: close it, and anything it opened.
    if (ImGuiContext* g = ImGui::GetCurrentContext(); g && g->OpenPopupStack.Size > static_cast<int>(depth))
        ImGui::ClosePopupToLevel(static_cast<int>(depth), true);
    if (--Main.modalDepth == 0) {
        SDL_StopTextInput();
        ReleaseRoom();
    }
}

}  // namespace sdl
}  // namespace tevra::host
