// The vertical scroll bar: a thumb in a patterned trough whose length is the visible share of a
// sequence and whose place shows the first visible position, and the mouse drag of that thumb.
// It keeps nothing between calls; the list boxes of the dialogs describe their bar anew each time.
//
// The trough is x1..x2 by y1..y2, edges included. `first` is the 1-based first visible position,
// `visible` how many positions show at once, `positions` how many first positions there are
// (total - visible + 1) and `total` the length of the sequence.
#pragma once

#include <array>
#include <cstdint>

// The trough's fill: a checkerboard, one byte per pattern row.
constexpr std::array<uint8_t, 8> TroughPattern{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

// Rounds to the nearest integer, halves away from zero.
int16_t RoundHalfAway(double value);

// Thumb length and its distance in pixels from y1, as the bar draws them. The products
// track * visible and (track - len) * (first - 1) are 16-bit, as the callers' sizes allow.
int16_t ScrollThumbLength(int16_t y1, int16_t y2, int16_t visible, int16_t total);
int16_t ScrollThumbPlace(int16_t y1, int16_t y2, int16_t first, int16_t visible, int16_t positions,
                         int16_t total);

// With total <= visible the whole trough is patterned and no thumb shown; a thumb shorter than
// three pixels draws nothing at all. The trough shows its pattern on the window's colour. The
// caller hides the pointer.
void DrawScrollBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t first, int16_t visible,
                   int16_t positions, int16_t total);

// Starts with the press at (mouseX, mouseY): false, changing nothing, when there is no thumb
// or the press is not on it. Otherwise the thumb follows the pointer (held inside the trough)
// until every button is up, and `first` is the position of the place where it stopped; the
// result is then true. A thumb that fills the whole trough cannot move and leaves `first` as
// it was.
bool DragScrollThumb(int16_t mouseX, int16_t mouseY, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     int16_t& first, int16_t visible, int16_t positions, int16_t total);
