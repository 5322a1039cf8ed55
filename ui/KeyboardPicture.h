// The picture of the Spectrum's keyboard that the keyboard dialog shows:
// the body, the 40 keys and every legend printed on and around them, drawn
// by this program at run time with a TrueType font.
//
// The legends are data (KeyLegends); the drawing is code. The picture is
// 420 x 248 pixels, four rows of ten keys as on the 48K machine.
#pragma once

#include <array>
#include <string>

#include "host/Resources.h"
#include "ui/PictureText.h"

namespace tevra {

inline constexpr int KeyboardPictureWidth = 420;
inline constexpr int KeyboardPictureHeight = 248;
inline constexpr int KeyboardKeyCount = 40;

// What is printed on and around one key. Texts are UTF-8; "" means none.
struct KeyLegend {
    const char* main;     // the key's own character or name: "Q", "1", "ENTER", "CAPS SHIFT"
    const char* keyword;  // white on the key: the keyword the key gives in K mode; on a
                          // digit the CAPS SHIFT function (EDIT, arrows...); BREAK on SPACE
    const char* symbol;   // red on the key: what SYMBOL SHIFT gives
    const char* above;    // green above the key: the extended-mode keyword
    const char* below;    // red below the key: the extended-mode keyword with SYMBOL SHIFT
    int colour;           // Spectrum colour 1-7 of the bar above the key, 0 for none
    bool mainInRed;       // the name itself is printed red (SYMBOL SHIFT)
};

// The 40 keys row by row, each row from left to right: 1-0, Q-P,
// A-ENTER, CAPS SHIFT-SPACE.
const std::array<KeyLegend, KeyboardKeyCount>& KeyLegends();

// Where the picture puts things, in the order of KeyLegends.
struct KeyboardLayout {
    std::array<PictureRect, KeyboardKeyCount> caps;   // whole key, rim included
    std::array<PictureRect, KeyboardKeyCount> faces;  // flat top where the legends go
    std::array<PictureRect, 7> colourBars;            // above keys 1-7: blue ... white
};

const KeyboardLayout& KeyboardPictureLayout();

// The picture, drawn on first use with the Liberation Sans fonts of the
// system and kept for the program's lifetime.
const host::RgbPicture& KeyboardPicture();

// Draws a fresh picture with the given font files (regular for the small
// legends, bold for the key letters). A font that cannot be read leaves the
// texts out: the keys, their colours and the colour bars are still drawn.
host::RgbPicture DrawKeyboardPicture(const std::string& regularFontPath,
                                     const std::string& boldFontPath);

}  // namespace tevra
