// Dialogs built from a DialogResource: each control drawn with ImGui at its
// place, what the controls show taken from and given back to the DialogData,
// and the handler run between frames on a button, a double click, Esc or
// the close box.
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "host/Dialogs.h"
#include "host/sdl/SdlHost.h"

namespace tevra::host {

using namespace sdl;

namespace {

// Height of a window's title bar: one line of the current font plus the frame padding above and
// below it. It is used to move the client area below the bar.
float TitleBarHeight() { return ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.y * 2; }

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). For example "aé" is three
// bytes and counts as 2.
int CharacterCount(const char* text, int bytes) {
    int count = 0;
    for (int i = 0; i < bytes; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

// Keeps an edit field to its limit in characters: what was just typed past
// the limit is taken out again.
int LimitEdit(ImGuiInputTextCallbackData* data) {
    // The user data is the field's entry in limits_, passed to InputText by DrawEdit.
    const int limit = *static_cast<const int*>(data->UserData);
    int count = CharacterCount(data->Buf, data->BufTextLen);
    // Takes out one whole character at a time, the one just before the cursor (or the last one
    // when the cursor is at 0). It steps back over continuation bytes so a multi-byte character
    // goes at once. With limit 3, "abcd" and the cursor at 4, byte 3 goes and "abc" stays.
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
    // strtol skips leading spaces, takes a sign and stops at the first non-digit, so "12ab" reads
    // as 12. Text without digits gives no value.
    const long value = std::strtol(text, &end, 10);
    if (end == text) return std::nullopt;
    // Clamping to ±1e9 keeps the cast to int exact and leaves room for Step's ±1.
    return static_cast<int>(std::clamp<long>(value, -1000000000L, 1000000000L));
}

// Holds the dialog's working copies of what the controls show, each keyed by control id. FromData
// fills them, each Draw shows and changes them, and ToData writes them back before the handler
// runs. An event made by a control waits in event_ until RunDialog takes it.
class DialogWindow {
public:
    DialogWindow(const DialogResource& resource, DialogData& data) : resource_(resource), data_(data) {
        for (const Control& c : resource.controls) {
            if (c.kind == ControlKind::Edit) {
                // A limit of 0 or less stands for 32767 characters.
                limits_[c.id] = c.limit > 0 ? c.limit : 32767;
                if (firstEdit_ == 0) firstEdit_ = c.id;
            }
            if (c.kind == ControlKind::Text) FontFor(c.font, (c.fontHeight > 0 ? c.fontHeight : 13) * Main.scale);  // loaded before the first frame
        }
        // The first edit field in resource order takes the keyboard in the first frame the dialog
        // is on top; 0 stands for no field.
        refocus_ = firstEdit_;
        FromData();
    }

    // The window owns every texture TextureOf made, so they go with it.
    ~DialogWindow() {
        for (auto& [picture, texture] : textures_) SDL_DestroyTexture(texture);
    }

    // A copy would destroy the same textures a second time.
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // What the controls show, from the data.
    void FromData() {
        for (const Control& c : resource_.controls) {
            switch (c.kind) {
            case ControlKind::Edit: {
                const std::string& text = data_.text[c.id];
                std::vector<char>& buffer = edits_[c.id];
                // Room for four bytes per allowed character (the longest UTF-8 character), or the
                // whole text if that is longer, plus the ending zero. A limit of 10 gives 41
                // bytes.
                buffer.assign(std::max<size_t>(text.size(), static_cast<size_t>(limits_[c.id]) * 4) + 1, '\0');
                std::copy(text.begin(), text.end(), buffer.begin());
                break;
            }
            case ControlKind::CheckBox: checks_[c.id] = data_.checked[c.id]; break;
            case ControlKind::ListBox: {
                const auto it = data_.selected.find(c.id);
                // -1 means no row is selected when the data has none for this list.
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
            // The buffer is zero-filled past the text, so data() reads just the text.
            case ControlKind::Edit: data_.text[c.id] = edits_[c.id].data(); break;
            case ControlKind::CheckBox: data_.checked[c.id] = checks_[c.id]; break;
            case ControlKind::ListBox: data_.selected[c.id] = selected_[c.id]; break;
            default: break;
            }
        }
    }

    // Hands the pending event over once and leaves none behind.
    std::optional<std::pair<DialogEvent, int>> TakeEvent() { return std::exchange(event_, std::nullopt); }

    // After a handler: a field ImGui is editing would keep its own copy of
    // the text, so editing stops and starts again on the new text.
    void Refresh() {
        if (activeEdit_ != 0) {
            // ImGui gives up its copy of the text; DrawEdit gives the field the keyboard again
            // next frame, now showing the new text.
            ImGui::ClearActiveID();
            refocus_ = activeEdit_;
            activeEdit_ = 0;
        }
    }

    // One frame of the dialog: every control at its place, then the keys.
    void Draw(bool top) {
        const ImVec2 windowPos = ImGui::GetWindowPos();
        const ImVec2 windowSize = ImGui::GetWindowSize();
        frame_.windowLeft = windowPos.x;
        // Control places are relative to the client area, which starts below the title bar.
        frame_.origin = ImVec2(windowPos.x, windowPos.y + TitleBarHeight());
        frame_.client = ImVec2(windowSize.x, windowSize.y - TitleBarHeight());
        frame_.top = top;
        // Cleared each frame; DrawEdit sets it for the field ImGui is editing.
        frame_.activeEdit = 0;
        int index = 0;
        for (const Control& c : resource_.controls) {
            // Several controls share labels such as "##edit", so the index keeps their ImGui ids
            // apart.
            ImGui::PushID(index++);
            DrawControl(c);
            ImGui::PopID();
        }
        // DrawSpin and Refresh read this in the next frame.
        activeEdit_ = frame_.activeEdit;
        // Keys are read only when no control made an event, so a click and Enter in one frame give
        // a single event.
        if (top && !event_) ReadKeys();
    }

private:
    // What the controls of one frame share.
    struct Frame {
        float windowLeft = 0;
        ImVec2 origin;  // the client area's top left corner, screen coordinates
        ImVec2 client;  // the client area's size
        bool top = false;
        int activeEdit = 0;  // the edit field ImGui is editing in this frame
    };

    void DrawControl(const Control& c) {
        const ImVec2 at(frame_.origin.x + Scaled(c.x), frame_.origin.y + Scaled(c.y));
        const ImVec2 size(Scaled(c.width), Scaled(c.height));
        switch (c.kind) {
        case ControlKind::Label: DrawLabel(c, at, size); break;
        case ControlKind::GroupBox: DrawGroupBox(c, at, size); break;
        case ControlKind::Edit: DrawEdit(c, at, size); break;
        case ControlKind::Spin: DrawSpin(c, at, size); break;
        case ControlKind::CheckBox: DrawCheckBox(c, at, size); break;
        case ControlKind::ListBox: DrawListBox(c, at, size); break;
        case ControlKind::Button:
        case ControlKind::DefaultButton: DrawButton(c, at, size); break;
        case ControlKind::Picture: DrawPicture(c, at, size); break;
        case ControlKind::Text: DrawPaintedText(c, at); break;
        }
    }

    void DrawLabel(const Control& c, ImVec2 at, ImVec2 size) {
        const std::string text = WithoutMnemonics(c.text);
        ImGui::PushClipRect(at, ImVec2(at.x + size.x, at.y + size.y), true);
        ImGui::SetCursorScreenPos(at);
        // The wrap position is in window coordinates, hence windowLeft is taken off. Text wraps at
        // the box's right edge, and the clip rect cuts off whatever runs below.
        ImGui::PushTextWrapPos(at.x - frame_.windowLeft + size.x);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopClipRect();
    }

    void DrawGroupBox(const Control& c, ImVec2 at, ImVec2 size) {
        const std::string text = WithoutMnemonics(c.text);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const float half = ImGui::GetFontSize() / 2;
        const ImU32 line = ImGui::GetColorU32(ImGuiCol_Border);
        // The frame starts half a font height down, so the caption sits across its top line.
        draw->AddRect(ImVec2(at.x, at.y + half), ImVec2(at.x + size.x, at.y + size.y), line);
        if (text.empty()) return;
        const ImVec2 textSize = ImGui::CalcTextSize(text.c_str());
        const ImVec2 textAt(at.x + Scaled(8), at.y);
        // The window background painted behind the caption, 2 units wider on each side, hides the
        // frame line under the text.
        draw->AddRectFilled(ImVec2(textAt.x - Scaled(2), textAt.y),
                            ImVec2(textAt.x + textSize.x + Scaled(2), textAt.y + textSize.y),
                            ImGui::GetColorU32(ImGuiCol_WindowBg));
        draw->AddText(textAt, ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
    }

    // An edit field or a check box sits centred in the height of its place.
    static void PlaceCentred(ImVec2 at, ImVec2 size) {
        // A place 30 high with a 20-high frame puts the control 5 down. A place lower than the
        // frame starts at its top.
        ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + std::max(0.0f, (size.y - ImGui::GetFrameHeight()) / 2)));
    }

    void DrawEdit(const Control& c, ImVec2 at, ImVec2 size) {
        PlaceCentred(at, size);
        ImGui::SetNextItemWidth(size.x);
        if (frame_.top && refocus_ == c.id) {
            ImGui::SetKeyboardFocusHere();
            refocus_ = 0;
        }
        std::vector<char>& buffer = edits_[c.id];
        // The limit's address stays valid because std::map never moves its elements.
        ImGui::InputText("##edit", buffer.data(), buffer.size(), ImGuiInputTextFlags_CallbackEdit, LimitEdit,
                         &limits_[c.id]);
        if (ImGui::IsItemActive()) frame_.activeEdit = c.id;
    }

    void DrawSpin(const Control& c, ImVec2 at, ImVec2 size) {
        // Only the dialog on top takes steps; dialogs below it are still drawn.
        const bool top = frame_.top;
        // Holding an arrow button steps again and again.
        ImGui::PushButtonRepeat(true);
        // The upper half gets the floor and the lower one the rest: a height of 21 gives 10 and
        // 11.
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
    }

    void DrawCheckBox(const Control& c, ImVec2 at, ImVec2 size) {
        const std::string text = WithoutMnemonics(c.text);
        PlaceCentred(at, size);
        // ImGui changes a local copy; it is kept only when the dialog is on top.
        bool on = checks_[c.id];
        if (ImGui::Checkbox(text.c_str(), &on) && frame_.top) checks_[c.id] = on;
    }

    void DrawListBox(const Control& c, ImVec2 at, ImVec2 size) {
        ImGui::SetCursorScreenPos(at);
        const std::vector<std::string>& items = data_.items[c.id];
        int& selected = selected_[c.id];
        if (!ImGui::BeginListBox("##list", size)) return;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(items[i].c_str(), selected == i, ImGuiSelectableFlags_AllowDoubleClick) &&
                frame_.top) {
                selected = i;
                // A double click makes an event only if none is waiting.
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !event_)
                    event_ = {DialogEvent::DoubleClick, c.id};
            }
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }

    void DrawButton(const Control& c, ImVec2 at, ImVec2 size) {
        const std::string text = WithoutMnemonics(c.text);
        ImGui::SetCursorScreenPos(at);
        const bool isDefault = c.kind == ControlKind::DefaultButton;
        if (isDefault) {
            // The default button is marked by a black border 2 units wide.
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, Scaled(2));
            ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(0, 0, 0, 255));
        }
        if (ImGui::Button(text.c_str(), size) && frame_.top && !event_) event_ = {DialogEvent::Button, c.id};
        if (isDefault) {
            ImGui::PopStyleColor();
            ImGui::PopStyleVar();
        }
    }

    void DrawPicture(const Control& c, ImVec2 at, ImVec2 size) {
        const auto it = data_.pictures.find(c.id);
        SDL_Texture* texture = it == data_.pictures.end() ? nullptr : TextureOf(it->second);
        if (!texture) return;
        const ImVec2 origin = frame_.origin, client = frame_.client;
        // A picture that fills the client area is stretched over all of it, not just its place.
        const ImVec2 from = c.fillsClient ? origin : at;
        const ImVec2 to = c.fillsClient ? ImVec2(origin.x + client.x, origin.y + client.y)
                                        : ImVec2(at.x + size.x, at.y + size.y);
        ImGui::GetWindowDrawList()->AddImage(texture, from, to);
    }

    void DrawPaintedText(const Control& c, ImVec2 at) {
        // Same height as in the constructor, so the font is already loaded. The text is drawn in
        // black with no wrapping or clipping.
        const int height = (c.fontHeight > 0 ? c.fontHeight : 13) * Main.scale;
        ImGui::GetWindowDrawList()->AddText(FontFor(c.font, height), static_cast<float>(height), at,
                                            IM_COL32(0, 0, 0, 255), c.text.c_str());
    }

    // Enter and Esc, for the dialog on top when no control made an event.
    void ReadKeys() {
        if (KeyPressedThisFrame(SDL_SCANCODE_RETURN) || KeyPressedThisFrame(SDL_SCANCODE_KP_ENTER)) {
            // Enter presses the default button; a dialog without one gets
            // the OK command, id 1, as the platform's dialogs do.
            int id = 1;
            // With several default buttons, the last one in the resource wins.
            for (const Control& c : resource_.controls)
                if (c.kind == ControlKind::DefaultButton) id = c.id;
            event_ = {DialogEvent::Button, id};
        } else if (KeyPressedThisFrame(SDL_SCANCODE_ESCAPE)) {
            event_ = {DialogEvent::Escape, 0};
        }
    }

    // One step of an up-down control: the up arrow moves towards `high`.
    void Step(const Control& spin, bool up) {
        std::vector<char>& buffer = edits_[spin.buddy];
        if (buffer.empty()) return;
        // low and high may come in either order.
        const int lowest = std::min(spin.low, spin.high), highest = std::max(spin.low, spin.high);
        // Starts from the field's integer; if the field holds none, from the last stepped value,
        // else from low.
        int value = IntegerIn(buffer.data()).value_or(spinValues_.count(spin.id) ? spinValues_[spin.id] : spin.low);
        // The up arrow always moves towards high. With low 10 and high 0, up takes 5 to 4.
        value += (up == (spin.high >= spin.low)) ? 1 : -1;
        value = std::clamp(value, lowest, highest);
        spinValues_[spin.id] = value;
        const std::string text = std::to_string(value);
        // to_string of a clamped int needs at most 11 characters.
        if (text.size() + 1 > buffer.size()) buffer.resize(text.size() + 1);
        // The whole buffer is zeroed so no digits of a longer old value stay behind.
        std::fill(buffer.begin(), buffer.end(), '\0');
        std::copy(text.begin(), text.end(), buffer.begin());
        if (activeEdit_ == spin.buddy) {
            ImGui::ClearActiveID();
            refocus_ = spin.buddy;
        }
    }

    SDL_Texture* TextureOf(const RgbPicture* picture) {
        // A picture without width×height×3 bytes of RGB is not drawn.
        if (!picture || picture->width <= 0 || picture->height <= 0 ||
            picture->pixels.size() < static_cast<size_t>(picture->width) * picture->height * 3)
            return nullptr;
        // A texture is made once per picture object, and its pixels are uploaded only then.
        const auto it = textures_.find(picture);
        if (it != textures_.end()) return it->second;
        SDL_Texture* texture = SDL_CreateTexture(Main.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC,
                                                 picture->width, picture->height);
        if (texture) {
            SDL_UpdateTexture(texture, nullptr, picture->pixels.data(), picture->width * 3);
            // Nearest scaling keeps pixels sharp when the picture is stretched.
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        }
        // A failed creation is stored as null too, so it is not tried again.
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
    Frame frame_;
};

}  // namespace

