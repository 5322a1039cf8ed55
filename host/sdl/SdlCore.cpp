// The main window: start and end of the platform, ImGui frames, the picture
// under them and WaitEvent. The fonts are in SdlFonts.cpp, the menu bar in
// SdlMenuBar.cpp.
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <utility>

#include "host/Input.h"
#include "host/sdl/SdlHost.h"

namespace tevra::host {

namespace sdl {

MainWindow Main;

namespace {

bool FrameActive = false;
Uint64 LastFrameCounter = 0;

// ImGui's view of the mouse, from the events it has been given.
ImVec2 GuiMouse(-FLT_MAX, -FLT_MAX);
bool GuiButtons[3] = {};

struct Pressed {
    SDL_Scancode code;
    bool repeat;
};
std::vector<Pressed> PressedNow;

SDL_Cursor* Cursors[ImGuiMouseCursor_COUNT] = {};
ImGuiMouseCursor ShownCursor = ImGuiMouseCursor_Arrow;

bool TookInput = false;

void FeedGui() {
    PressedNow.clear();
    TookInput = !GuiEvents.empty();
    Uint32 changedButtons = 0;
    std::vector<SDL_Scancode> changedKeys;
    while (!GuiEvents.empty()) {
        const SDL_Event e = GuiEvents.front();
        // One change per key and button per frame: the rest waits.
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.repeat == 0) {
            const SDL_Scancode code = e.key.keysym.scancode;
            if (std::find(changedKeys.begin(), changedKeys.end(), code) != changedKeys.end()) break;
            changedKeys.push_back(code);
        }
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            const Uint32 bit = 1u << (e.button.button & 31);
            if (changedButtons & bit) break;
            changedButtons |= bit;
        }
        GuiEvents.pop_front();
        switch (e.type) {
        case SDL_KEYDOWN:
            PressedNow.push_back({e.key.keysym.scancode, e.key.repeat != 0});
            ImGui_ImplSDL2_ProcessEvent(&e);
            break;
        case SDL_MOUSEMOTION: GuiMouse = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            GuiMouse = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            const int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                          : e.button.button == SDL_BUTTON_RIGHT ? 1
                          : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
            if (b >= 0) GuiButtons[b] = e.type == SDL_MOUSEBUTTONDOWN;
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) GuiMouse = ImVec2(-FLT_MAX, -FLT_MAX);
            ImGui_ImplSDL2_ProcessEvent(&e);
            break;
        default: ImGui_ImplSDL2_ProcessEvent(&e); break;
        }
    }
}

void UpdateCursor() {
    if (Main.cursorHidden) return;
    ImGuiMouseCursor wanted = ImGui::GetMouseCursor();
    if (wanted < 0 || wanted >= ImGuiMouseCursor_COUNT) wanted = ImGuiMouseCursor_Arrow;
    if (wanted == ShownCursor) return;
    if (!Cursors[wanted]) {
        static const SDL_SystemCursor system[ImGuiMouseCursor_COUNT] = {
            SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_SIZEALL,
            SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_SIZENESW,
            SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_NO};
        Cursors[wanted] = SDL_CreateSystemCursor(system[wanted]);
    }
    if (Cursors[wanted]) SDL_SetCursor(Cursors[wanted]);
    ShownCursor = wanted;
}

// Draws the picture part of the scene straight with SDL, under ImGui's output.
void DrawScene() {
    const int w = WindowWidth(), h = WindowHeight();
    if (Main.scene == Scene::FullScreen || Main.fullScreen)
        SDL_SetRenderDrawColor(Main.renderer, 0, 0, 0, 255);
    else
        SDL_SetRenderDrawColor(Main.renderer, 212, 208, 200, 255);
    SDL_RenderClear(Main.renderer);
    if (!Main.picture) return;
    const SDL_Rect source{0, 0, Main.pictureWidth, Main.pictureHeight};
    if (Main.scene == Scene::FullScreen) {
        // The 640 x 480 picture, as large as the window allows, centred.
        const float scale = std::min(w / 640.0f, h / 480.0f);
        const int pw = static_cast<int>(640 * scale), ph = static_cast<int>(480 * scale);
        const SDL_Rect target{(w - pw) / 2, (h - ph) / 2, pw, ph};
        SDL_RenderCopy(Main.renderer, Main.picture, &source, &target);
    } else if (Main.scene == Scene::Window) {
        const SDL_Rect target = ClientToWindow(Main.target);
        SDL_RenderCopy(Main.renderer, Main.picture, &source, &target);
    }
}

