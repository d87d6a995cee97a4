// The BIOS keyboard buffer: 15 keys of (character, scan code).
#pragma once

#include <cstdint>
#include <deque>

namespace pc {

struct Key {
  uint8_t character = 0;  // 0 for an extended key
  uint8_t scan = 0;
};

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  // A full buffer drops the key, as the BIOS does.
  bool Push(Key key) {
    if (keys_.size() >= kCapacity) return false;
    keys_.push_back(key);
    return true;
  }
  bool Empty() const { return keys_.empty(); }
  Key Pop() {
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void Clear() { keys_.clear(); }

 private:
  std::deque<Key> keys_;
};

}  // namespace pc
