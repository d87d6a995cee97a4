// The speaker as a square wave: tones are stamped with the real time at which the program
// switched them on and off, and the sound device's thread plays them a fixed latency later, so a
// short beep keeps its length however the device's buffers fall.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

namespace pc {

class ToneGenerator {
 public:
  static constexpr int16_t kAmplitude = 6000;

  ToneGenerator(int sampleRate, uint64_t latencyUs) : rate_(sampleRate), latencyUs_(latencyUs) {}

  // The speaker sounds `hz` (0: silent) from real time `atUs` on. Never waits for the device.
  void Set(uint16_t hz, uint64_t atUs);
  // Fills `count` samples that the device asks for at real time `nowUs`.
  void Render(int16_t* out, int count, uint64_t nowUs);
  // Nothing sounds and nothing is waiting to sound.
  bool Silent();

 private:
  struct Change {
    uint64_t atUs = 0;
    uint16_t hz = 0;
  };

  std::mutex mutex_;
  std::deque<Change> changes_;
  const int rate_;
  const uint64_t latencyUs_;
  double cursorUs_ = 0;  // real time of the next sample
  uint16_t hz_ = 0;
  double phase_ = 0;  // 0..1 through the current period
};

}  // namespace pc