// The pictures' texture format: the window's own when the renderer takes it
// (no conversion when they are drawn), else ARGB8888.
Uint32 PictureFormat() {
    const Uint32 window = SDL_GetWindowPixelFormat(Main.window);
    SDL_RendererInfo info;
    if (SDL_BYTESPERPIXEL(window) != 4 || SDL_ISPIXELFORMAT_INDEXED(window) || SDL_ISPIXELFORMAT_FOURCC(window) ||
        SDL_GetRendererInfo(Main.renderer, &info) != 0)
        return SDL_PIXELFORMAT_ARGB8888;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == window) return window;
    return SDL_PIXELFORMAT_ARGB8888;
}

void SetStyle() {
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.PopupRounding = 0;
    style.FrameRounding = 0;
    style.GrabRounding = 0;
    style.ScrollbarRounding = 0;
    style.WindowBorderSize = 1;
    style.PopupBorderSize = 1;
    style.FrameBorderSize = 1;
    // Classic desktop colours: grey dialog faces and menus, white fields.
    ImVec4* c = style.Colors;
    const ImVec4 face(0.831f, 0.816f, 0.784f, 1.0f);
    c[ImGuiCol_WindowBg] = face;
    c[ImGuiCol_PopupBg] = face;
    c[ImGuiCol_MenuBarBg] = face;
    c[ImGuiCol_FrameBg] = ImVec4(1, 1, 1, 1);
    c[ImGuiCol_Button] = face;
    c[ImGuiCol_ButtonHovered] = ImVec4(0.88f, 0.87f, 0.85f, 1.0f);
    c[ImGuiCol_ButtonActive] = ImVec4(0.70f, 0.69f, 0.66f, 1.0f);
    // ImGui writes captions in the text colour: light caption bars keep
    // them readable.
    c[ImGuiCol_TitleBg] = ImVec4(0.75f, 0.75f, 0.75f, 1.0f);
    c[ImGuiCol_TitleBgActive] = ImVec4(0.64f, 0.76f, 0.92f, 1.0f);
    c[ImGuiCol_Text] = ImVec4(0, 0, 0, 1);
    c[ImGuiCol_Border] = ImVec4(0.5f, 0.5f, 0.5f, 1.0f);
    c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_Header] = ImVec4(0.04f, 0.14f, 0.42f, 0.30f);
    c[ImGuiCol_HeaderHovered] = ImVec4(0.04f, 0.14f, 0.42f, 0.45f);
    c[ImGuiCol_HeaderActive] = ImVec4(0.04f, 0.14f, 0.42f, 0.60f);
}

}  // namespace

bool KeyPressedThisFrame(SDL_Scancode code, bool withRepeats) {
    return std::any_of(PressedNow.begin(), PressedNow.end(),
                       [&](const Pressed& p) { return p.code == code && (withRepeats || !p.repeat); });
}

int WindowWidth() {
    int w = 0, h = 0;
    if (Main.window) SDL_GetWindowSize(Main.window, &w, &h);
    return w;
}

int WindowHeight() {
    int w = 0, h = 0;
    if (Main.window) SDL_GetWindowSize(Main.window, &w, &h);
    return h;
}

float ClientScale() {
    if (!Main.fullScreen) return static_cast<float>(Main.scale);
    const int w = WindowWidth(), h = WindowHeight() - Main.menuHeight * Main.scale;
    return std::max(0.1f, std::min(w / 640.0f, h / 480.0f));
}

SDL_Rect ClientToWindow(const Rect& r) {
    // In a window: whole multiples of the desktop's scale, so that picture
    // pixels stay square blocks.
    const int k = Main.scale;
    if (!Main.fullScreen) return SDL_Rect{r.x * k, (r.y + Main.menuHeight) * k, r.width * k, r.height * k};
    // Full screen: the 640 x 480 client area is scaled to the display below
    // the menu bar and centred, as the picture of the running emulation is.
    const float s = ClientScale();
    const int w = WindowWidth(), h = WindowHeight() - Main.menuHeight * k;
    const float ox = (w - 640 * s) / 2, oy = Main.menuHeight * k + (h - 480 * s) / 2;
    return SDL_Rect{static_cast<int>(ox + r.x * s), static_cast<int>(oy + r.y * s), static_cast<int>(r.width * s),
                    static_cast<int>(r.height * s)};
}

