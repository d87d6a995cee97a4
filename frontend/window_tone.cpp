#include "frontend/window_tone.h"

#include <algorithm>

namespace pc {

void ToneGenerator::Set(uint16_t hz, uint64_t atUs) {
  std::lock_guard lock(mutex_);
  changes_.push_back({atUs, hz});
}

bool ToneGenerator::Silent() {
  std::lock_guard lock(mutex_);
  return hz_ == 0 && changes_.empty();
}

void ToneGenerator::Render(int16_t* out, int count, uint64_t nowUs) {
  std::lock_guard lock(mutex_);
  // While silent, skip ahead to `latency` behind real time, but never past a waiting change: a
  // device that was paused or late still plays every tone whole.
  if (hz_ == 0) {
    double target = nowUs > latencyUs_ ? double(nowUs - latencyUs_) : 0;
    if (!changes_.empty()) target = std::min(target, double(changes_.front().atUs));
    cursorUs_ = std::max(cursorUs_, target);
  }
  const double step = 1e6 / rate_;
  for (int i = 0; i < count; ++i) {
    while (!changes_.empty() && double(changes_.front().atUs) <= cursorUs_) {
      if (hz_ == 0) phase_ = 0;
      hz_ = changes_.front().hz;
      changes_.pop_front();
    }
    // Tones above half the sample rate cannot be played; they stay silent.
    if (hz_ == 0 || hz_ * 2 >= rate_) {
      out[i] = 0;
    } else {
      out[i] = phase_ < 0.5 ? kAmplitude : int16_t(-kAmplitude);
      phase_ += double(hz_) / rate_;
      if (phase_ >= 1) phase_ -= 1;
    }
    cursorUs_ += step;
  }
}

}  // namespace pc
