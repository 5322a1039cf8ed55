// Message boxes: a modal with the text and OK or OK and Annulla, or SDL's
// own message box where no main window is there to hold one.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "host/Dialogs.h"
#include "host/sdl/SdlHost.h"

namespace tevra::host {

using namespace sdl;

namespace {

// Without a main window SDL's own message box stands in.
Answer NativeMessageBox(const std::string& text, const std::string& title, Buttons buttons) {
    // Two button slots: OK always takes id 0 and is the Return default, and Annulla, when present,
    // takes id 1.
    SDL_MessageBoxButtonData choices[2] = {};
    choices[0].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    choices[0].buttonid = 0;
    choices[0].text = "OK";
    int count = 1;
    if (buttons == Buttons::OkCancel) {
        choices[1].flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        choices[1].buttonid = 1;
        choices[1].text = "Annulla";
        count = 2;
    } else {
        // With OK alone, Esc picks OK as well.
        choices[0].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    // The box is tied to the main window only once that window is shown.
    box.window = Main.shown ? Main.window : nullptr;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = count;
    box.buttons = choices;
    int chosen = -1;
    // If SDL cannot show the box, the text goes to stderr and the answer is Ok.
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return Answer::Ok;
    }
    // A chosen value still at -1 means no button was picked. With OK and Annulla that counts as
    // Cancel; with OK alone it counts as Ok.
    return chosen == 1 || (chosen < 0 && buttons == Buttons::OkCancel) ? Answer::Cancel : Answer::Ok;
}

}  // namespace

Answer MessageBox(const std::string& text, const std::optional<std::string>& caption, Buttons buttons) {
    const std::string title = caption ? *caption : ApplicationName();
    // A message while the program starts, before the window is placed, shows
    // the window where it is: the box needs it, and the keyboard comes with it.
    if (!Main.window || InFrame()) return NativeMessageBox(text, title, buttons);

    // The answer for closing without a button: the close box, a close request or Esc. It is Cancel
    // when Annulla is offered, otherwise Ok.
    const Answer dismissed = buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok;
    Answer answer = Answer::Ok;
    bool done = false;
    ModalLevel level;
    level.title = title;
    level.closeBox = true;
    // Runs once per frame; `top` is false while a nested modal lies above, so its clicks and keys
    // are ignored.
    level.draw = [&](bool top) {
        // The wrap width is the window width less 60, kept between 200 and 480 (all scaled); a
        // 400-wide window at scale 1 gives 340.
        const float most = std::clamp(WindowWidth() - Scaled(60), Scaled(200), Scaled(480));
        const ImVec2 textSize = ImGui::CalcTextSize(text.c_str(), nullptr, false, most);
        const float buttonWidth = Scaled(75), gap = ImGui::GetStyle().ItemSpacing.x;
        const float buttonsWidth = buttons == Buttons::OkCancel ? 2 * buttonWidth + gap : buttonWidth;
        const float width = std::max(textSize.x, buttonsWidth);
        const float left = ImGui::GetCursorPosX();
        ImGui::Dummy(ImVec2(width, Scaled(4)));
        ImGui::PushTextWrapPos(left + most);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        ImGui::Dummy(ImVec2(width, Scaled(8)));
        // Centres the button row under the text when the text is wider.
        ImGui::SetCursorPosX(left + (width - buttonsWidth) / 2);
        if (ImGui::Button("OK", ImVec2(buttonWidth, 0)) && top) {
            answer = Answer::Ok;
            done = true;
        }
        if (buttons == Buttons::OkCancel) {
            ImGui::SameLine();
            if (ImGui::Button("Annulla", ImVec2(buttonWidth, 0)) && top) {
                answer = Answer::Cancel;
                done = true;
            }
        }
        // Keys count only for the top modal, and only if no button already decided.
        if (!top || done) return;
        if (KeyPressedThisFrame(SDL_SCANCODE_RETURN) || KeyPressedThisFrame(SDL_SCANCODE_KP_ENTER)) {
            answer = Answer::Ok;
            done = true;
        } else if (KeyPressedThisFrame(SDL_SCANCODE_ESCAPE)) {
            answer = dismissed;
            done = true;
        }
    };
    // Checked after every frame; the loop ends once `done` is set, by a button, a key, the close
    // box or a close request.
    RunModal(level, [&] {
        if (!done && (level.closeClicked || CloseRequested())) {
            answer = dismissed;
            done = true;
        }
        return done;
    });
    return answer;
}

}  // namespace tevra::host