void RunDialog(const DialogResource& dialog, DialogData& data, const DialogHandler& handler) {
    // Without a window the data is left as it is and the handler never runs.
    if (!Main.window) return;
    DialogWindow window(dialog, data);
    ModalLevel level;
    level.title = dialog.caption;
    level.width = dialog.width;
    // Adds the title bar's height, divided by Main.scale. A 26-pixel font with 4 pixels of padding
    // gives 34/2 = 17.
    level.height = dialog.height + static_cast<int>(DialogFont()->FontSize + ImGui::GetStyle().FramePadding.y * 2) /
                                       Main.scale;
    level.padded = false;
    level.resizable = dialog.resizable;
    level.closeBox = true;
    // The lambda keeps a reference to window, which lives until RunModal returns.
    level.draw = [&](bool top) { window.Draw(top); };
    // A close of the program asked for while the dialog is open cancels it
    // as Esc does: what was half typed is never applied.
    bool cancelledForClose = false;
    // Runs between frames; returning true closes the dialog.
    RunModal(level, [&] {
        std::optional<std::pair<DialogEvent, int>> event = window.TakeEvent();
        // The flag is cleared so one click on the close box gives one event.
        if (level.closeClicked) {
            level.closeClicked = false;
            event = {DialogEvent::CloseBox, 0};
        }
        // Sent only once, so a handler that keeps the dialog open is not sent Escape again every
        // frame.
        if (CloseRequested() && !cancelledForClose) {
            cancelledForClose = true;
            event = {DialogEvent::Escape, 0};
        }
        if (!event) return false;
        // The handler sees what the user entered. When it keeps the dialog open, the controls
        // reload whatever it changed and editing restarts on the new text.
        window.ToData();
        if (handler(data, event->first, event->second)) return true;
        window.FromData();
        window.Refresh();
        return false;
    });
}

}  // namespace tevra::host
