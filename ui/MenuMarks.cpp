/*
 * Writes the main menu's check marks through host::SetMenuCheck, from the global Options and
 * LiveInputActive. Each Mark function rewrites every item of its group, so calling it again is
 * harmless and leaves no stale mark. MarkAllFromOptions runs all of them. FlipToggle alone reads a
 * mark back. ListenForOptionChanges makes ShowChangedOptions the listener, so a sound-output or
 * window-size change made below the application updates its group.
 */
#include "ui/MenuMarks.h"

#include <initializer_list>

#include "tape/LiveInput.h"
#include "host/Window.h"
#include "ui/MenuIds.h"

namespace tevra {

namespace {

// One item of a radio group checked, the others cleared.
void MarkOneOf(std::initializer_list<int> ids, int checked) {
    // Every id is written, so exactly one item ends checked when checked is in the list, and none
    // when it is not.
    for (const int id : ids) host::SetMenuCheck(id, id == checked);
}

}  // namespace

void MarkToggles() {
    const OptionState& o = Options;
    // highVideoSync and tapeSound count as on only at exactly 1; the other four count as on at any
    // non-zero value.
    host::SetMenuCheck(menu::HighVideoSync, o.highVideoSync == 1);
    host::SetMenuCheck(menu::TapeSound, o.tapeSound == 1);
    host::SetMenuCheck(menu::LowRamContention, o.lowRamContention != 0);
    host::SetMenuCheck(menu::Ldir, o.ldirExact != 0);
    host::SetMenuCheck(menu::Issue2, o.issue2 != 0);
    host::SetMenuCheck(menu::TvEmulation, o.tvEmulation != 0);
}

bool FlipToggle(int id, int& option) {
    // The shown mark is what gets inverted, not the option: an option holding 2 with a checked
    // mark becomes 0.
    const bool on = !host::MenuChecked(id);
    option = on ? 1 : 0;
    host::SetMenuCheck(id, on);
    return on;
}

void MarkWindowSize() {
    // Full screen wins over the width: fullScreen 1 with a width of 320 checks only Schermo
    // intero.
    const int checked = Options.fullScreen == 1       ? menu::FullScreen
                        : Options.windowWidth == 320 ? menu::Size1x1
                                                     : menu::Size2x1;
    MarkOneOf({menu::Size1x1, menu::Size2x1, menu::FullScreen}, checked);
}

void MarkRefreshRate() {
    // RefreshIds is indexed by rate - 1, so rate 3 checks Refresh16; a rate outside 1-5 leaves all
    // five cleared.
    for (int rate = 1; rate <= 5; ++rate) host::SetMenuCheck(menu::RefreshIds[rate - 1], Options.refreshRate == rate);
}

void MarkJoystick() {
    for (int stick = Joystick::None; stick <= Joystick::Sinclair; ++stick)
        host::SetMenuCheck(menu::JoystickIds[stick], Options.joystick == stick);
}

void MarkSoundOutput() {
    // The sound card decides first; the beeper flag matters only when the audio mode is another
    // one.
    const int checked = Options.audioMode == AudioMode::SoundCard ? menu::SoundStandard
                        : Options.beeperEnabled == 1              ? menu::SoundSpeaker
                                                                  : menu::SoundNone;
    MarkOneOf({menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}, checked);
}

void MarkRecorder() {
    host::SetMenuCheck(menu::RecorderPlay, LiveInputActive);
    host::SetMenuCheck(menu::RecorderStop, !LiveInputActive);
}

void MarkAllFromOptions() {
    MarkToggles();
    MarkWindowSize();
    MarkRefreshRate();
    MarkJoystick();
    MarkSoundOutput();
    MarkRecorder();
}

void ShowChangedOptions(OptionGroup group) {
    switch (group) {
    case OptionGroup::SoundOutput: MarkSoundOutput(); break;
    case OptionGroup::WindowSize: MarkWindowSize(); break;
    }
}

void ListenForOptionChanges() { OptionsChangedListener = ShowChangedOptions; }

}  // namespace tevra
