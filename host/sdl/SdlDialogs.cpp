// Modal windows over the main window: the machinery they share, message
// boxes, and the dialogs built from a DialogResource.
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

float TitleBarHeight() { return ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.y * 2; }

void DrawLevels(size_t i) {
    if (i >= Levels.size()) return;
    ModalLevel& level = *Levels[i];
    const bool top = i + 1 == Levels.size();
    if (!level.opened) {
        ImGui::OpenPopup(level.name.c_str());
        level.opened = true;
    }
    if (level.width > 0) {
        if (!level.placed) {
            level.position = CentredPosition(level.width, level.height);
            level.placed = true;
        }
        ImGui::SetNextWindowPos(level.position, ImGuiCond_Appearing);
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(level.width), static_cast<float>(level.height)),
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
    if (!Main.fullScreen) SDL_SetWindowSize(Main.window, Main.logical.width, Main.logical.height);
}

}  // namespace

void NeedRoom(int right, int bottom) {
    RoomRight = std::max(RoomRight, right);
    RoomBottom = std::max(RoomBottom, bottom);
}

ImVec2 CentredPosition(int width, int height) {
    // The centre of the client area as the application sized it.
    float cx, cy;
    if (Main.fullScreen) {
        cx = WindowWidth() / 2.0f;
        cy = (WindowHeight() + Main.menuHeight) / 2.0f;
    } else {
        const Rect outer = WindowRect();
        cx = outer.width / 2.0f;
        cy = (outer.height + Main.menuHeight) / 2.0f;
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

using namespace sdl;

// ---- message boxes ----

namespace {

// Without a main window SDL's own message box stands in.
Answer NativeMessageBox(const std::string& text, const std::string& title, Buttons buttons) {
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
        choices[0].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = Main.shown ? Main.window : nullptr;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = count;
    box.buttons = choices;
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return Answer::Ok;
    }
    return chosen == 1 || (chosen < 0 && buttons == Buttons::OkCancel) ? Answer::Cancel : Answer::Ok;
}

}  // namespace

Answer MessageBox(const std::string& text, const std::optional<std::string>& caption, Buttons buttons) {
    const std::string title = caption ? *caption : ApplicationName();
    // A message while the program starts, before the window is placed, shows
    // the window where it is: the box needs it, and the keyboard comes with it.
    if (!Main.window || InFrame()) return NativeMessageBox(text, title, buttons);

    const Answer dismissed = buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok;
    Answer answer = Answer::Ok;
    bool done = false;
    ModalLevel level;
    level.title = title;
    level.closeBox = true;
    level.draw = [&](bool top) {
        const float most = std::clamp(WindowWidth() - 60.0f, 200.0f, 480.0f);
        const ImVec2 textSize = ImGui::CalcTextSize(text.c_str(), nullptr, false, most);
        const float buttonWidth = 75, gap = ImGui::GetStyle().ItemSpacing.x;
        const float buttonsWidth = buttons == Buttons::OkCancel ? 2 * buttonWidth + gap : buttonWidth;
        const float width = std::max(textSize.x, buttonsWidth);
        const float left = ImGui::GetCursorPosX();
        ImGui::Dummy(ImVec2(width, 4));
        ImGui::PushTextWrapPos(left + most);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        ImGui::Dummy(ImVec2(width, 8));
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
        if (!top || done) return;
        if (KeyPressedThisFrame(SDL_SCANCODE_RETURN) || KeyPressedThisFrame(SDL_SCANCODE_KP_ENTER)) {
            answer = Answer::Ok;
            done = true;
        } else if (KeyPressedThisFrame(SDL_SCANCODE_ESCAPE)) {
            answer = dismissed;
            done = true;
        }
    };
    RunModal(level, [&] {
        if (!done && (level.closeClicked || CloseRequested())) {
            answer = dismissed;
            done = true;
        }
        return done;
    });
    return answer;
}

// ---- dialogs ----

namespace {

int CharacterCount(const char* text, int bytes) {
    int count = 0;
    for (int i = 0; i < bytes; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

// Keeps an edit field to its limit in characters: what was just typed past
// the limit is taken out again.
int LimitEdit(ImGuiInputTextCallbackData* data) {
    const int limit = *static_cast<const int*>(data->UserData);
    int count = CharacterCount(data->Buf, data->BufTextLen);
    while (count > limit && data->BufTextLen > 0) {
        int end = data->CursorPos > 0 ? data->CursorPos : data->BufTextLen;
        int start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(data->Buf[start]) & 0xC0) == 0x80) --start;
        data->DeleteChars(start, end - start);
        --count;
    }
    return 0;
}

// The integer an edit field shows, as an up-down control reads its buddy.
std::optional<int> IntegerIn(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text) return std::nullopt;
    return static_cast<int>(std::clamp<long>(value, -1000000000L, 1000000000L));
}

class DialogWindow {
public:
    DialogWindow(const DialogResource& resource, DialogData& data) : resource_(resource), data_(data) {
        for (const Control& c : resource.controls) {
            if (c.kind == ControlKind::Edit) {
                limits_[c.id] = c.limit > 0 ? c.limit : 32767;
                if (firstEdit_ == 0) firstEdit_ = c.id;
            }
            if (c.kind == ControlKind::Text) FontFor(c.font, c.fontHeight);  // loaded before the first frame
        }
        refocus_ = firstEdit_;
        FromData();
    }

    ~DialogWindow() {
        for (auto& [picture, texture] : textures_) SDL_DestroyTexture(texture);
    }

    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // What the controls show, from the data.
    void FromData() {
        for (const Control& c : resource_.controls) {
            switch (c.kind) {
            case ControlKind::Edit: {
                const std::string& text = data_.text[c.id];
                std::vector<char>& buffer = edits_[c.id];
                buffer.assign(std::max<size_t>(text.size(), static_cast<size_t>(limits_[c.id]) * 4) + 1, '\0');
                std::copy(text.begin(), text.end(), buffer.begin());
                break;
            }
            case ControlKind::CheckBox: checks_[c.id] = data_.checked[c.id]; break;
            case ControlKind::ListBox: {
                const auto it = data_.selected.find(c.id);
                selected_[c.id] = it == data_.selected.end() ? -1 : it->second;
                break;
            }
            default: break;
            }
        }
    }

    // What the user entered, into the data.
    void ToData() {
        for (const Control& c : resource_.controls) {
            switch (c.kind) {
            case ControlKind::Edit: data_.text[c.id] = edits_[c.id].data(); break;
            case ControlKind::CheckBox: data_.checked[c.id] = checks_[c.id]; break;
            case ControlKind::ListBox: data_.selected[c.id] = selected_[c.id]; break;
            default: break;
            }
        }
    }

    std::optional<std::pair<DialogEvent, int>> TakeEvent() { return std::exchange(event_, std::nullopt); }

    // After a handler: a field ImGui is editing would keep its own copy of
    // the text, so editing stops and starts again on the new text.
    void Refresh() {
        if (activeEdit_ != 0) {
            ImGui::ClearActiveID();
            refocus_ = activeEdit_;
            activeEdit_ = 0;
        }
    }

    void Draw(bool top) {
        const ImVec2 windowPos = ImGui::GetWindowPos();
        const ImVec2 origin = ImVec2(windowPos.x, windowPos.y + TitleBarHeight());
        const ImVec2 windowSize = ImGui::GetWindowSize();
        const ImVec2 client(windowSize.x, windowSize.y - TitleBarHeight());
        const float frameHeight = ImGui::GetFrameHeight();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        int activeEdit = 0;
        int index = 0;
        for (const Control& c : resource_.controls) {
            ImGui::PushID(index++);
            const ImVec2 at(origin.x + c.x, origin.y + c.y);
            const ImVec2 size(static_cast<float>(c.width), static_cast<float>(c.height));
            const std::string text = WithoutMnemonics(c.text);
            switch (c.kind) {
            case ControlKind::Label: {
                ImGui::PushClipRect(at, ImVec2(at.x + size.x, at.y + size.y), true);
                ImGui::SetCursorScreenPos(at);
                ImGui::PushTextWrapPos(at.x - windowPos.x + size.x);
                ImGui::TextUnformatted(text.c_str());
                ImGui::PopTextWrapPos();
                ImGui::PopClipRect();
                break;
            }
            case ControlKind::GroupBox: {
                const float half = ImGui::GetFontSize() / 2;
                const ImU32 line = ImGui::GetColorU32(ImGuiCol_Border);
                draw->AddRect(ImVec2(at.x, at.y + half), ImVec2(at.x + size.x, at.y + size.y), line);
                if (!text.empty()) {
                    const ImVec2 textSize = ImGui::CalcTextSize(text.c_str());
                    const ImVec2 textAt(at.x + 8, at.y);
                    draw->AddRectFilled(ImVec2(textAt.x - 2, textAt.y),
                                        ImVec2(textAt.x + textSize.x + 2, textAt.y + textSize.y),
                                        ImGui::GetColorU32(ImGuiCol_WindowBg));
                    draw->AddText(textAt, ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
                }
                break;
            }
            case ControlKind::Edit: {
                ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + std::max(0.0f, (size.y - frameHeight) / 2)));
                ImGui::SetNextItemWidth(size.x);
                if (top && refocus_ == c.id) {
                    ImGui::SetKeyboardFocusHere();
                    refocus_ = 0;
                }
                std::vector<char>& buffer = edits_[c.id];
                ImGui::InputText("##edit", buffer.data(), buffer.size(), ImGuiInputTextFlags_CallbackEdit, LimitEdit,
                                 &limits_[c.id]);
                if (ImGui::IsItemActive()) activeEdit = c.id;
                break;
            }
            case ControlKind::Spin: {
                ImGui::PushButtonRepeat(true);
                const float half = std::floor(size.y / 2);
                ImGui::SetCursorScreenPos(at);
                if (ImGui::ArrowButtonEx("##up", ImGuiDir_Up, ImVec2(size.x, half)) && top) Step(c, true);
                ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + half));
                if (ImGui::ArrowButtonEx("##down", ImGuiDir_Down, ImVec2(size.x, size.y - half)) && top) Step(c, false);
                ImGui::PopButtonRepeat();
                // The arrow keys step it too while its field is being edited.
                if (top && activeEdit_ == c.buddy) {
                    if (KeyPressedThisFrame(SDL_SCANCODE_UP, true)) Step(c, true);
                    else if (KeyPressedThisFrame(SDL_SCANCODE_DOWN, true)) Step(c, false);
                }
                break;
            }
            case ControlKind::CheckBox: {
                ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + std::max(0.0f, (size.y - frameHeight) / 2)));
                bool on = checks_[c.id];
                if (ImGui::Checkbox(text.c_str(), &on) && top) checks_[c.id] = on;
                break;
            }
            case ControlKind::ListBox: {
                ImGui::SetCursorScreenPos(at);
                const std::vector<std::string>& items = data_.items[c.id];
                int& selected = selected_[c.id];
                if (ImGui::BeginListBox("##list", size)) {
                    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
                        ImGui::PushID(i);
                        if (ImGui::Selectable(items[i].c_str(), selected == i, ImGuiSelectableFlags_AllowDoubleClick) &&
                            top) {
                            selected = i;
                            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !event_)
                                event_ = {DialogEvent::DoubleClick, c.id};
                        }
                        ImGui::PopID();
                    }
                    ImGui::EndListBox();
                }
                break;
            }
            case ControlKind::Button:
            case ControlKind::DefaultButton: {
                ImGui::SetCursorScreenPos(at);
                const bool isDefault = c.kind == ControlKind::DefaultButton;
                if (isDefault) {
                    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
                    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(0, 0, 0, 255));
                }
                if (ImGui::Button(text.c_str(), size) && top && !event_) event_ = {DialogEvent::Button, c.id};
                if (isDefault) {
                    ImGui::PopStyleColor();
                    ImGui::PopStyleVar();
                }
                break;
            }
            case ControlKind::Picture: {
                const auto it = data_.pictures.find(c.id);
                SDL_Texture* texture = it == data_.pictures.end() ? nullptr : TextureOf(it->second);
                if (texture) {
                    const ImVec2 from = c.fillsClient ? origin : at;
                    const ImVec2 to = c.fillsClient ? ImVec2(origin.x + client.x, origin.y + client.y)
                                                    : ImVec2(at.x + size.x, at.y + size.y);
                    draw->AddImage(texture, from, to);
                }
                break;
            }
            case ControlKind::Text: {
                const int height = c.fontHeight > 0 ? c.fontHeight : 13;
                draw->AddText(FontFor(c.font, height), static_cast<float>(height), at, IM_COL32(0, 0, 0, 255),
                              c.text.c_str());
                break;
            }
            }
            ImGui::PopID();
        }
        activeEdit_ = activeEdit;
        if (!top || event_) return;
        if (KeyPressedThisFrame(SDL_SCANCODE_RETURN) || KeyPressedThisFrame(SDL_SCANCODE_KP_ENTER)) {
            // Enter presses the default button; a dialog without one gets
            // the OK command, id 1, as the platform's dialogs do.
            int id = 1;
            for (const Control& c : resource_.controls)
                if (c.kind == ControlKind::DefaultButton) id = c.id;
            event_ = {DialogEvent::Button, id};
        } else if (KeyPressedThisFrame(SDL_SCANCODE_ESCAPE)) {
            event_ = {DialogEvent::Escape, 0};
        }
    }

