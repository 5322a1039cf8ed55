// Fonts for ImGui: the Liberation fonts of the system standing in for the
// families the application names, loaded at the sizes asked for.
#include <imgui_impl_sdlrenderer.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "host/sdl/SdlHost.h"

namespace tevra::host::sdl {

namespace {

const char* const FontFolder = "/usr/share/fonts/truetype/liberation/";

std::map<std::pair<std::string, int>, ImFont*> Fonts;
std::vector<std::pair<std::string, int>> FontsWanted;  // asked for inside a frame
ImFont* DefaultFont = nullptr;

std::string FontFileOf(const std::string& family) {
    return family == "Courier" || family == "Courier New" ? "LiberationMono-Regular.ttf" : "LiberationSans-Regular.ttf";
}

bool FileExists(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

// Adds a font to the atlas; the renderer's font texture is made again at the
// next frame.
ImFont* LoadFont(const std::string& file, int height) {
    ImGuiIO& io = ImGui::GetIO();
    ImFont* font = nullptr;
    const std::string path = std::string(FontFolder) + file;
    // ImGui asserts on a missing file: look first, and fall back to its own
    // built-in font at the asked size.
    if (FileExists(path)) font = io.Fonts->AddFontFromFileTTF(path.c_str(), static_cast<float>(height));
    if (!font) {
        ImFontConfig config;
        config.SizePixels = static_cast<float>(height);
        font = io.Fonts->AddFontDefault(&config);
    }
    Fonts[{file, height}] = font;
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    return font;
}

}  // namespace

void LoadWantedFonts() {
    if (FontsWanted.empty()) return;
    for (const auto& [file, height] : FontsWanted)
        if (!Fonts.count({file, height})) LoadFont(file, height);
    FontsWanted.clear();
}

void LoadStartFonts() {
    // Dialogs and menus ("MS Sans Serif"), "PAUSA" (Courier 14) and the
    // About banner (Arial 20); other sizes come when asked for.
    // Heights in window pixels: at the desktop's scale.
    const int k = Main.scale;
    DefaultFont = LoadFont(FontFileOf("MS Sans Serif"), 13 * k);
    LoadFont(FontFileOf("Courier"), 14 * k);
    LoadFont(FontFileOf("Arial"), 20 * k);
    ImGuiIO& io = ImGui::GetIO();
    io.FontDefault = DefaultFont;
    io.Fonts->Build();  // gives the fonts their sizes
}

void ForgetFonts() {
    Fonts.clear();
    FontsWanted.clear();
    DefaultFont = nullptr;
}

ImFont* DialogFont() { return DefaultFont; }

ImFont* FontFor(const std::string& family, int height) {
    const std::string file = FontFileOf(family);
    if (height <= 0) height = 13;
    const auto it = Fonts.find({file, height});
    if (it != Fonts.end()) return it->second;
    if (!InFrame() && Main.gui) return LoadFont(file, height);
    // Inside a frame the atlas is locked: the nearest size stands in until
    // the font is loaded after the frame.
    FontsWanted.emplace_back(file, height);
    ImFont* best = DefaultFont;
    int bestDistance = INT_MAX;
    for (const auto& [key, font] : Fonts) {
        const int distance = (key.first == file ? 0 : 1000) + std::abs(key.second - height);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = font;
        }
    }
    return best;
}

}  // namespace tevra::host::sdl