bool InFrame() { return FrameActive; }

bool FrameTookInput() { return TookInput; }

void BeginFrame(bool interactive) {
    ImGuiIO& io = ImGui::GetIO();
    if (interactive) {
        FeedGui();
    } else {
        PressedNow.clear();
        TookInput = false;
    }
    io.DisplaySize = ImVec2(static_cast<float>(WindowWidth()), static_cast<float>(WindowHeight()));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds =
        LastFrameCounter ? static_cast<double>(now - LastFrameCounter) / SDL_GetPerformanceFrequency() : 1.0 / 60;
    io.DeltaTime = static_cast<float>(std::max(seconds, 1e-4));
    LastFrameCounter = now;
    io.MousePos = interactive ? GuiMouse : ImVec2(-FLT_MAX, -FLT_MAX);
    // The buttons stay as they are through a frame drawn without input (a
    // paint while the window grows for a menu): shown as released there, a
    // button still held would be pressed again at the next frame, and the
    // click that opened a menu would close it at once.
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = GuiButtons[b];
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    FrameActive = true;
}

void EndFrame() {
    ImGui::Render();
    UpdateCursor();
    DrawScene();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(Main.renderer);
    ++Main.renders;
    FrameActive = false;
    LoadWantedFonts();
}

void DrawMainContents(bool interactive) {
    DrawMenuBar(interactive);
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const float scale = ClientScale();
    for (const Overlay& o : Main.overlays) {
        // Drawn from a font made at the scaled size, not stretched.
        const int pixels = std::max(1, static_cast<int>(o.height * scale + 0.5f));
        ImFont* font = FontFor(o.font, pixels);
        const SDL_Rect at = ClientToWindow(Rect{o.x, o.y, 0, 0});
        list->AddText(font, static_cast<float>(pixels), ImVec2(static_cast<float>(at.x), static_cast<float>(at.y)),
                      IM_COL32(o.colour.red, o.colour.green, o.colour.blue, 255), o.text.c_str());
    }
}

void RenderMainNow() {
    if (!Main.window || FrameActive) return;
    BeginFrame(false);
    DrawMainContents(false);
    EndFrame();
}

void EnsureShown() {
    if (!Main.window || Main.shown) return;
    SDL_ShowWindow(Main.window);
    SDL_RaiseWindow(Main.window);
    // Without a window manager nobody gives the window the keyboard.
    SDL_SetWindowInputFocus(Main.window);
    Main.shown = true;
    Main.paintPending = true;
}

}  // namespace sdl

using namespace sdl;

