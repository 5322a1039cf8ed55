// Keeps the writer of the playback buffer its one-chunk head start over the
// player.
//
// The samples are made at the pace of the counter (the throttle) and played
// at the pace of the sound device's own clock. The two differ by some parts
// per million, and over an hour of play that alone would move the distance
// between writer and player by a third of a second or more. At every chunk
// written, the play position is measured and the throttle's reference nudged
// by a few ticks, so that the emulation follows the sound device's clock.
// The samples themselves are never touched: every one is played once, in
// order.
#pragma once

#include <cstdint>

namespace tevra {

// The steering's limit: the emulation runs at most this many parts per
// million faster or slower than the counter.
constexpr double PlayerDistanceMaxPpm = 500;

// Playback starts over at position 0: the measurements so far are forgotten.
void ResetPlayerDistance();

// A chunk has just gone to `offset` while playing: measures the distance from
// the play position to it and moves `ThrottleRef` towards keeping that
// distance at one chunk.
void KeepPlayerDistance(uint32_t offset);

}  // namespace tevra
