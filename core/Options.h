// The user's options. The configuration file stores them one byte each
// (two bytes, little-endian, for the window size and lineTicks); the values
// below are those before any file is read.
#pragma once

#include <cstdint>

namespace tevra {

struct OptionState {
    int highVideoSync = 0;      // "Alta sincronizz.video": 1 line-timed, 0 frame-timed
    int ldirExact = 1;          // "LDIR": 1 one step per execution, 0 whole block
    int issue2 = 1;             // "ISSUE 2": which written bits reach port 0xFE bit 6
    int fullScreen = 0;         // "Schermo intero"
    uint16_t windowWidth = 320;  // 320 "1:1" or 640 "2:1"
    uint16_t windowHeight = 240;  // 240 or 480
    int joystick = 1;           // 0 none, 1 Kempston, 2 Cursor, 3 Sinclair
    int beeperEnabled = 1;      // the beeper is heard
    int audioMode = 0;          // 0 sound card, 1 PC speaker or silence
    int refreshRate = 1;        // draw every n-th frame, 1-5; 100 at maximum speed
    int tvEmulation = 1;        // "Emulazione TV"
    uint16_t lineTicks = 75;    // counter ticks per scan line; 75 is 100 %
    int maxSpeed = 0;           // "Imposta velocità massima"
    int savedRefreshRate = 0;   // refreshRate kept while maxSpeed is on
    int savedAudioModeSpeed = 0;  // audioMode kept while the speed is not 100 %
    int savedAudioModeMax = 0;  // audioMode kept while maxSpeed is on
    int lowRamContention = 1;   // "Emulaz. RAM bassa"
    int romLoaderTrap = 1;      // "Intercetta routine della ROM"
    int tapeSound = 0;          // "Uscita audio" of the recorder menu
};

extern OptionState Options;

}  // namespace tevra
