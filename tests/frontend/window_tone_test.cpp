#include "frontend/window_tone.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr uint64_t kLatencyUs = 26'000;
constexpr int kBuffer = 512;

struct Heard {
  int sounding = 0;     // samples that are not silent
  int transitions = 0;  // sign changes of the wave
};

// Plays `buffers` device buffers, the first one asked for at `firstUs`.
Heard Play(pc::ToneGenerator& tone, uint64_t firstUs, int buffers) {
  Heard h;
  std::vector<int16_t> out(kBuffer);
  int16_t last = 0;
  for (int b = 0; b < buffers; ++b) {
    tone.Render(out.data(), kBuffer, firstUs + uint64_t(b) * kBuffer * 1'000'000 / kRate);
    for (const int16_t s : out) {
      if (s == 0) continue;
      ++h.sounding;
      if (last != 0 && (s > 0) != (last > 0)) ++h.transitions;
      last = s;
    }
  }
  return h;
}

TEST(WindowTone, AShortBeepPlaysWholeWhereverTheBuffersFall) {
  // The device may come to the beep while it sounds, long after, or right after a pause.
  for (const uint64_t deviceLateUs : {0ull, 3'000ull, 10'000ull, 250'000ull, 5'000'000ull}) {
    pc::ToneGenerator tone(kRate, kLatencyUs);
    Play(tone, 1'000'000, 4);  // the device ran silent for a while
    tone.Set(800, 2'000'000);
    tone.Set(0, 2'010'000);
    EXPECT_FALSE(tone.Silent());
    const Heard h = Play(tone, 2'000'000 + deviceLateUs, 20);
    EXPECT_NEAR(h.sounding, 480, 1) << "late by " << deviceLateUs;  // 10 ms at 48 kHz
    EXPECT_NEAR(h.transitions, 15, 1) << "8 periods of 800 Hz";
    EXPECT_TRUE(tone.Silent());
  }
}

TEST(WindowTone, AToneSoundsUntilItIsSwitchedOffAndTooHighIsSilent) {
  pc::ToneGenerator tone(kRate, kLatencyUs);
  tone.Set(440, 1'000'000);
  const Heard on = Play(tone, 1'000'000 + kLatencyUs, 94);  // about a second
  EXPECT_EQ(on.sounding, 94 * kBuffer);
  EXPECT_NEAR(on.transitions, 2 * 440, 4);
  tone.Set(0, 2'000'000);
  Play(tone, 2'000'000 + kLatencyUs, 2);
  EXPECT_EQ(Play(tone, 2'100'000, 4).sounding, 0);

  tone.Set(30'000, 3'000'000);
  EXPECT_EQ(Play(tone, 3'000'000 + kLatencyUs, 4).sounding, 0);
}

}  // namespace
