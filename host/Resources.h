// Menus and dialogs as data: the resources the application describes and
// the host draws. The application's handlers react to them by control id.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tevra::host {

// ---- menus ----
// An item with sub-items is a pop-up menu; an item with separator set is a
// separator line. Texts may hold a tab: what follows it is the key name
// shown in a column of its own.
struct MenuItem {
    int id = 0;
    std::string text;
    bool separator = false;
    bool checked = false;
    std::vector<MenuItem> items;
};

// ---- dialogs ----
enum class ControlKind {
    Label,          // static text
    GroupBox,       // a frame with a caption
    Edit,           // single-line text field; `limit` characters at most
    Spin,           // up-down arrows attached to the Edit `buddy`, from `low` to `high`
    CheckBox,
    ListBox,        // a list of texts; a double-click is an event
    Button,
    DefaultButton,  // the button Enter presses
    Picture,        // an RGB picture stretched over the control (or the whole client area)
    Text,           // text painted at the control's position in `font` at `height` pixels
};

struct Control {
    ControlKind kind = ControlKind::Label;
    int id = 0;        // 0 for controls no handler refers to
    std::string text;  // caption, label or painted text (UTF-8)
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the client area
    int limit = 0;     // Edit: most characters accepted
    int buddy = 0;     // Spin: the Edit it sets
    int low = 0, high = 0;  // Spin: value at the lower and the upper arrow end
    std::string font;  // Text: "Arial", "Courier" or "MS Sans Serif"
    int fontHeight = 0;
    bool fillsClient = false;  // Picture: stretched over the whole client area, following resizes
};

struct DialogResource {
    int id = 0;
    std::string caption;
    int width = 0, height = 0;  // client area
    bool resizable = false;
    std::vector<Control> controls;
};

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // red, green, blue per pixel, rows top to bottom
};

// What the dialog's controls show and what the user entered, by control id.
struct DialogData {
    std::map<int, std::string> text;                 // Edit fields
    std::map<int, bool> checked;                     // check boxes
    std::map<int, std::vector<std::string>> items;   // list boxes
    std::map<int, int> selected;                     // list boxes: index or -1
    std::map<int, const RgbPicture*> pictures;       // Picture controls
};

enum class DialogEvent {
    Button,       // a button was pressed (id)
    DoubleClick,  // a list box entry was double-clicked (id of the list)
    CloseBox,     // the window's close box
    Escape,       // the Esc key
};

// Reacts to an event; returns true to close the dialog.
using DialogHandler = std::function<bool(DialogData& data, DialogEvent event, int id)>;

}  // namespace tevra::host