bool OpenMainWindow(const std::string& title, const std::vector<MenuItem>& menu, std::string& why) {
    if (Main.window) return true;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // pixels stay sharp when stretched
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("no display (") + SDL_GetError() +
              "): run it on a desktop, or under a virtual X server: xvfb-run -a ...";
        return false;
    }
    // SDL falls back to an invisible "offscreen" display when there is no
    // real one: the program would then run where nobody sees it. Only an
    // explicit choice (SDL_VIDEODRIVER, as tests make) gets such a display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(chosen && SDL_strcasecmp(chosen, driver) == 0)) {
        why = "no display: run it on a desktop, or under a virtual X server: xvfb-run -a ...";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    Main = MainWindow{};
    Main.title = title;
    Main.menu = menu;
    Main.scale = DesktopScale();
    SeedMenuChecks(menu);

    Main.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320,
                                   240 + Main.menuHeight, SDL_WINDOW_HIDDEN);
    if (!Main.window) {
        why = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Flags 0: SDL takes the first renderer that works, the software one
    // where nothing else does (accelerated would fail there).
    Main.renderer = SDL_CreateRenderer(Main.window, -1, 0);
    if (!Main.renderer) {
        why = std::string("no renderer: ") + SDL_GetError();
        SDL_DestroyWindow(Main.window);
        Main.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    Main.windowId = SDL_GetWindowID(Main.window);
    Main.pixelFormat = PictureFormat();

    IMGUI_CHECKVERSION();
    Main.gui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the program
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the host sets the pointer itself
    SetStyle();
    ImGui::GetStyle().ScaleAllSizes(static_cast<float>(Main.scale));
    ImGui_ImplSDL2_InitForSDLRenderer(Main.window);
    ImGui_ImplSDLRenderer_Init(Main.renderer);
    LoadStartFonts();
    // The bar is drawn at the scaled size; the application sees its height
    // in logical units.
    Main.menuHeight = static_cast<int>(DialogFont()->FontSize + ImGui::GetStyle().FramePadding.y * 2) / Main.scale;
    SDL_SetWindowSize(Main.window, 320 * Main.scale, (240 + Main.menuHeight) * Main.scale);
    SDL_SetWindowPosition(Main.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // Keys are read as keys; text input is on only while a dialog is open.
    SDL_StopTextInput();
    OpenGamepads();
    return true;
}

void CloseMainWindow() {
    CloseSound();
    if (!Main.window) return;
    CloseGamepads();
    for (SDL_Cursor*& cursor : Cursors) {
        if (cursor) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    ShownCursor = ImGuiMouseCursor_Arrow;
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(Main.gui);
    ForgetFonts();
    if (Main.picture) SDL_DestroyTexture(Main.picture);
    SDL_DestroyRenderer(Main.renderer);
    SDL_DestroyWindow(Main.window);
    Main = MainWindow{};
    GuiEvents.clear();
    MouseMessages.clear();
    KeyMessages.clear();
    ReleaseAllInput();
    SDL_Quit();
}

std::string sdl::ApplicationName() {
    std::string path;
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) path.assign(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? "tevra" : name;
}

Event WaitEvent() {
    if (!Main.window) return {EventKind::Close};
    EnsureShown();
    int frames = 1;  // the window may still show the running emulation's last frame
    for (;;) {
        if (Main.closePending) {
            Main.closePending = false;
            return {EventKind::Close};
        }
        if (Main.paintPending) {
            Main.paintPending = false;
            return {EventKind::Paint};
        }
        while (!MouseMessages.empty()) {
            const MouseMessage m = MouseMessages.front();
            MouseMessages.pop_front();
            if (m.button == 0 && m.down) return {EventKind::LeftButtonDown};
        }
        while (!KeyMessages.empty()) {
            const KeyMessage k = KeyMessages.front();
            KeyMessages.pop_front();
            if (k.down && k.virtualKey == vk::F1) return {EventKind::Help};
            // F11 switches full screen, Esc leaves it; Esc in an open menu
            // only closes the menu.
            if (k.down && (k.virtualKey == vk::F11 || (k.virtualKey == vk::Escape && !Main.menuOpen)))
                return {EventKind::Key, k.virtualKey};
        }
        if (FileDropPending()) return {EventKind::FileDropped};
        if (frames > 0 || !GuiEvents.empty()) {
            BeginFrame(true);
            DrawMainContents(true);
            Main.menuOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
            EndFrame();
            if (frames > 0) --frames;
            // What input changes shows a frame or two later; the window
            // grows while a menu needs the room, and shrinks back after.
            if (FrameTookInput() || Main.menuChanged || ApplyRoom()) frames = std::max(frames, 2);
            if (!Main.menuOpen) ReleaseRoom();
            if (Main.chosenCommand != 0) {
                // The command runs after this frame, with its menu closed on
                // the screen: it may open dialogs of its own.
                const int id = std::exchange(Main.chosenCommand, 0);
                BeginFrame(true);
                DrawMainContents(false);
                Main.menuOpen = false;
                EndFrame();
                ReleaseRoom();
                return {EventKind::Command, id};
            }
            PumpEvents(PumpMode::Waiting);
            continue;
        }
        if (WaitForEvents(PumpMode::Waiting, 1000)) frames = 2;
    }
}

Metrics SystemMetrics() { return {0, 0, 0, Main.menuHeight}; }

void SetWindowTitle(const std::string& title) {
    Main.title = title;
    if (Main.window) SDL_SetWindowTitle(Main.window, title.c_str());
}

}  // namespace tevra::host