private:
    // One step of an up-down control: the up arrow moves towards `high`.
    void Step(const Control& spin, bool up) {
        std::vector<char>& buffer = edits_[spin.buddy];
        if (buffer.empty()) return;
        const int lowest = std::min(spin.low, spin.high), highest = std::max(spin.low, spin.high);
        int value = IntegerIn(buffer.data()).value_or(spinValues_.count(spin.id) ? spinValues_[spin.id] : spin.low);
        value += (up == (spin.high >= spin.low)) ? 1 : -1;
        value = std::clamp(value, lowest, highest);
        spinValues_[spin.id] = value;
        const std::string text = std::to_string(value);
        if (text.size() + 1 > buffer.size()) buffer.resize(text.size() + 1);
        std::fill(buffer.begin(), buffer.end(), '\0');
        std::copy(text.begin(), text.end(), buffer.begin());
        if (activeEdit_ == spin.buddy) {
            ImGui::ClearActiveID();
            refocus_ = spin.buddy;
        }
    }

    SDL_Texture* TextureOf(const RgbPicture* picture) {
        if (!picture || picture->width <= 0 || picture->height <= 0 ||
            picture->pixels.size() < static_cast<size_t>(picture->width) * picture->height * 3)
            return nullptr;
        const auto it = textures_.find(picture);
        if (it != textures_.end()) return it->second;
        SDL_Texture* texture = SDL_CreateTexture(Main.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC,
                                                 picture->width, picture->height);
        if (texture) {
            SDL_UpdateTexture(texture, nullptr, picture->pixels.data(), picture->width * 3);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        }
        textures_[picture] = texture;
        return texture;
    }

    const DialogResource& resource_;
    DialogData& data_;
    std::map<int, std::vector<char>> edits_;
    std::map<int, int> limits_;
    std::map<int, bool> checks_;
    std::map<int, int> selected_;
    std::map<int, int> spinValues_;
    std::map<const RgbPicture*, SDL_Texture*> textures_;
    std::optional<std::pair<DialogEvent, int>> event_;
    int firstEdit_ = 0;
    int activeEdit_ = 0;
    int refocus_ = 0;
};

}  // namespace

void RunDialog(const DialogResource& dialog, DialogData& data, const DialogHandler& handler) {
    if (!Main.window) return;
    DialogWindow window(dialog, data);
    ModalLevel level;
    level.title = dialog.caption;
    level.width = dialog.width;
    level.height = dialog.height + static_cast<int>(DialogFont()->FontSize + ImGui::GetStyle().FramePadding.y * 2);
    level.padded = false;
    level.resizable = dialog.resizable;
    level.closeBox = true;
    level.draw = [&](bool top) { window.Draw(top); };
    // A close of the program asked for while the dialog is open cancels it
    // as Esc does: what was half typed is never applied.
    bool cancelledForClose = false;
    RunModal(level, [&] {
        std::optional<std::pair<DialogEvent, int>> event = window.TakeEvent();
        if (level.closeClicked) {
            level.closeClicked = false;
            event = {DialogEvent::CloseBox, 0};
        }
        if (CloseRequested() && !cancelledForClose) {
            cancelledForClose = true;
            event = {DialogEvent::Escape, 0};
        }
        if (!event) return false;
        window.ToData();
        if (handler(data, event->first, event->second)) return true;
        window.FromData();
        window.Refresh();
        return false;
    });
}

}  // namespace tevra::host
