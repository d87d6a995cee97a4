#include "machine/console.h"

#include "machine/machine.h"
#include "machine/run_time.h"

namespace pc {

void Console::QueueMove(int x, int y) {
  if (!m_.settings.mousePresent) return;  // no driver: nobody can see the pointer
  // Only the last of several positions in a row can be seen.
  if (!queue_.empty() && queue_.back().kind == Input::Move) {
    // Moves to (10,10), (12,15) and (20,20) in a row leave one entry at (20,20). A button change
    // or key in between ends the run, so a click keeps its place.
    queue_.back().x = x;
    queue_.back().y = y;
    return;
  }
  queue_.push_back({Input::Move, x, y, 0, {}});
}

void Console::QueueButtons(uint16_t state) {
  if (!m_.settings.mousePresent) return;
  // The mask keeps the three button bits: 9 is queued as 1.
  queue_.push_back({Input::ButtonState, 0, 0, uint16_t(state & 7u), {}});
}

void Console::QueueKey(Key k) {
  queue_.push_back({Input::Key, 0, 0, 0, k});
}

// Searches from the newest entry back, so a front end can work out the next state from the last
// queued one. With no button entry waiting, the mouse's present state is the answer.
uint16_t Console::QueuedButtons() const {
  for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
    if (it->kind == Input::ButtonState) return it->buttons;
  }
  return m_.mouse.buttons();
}

bool Console::InputHeld() const {
  if (!changeUnread_) return queue_.empty();
  for (const Input& in : queue_) {
    if (in.kind == Input::Key) return false;  // keys never wait
  }
  return true;
}

void Console::Apply() {
  const uint64_t now = m_.clockUs;
  if (listener_ != nullptr) listener_->Start(now);
  bool held = false;  // the mouse's input waits for the program to read the last change
  for (auto it = queue_.begin(); it != queue_.end();) {
    const Input& in = *it;
    if (in.kind == Input::Key) {
      // A full buffer drops the key, as the BIOS does; the recording keeps what arrived.
      if (m_.keyboard.Push(in.key) && listener_ != nullptr) listener_->Typed(now, in.key);
    } else if (held || changeUnread_ ||
               (changed_ &&
                now - changedAtUs_ - (uncountedUs_ - uncountedAtChangeUs_) < kButtonHoldUs)) {
      // Until the program has read the change and its time is up, the mouse stays as the
      // change left it, so that every read of a whole polling pass sees the same.
      held = true;
      ++it;
      continue;
    } else if (in.kind == Input::Move) {
      const int x = m_.mouse.x(), y = m_.mouse.y();
      m_.mouse.MoveTo(in.x, in.y);
      if (listener_ != nullptr && (m_.mouse.x() != x || m_.mouse.y() != y)) {
        listener_->Moved(m_.mouse.x(), m_.mouse.y());
      }
    } else if (in.buttons != m_.mouse.buttons()) {
      if (listener_ != nullptr) {
        listener_->Buttons(now, m_.mouse.x(), m_.mouse.y(), m_.mouse.buttons(), in.buttons);
      }
      m_.mouse.SetButtons(in.buttons);
      changeUnread_ = true;
      changed_ = true;
      changedAtUs_ = now;
      uncountedAtChangeUs_ = uncountedUs_;
    }
    it = queue_.erase(it);
    ++activity_;
  }
  if (listener_ != nullptr) listener_->Flush(now);
}

uint64_t Console::ClockUs() const {
  return m_.clockUs;
}

void Console::SetClockUs(uint64_t us) {
  if (us <= m_.clockUs) return;
  const uint64_t passed = us - m_.clockUs;
  if (!delaying_ && passed > kStallCountsUs) uncountedUs_ += passed - kStallCountsUs;
  m_.clockUs = us;
}

void Console::AdvanceClockUs(uint64_t us) {
  m_.clockUs += us;
}

const char* Console::ProgramName() const {
  return m_.program.name;
}

double Console::WindowScale() const {
  return m_.settings.scale;
}

gfx::DisplayInfo Console::Display() const {
  return m_.gfx ? m_.gfx->display() : gfx::DisplayFor(m_.settings.displayType);
}

bool Console::Graphics() const {
  return m_.gfx && m_.gfx->state().mode != 0;
}

const std::vector<uint8_t>& Console::ShownPage() const {
  if (Graphics()) return m_.gfx->ShownPixels();
  const gfx::DisplayInfo d = Display();
  // Refilled on each call, so its size follows the display; the caller gets a reference to this
  // member, not a copy.
  blank_.assign(std::size_t(d.width) * d.height, 0);
  return blank_;
}

uint64_t Console::ShownVersion() const {
  return m_.gfx ? m_.gfx->shownVersion() : 0;
}

gfx::RowRange Console::TakeChangedRows() {
  return m_.gfx ? m_.gfx->TakeChangedRows() : gfx::RowRange{};
}

std::vector<uint32_t> Console::Palette() const {
  return gfx::Palette(Display());
}

int Console::PointerX() const {
  return m_.mouse.x();
}
int Console::PointerY() const {
  return m_.mouse.y();
}
bool Console::PointerVisible() const {
  return m_.settings.mousePresent && m_.mouse.PointerVisible();
}
uint16_t Console::Buttons() const {
  return m_.mouse.buttons();
}

uint16_t Console::Tone() const {
  return RunTimeOf(m_).toneHz;
}

}  // namespace pc
