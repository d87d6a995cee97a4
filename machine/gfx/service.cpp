#include "machine/gfx/service.h"

#include <algorithm>

#include "machine/dos_names.h"
#include "machine/gfx/builtin_font.h"
#include "machine/gfx/images.h"
#include "machine/gfx/printer.h"
#include "machine/gfx/screen_file.h"
#include "machine/memory.h"

namespace pc::gfx {

namespace {

// Registers carry 16-bit signed coordinates, sizes and colours.
int S(uint16_t v) {
  return int(int16_t(v));
}

dos::FarPtr Far(uint16_t segment, uint16_t offset) {
  return {segment, offset};
}

constexpr uint16_t kOk = 0;
constexpr uint16_t kFailed = 1;
constexpr std::size_t kNameLimit = 255;
constexpr std::size_t kTextLimit = 255;

// The band of a window title, as tall as the one a message box inverts behind its title.
int TitleBandRows(const DisplayInfo& d) {
  return d.cellHeight == 14 ? 25 : 16;
}

}  // namespace

GraphicsService::GraphicsService(Memory& memory, ServiceHost& host, int displayType,
                                 Numbering numbering)
    : memory_(memory),
      host_(host),
      numbering_(numbering),
      builtinFace_(
          BuiltinFontFor(DisplayFor(displayType).cellWidth, DisplayFor(displayType).cellHeight)) {
  state_.display = DisplayFor(displayType);
  const std::size_t size = std::size_t(state_.display.width) * state_.display.height;
  for (auto& page : state_.pages) page.assign(size, 0);
  state_.clip = {0, 0, state_.display.width - 1, state_.display.height - 1};
}

void GraphicsService::Handle(dos::Registers& r) {
  if (recordCalls) calls.push_back({r.ax, r});
  shownChanged_ = false;
  if (numbering_ == Numbering::Main) {
    HandleMain(r);
  } else {
    HandleUtility(r);
  }
  if (shownChanged_) ++shownVersion_;
}

void GraphicsService::WholeShownPageChanged() {
  shownChanged_ = true;
  changedRows_ = {0, state_.display.height - 1};
}

RowRange GraphicsService::TakeChangedRows() {
  const RowRange rows = changedRows_.empty() ? RowRange{} : changedRows_;
  changedRows_ = kNoRows;
  return rows;
}

[[gnu::always_inline]] inline Canvas GraphicsService::Drawing(int y1, int y2) {
  const DisplayInfo& d = state_.display;
  const ClipWindow& w = state_.clip;
  if (state_.drawnPage == state_.shownPage) {
    shownChanged_ = true;
    const int top = std::max(std::min(y1, y2), w.top),
              bottom = std::min(std::max(y1, y2), w.bottom);
    if (top <= bottom) {
      changedRows_.top = std::min(changedRows_.top, top);
      changedRows_.bottom = std::max(changedRows_.bottom, bottom);
    }
  }
  return {state_.pages[std::size_t(state_.drawnPage)].data(),
          d.width,
          d.height,
          {w.left, w.top, w.right, w.bottom}};
}

Canvas GraphicsService::Drawing() {
  return Drawing(state_.clip.top, state_.clip.bottom);
}

[[gnu::always_inline]] inline Canvas GraphicsService::Drawing(int y1, int y2, int y3) {
  return Drawing(std::min({y1, y2, y3}), std::max({y1, y2, y3}));
}

// Inlined into Handle: every program call passes here, and a call less is a few cycles less.
[[gnu::always_inline]] inline void GraphicsService::HandleMain(dos::Registers& r) {
  const DisplayInfo& d = state_.display;
  const int mode = state_.writeMode;
  switch (r.ax) {
    case 0:
      EnterGraphics();
      break;
    case 1:
      LeaveGraphics();
      break;
    case 2:
      r.ax = uint16_t(state_.mode);
      break;
    case 5:
      SetPages(r.bx, r.cx);
      break;
    case 7:
      CopyPage(r.bx, r.cx);
      break;
    case 15:
      DrawLine(Drawing(S(r.cx), S(r.si)), S(r.bx), S(r.cx), S(r.dx), S(r.si), Solid(r.di));
      break;
    case 16:
      FillSpan(Drawing(S(r.dx), S(r.dx)), S(r.bx), S(r.cx), S(r.dx), Solid(r.si));
      break;
    case 17:
      DrawLine(Drawing(S(r.cx), S(r.dx)), S(r.bx), S(r.cx), S(r.bx), S(r.dx), Solid(r.si));
      break;
    case 19:
      FillSpan(Drawing(S(r.dx), S(r.dx)), S(r.bx), S(r.cx), S(r.dx), Patterned(r.si));
      break;
    case 21:
      FrameRect(Drawing(S(r.cx), S(r.si)), S(r.bx), S(r.cx), S(r.dx), S(r.si), Solid(r.di));
      break;
    case 22:
      FillRect(Drawing(S(r.cx), S(r.si)), S(r.bx), S(r.cx), S(r.dx), S(r.si), Solid(r.di));
      break;
    case 24:
      FillRect(Drawing(S(r.cx), S(r.si)), S(r.bx), S(r.cx), S(r.dx), S(r.si), Patterned(r.di));
      break;
    case 29:
      GetImage(state_.pages[std::size_t(state_.drawnPage)].data(), d.width, d.height,
               Normalised(S(r.bx), S(r.cx), S(r.dx), S(r.si)), d.planes, memory_, Far(r.es, r.di));
      break;
    case 30:
      PutImage(Drawing(), S(r.bx), S(r.cx), d.planes, mode, memory_, Far(r.es, r.di));
      break;
    case 32:
      DrawBitmap(Drawing(), S(r.bx), S(r.cx), Colour(r.dx), Colour(r.si), mode, memory_,
                 Far(r.es, r.di));
      break;
    case 33:
    case 34: {
      const Brush fill{kModeReplace, Colour(r.es), nullptr};
      const int distance = std::max(S(r.di), 0);
      ScrollRect(Drawing(S(r.cx), S(r.si)), S(r.bx), S(r.cx), S(r.dx), S(r.si),
                 r.ax == 33 ? distance : -distance, fill);
      break;
    }
    case 45:
      FillTriangle(Drawing(S(r.cx), S(r.si), S(r.es)), S(r.bx), S(r.cx), S(r.dx), S(r.si), S(r.di),
                   S(r.es), Solid(r.ds));
      break;
    case 47:
      FillTriangle(Drawing(S(r.cx), S(r.si), S(r.es)), S(r.bx), S(r.cx), S(r.dx), S(r.si), S(r.di),
                   S(r.es), Patterned(r.ds));
      break;
    case 56:
      FrameRoundRect(Drawing(S(r.cx), S(r.si)), S(r.bx), S(r.cx), S(r.dx), S(r.si), S(r.di),
                     Solid(r.es));
      break;
    case 60:
      if (ValidWriteMode(S(r.bx))) state_.writeMode = S(r.bx);
      break;
    case 61:
      r.ax = uint16_t(state_.writeMode);
      break;
    case 64:
      SetFillPattern(Far(r.es, r.di));
      break;
    case 68:
      SetClip(S(r.bx), S(r.cx), S(r.dx), S(r.si));
      break;
    case 69:
      r.ax = uint16_t(state_.clip.left);
      break;
    case 70:
      r.ax = uint16_t(state_.clip.top);
      break;
    case 71:
      r.ax = uint16_t(state_.clip.right);
      break;
    case 72:
      r.ax = uint16_t(state_.clip.bottom);
      break;
    case 73:
      ClearWindow(S(r.bx), r.cx, r.dx);
      break;
    case 74:
      DrawWindowTitle(r.cx, Far(r.es, r.di));
      break;
    case 77:
      WriteChar(uint8_t(r.bx));
      break;
    case 87:
      r.ax = uint16_t(d.cellWidth);
      break;
    case 88:
      r.ax = uint16_t(d.cellHeight);
      break;
    case 89:
      state_.font = Far(r.es, r.di);
      state_.fontSelected = true;
      break;
    case 90:
      DrawTextAt(S(r.bx), S(r.cx), r.si, Far(r.es, r.di));
      break;
    case 91:
      r.ax = LoadFont(Far(r.ds, r.si), Far(r.es, r.di)) ? kOk : kFailed;
      break;
    case 92:
      r.ax = uint16_t(TextWidthOf(Far(r.es, r.di)));
      break;
    case 110:
      r.ax = uint16_t(d.width - 1);
      break;
    case 111:
      r.ax = uint16_t(d.height - 1);
      break;
    case 112:
      PrintPage();
      break;
    case 114:
      r.ax = uint16_t(d.type);
      break;
    default:
      break;  // a code the service does not know changes nothing
  }
}

void GraphicsService::HandleUtility(dos::Registers& r) {
  const DisplayInfo& d = state_.display;
  switch (r.ax) {
    case 0:
      EnterGraphics();
      break;
    case 1:
      LeaveGraphics();
      break;
    case 2:
      r.ax = uint16_t(state_.mode);
      break;
    case 3:
      InvertScreen();
      break;
    case 4: {
      auto& page = state_.pages[std::size_t(state_.drawnPage)];
      std::fill(page.begin(), page.end(), 0);
      if (state_.drawnPage == state_.shownPage) WholeShownPageChanged();
      break;
    }
    case 12: {
      // The capture rectangle: every colour bit, so exclusive-or shows on any picture.
      const int mode = ValidWriteMode(S(r.di)) ? S(r.di) : kModeXor;
      const Brush brush{mode, uint8_t(d.colours - 1), nullptr};
      FrameRect(Drawing(S(r.cx), S(r.si)), S(r.bx), S(r.cx), S(r.dx), S(r.si), brush);
      break;
    }
    case 21:
      GetImage(state_.pages[std::size_t(state_.drawnPage)].data(), d.width, d.height,
               Normalised(S(r.bx), S(r.cx), S(r.dx), S(r.si)), d.planes, memory_, Far(r.es, r.di));
      break;
    case 22: {
      const int mode = ValidWriteMode(S(r.dx)) ? S(r.dx) : kModeReplace;
      PutImage(Drawing(), S(r.bx), S(r.cx), d.planes, mode, memory_, Far(r.es, r.di));
      break;
    }
    case 30:
      SetPages(r.bx, r.cx);
      break;
    case 35:
      WriteChar(uint8_t(r.bx));
      break;
    case 36:
      SetTextPos(S(r.bx), S(r.cx));
      break;
    case 55:
      r.ax = LoadScreen(Far(r.ds, r.si)) ? kOk : kFailed;
      break;
    default:
      break;
  }
}

uint8_t GraphicsService::Colour(uint16_t colour) const {
  return uint8_t(colour & (state_.display.colours - 1));
}

Brush GraphicsService::Solid(uint16_t colour) const {
  return {state_.writeMode, Colour(colour), nullptr};
}

Brush GraphicsService::Patterned(uint16_t colour) const {
  return {state_.writeMode, Colour(colour), &state_.pattern};
}

const Face& GraphicsService::CurrentFace() {
  if (state_.fontSelected) {
    if (const Face* face = CachedFace(faceCache_, memory_, state_.font)) return *face;
  }
  return builtinFace_;
}

void GraphicsService::EnterGraphics() {
  for (auto& page : state_.pages) std::fill(page.begin(), page.end(), 0);
  state_.mode = state_.display.type;
  state_.shownPage = state_.drawnPage = 0;
  state_.clip = {0, 0, state_.display.width - 1, state_.display.height - 1};
  state_.writeMode = kModeReplace;
  state_.pattern.fill(0xFF);
  state_.textColumn = state_.textRow = 0;
  WholeShownPageChanged();
  host_.GraphicsModeChanged(true);
}

void GraphicsService::LeaveGraphics() {
  state_.mode = 0;
  WholeShownPageChanged();
  host_.GraphicsModeChanged(false);
}

void GraphicsService::SetPages(uint16_t shown, uint16_t drawn) {
  if (shown <= 1) state_.shownPage = shown;
  if (drawn <= 1) state_.drawnPage = drawn;
  WholeShownPageChanged();
}

void GraphicsService::CopyPage(uint16_t from, uint16_t to) {
  if (from > 1 || to > 1 || from == to) return;
  state_.pages[to] = state_.pages[from];
  if (int(to) == state_.shownPage) WholeShownPageChanged();
}

void GraphicsService::SetClip(int x1, int y1, int x2, int y2) {
  const DisplayInfo& d = state_.display;
  const Rect r = Normalised(x1, y1, x2, y2);
  state_.clip = {std::clamp(r.left, 0, d.width - 1), std::clamp(r.top, 0, d.height - 1),
                 std::clamp(r.right, 0, d.width - 1), std::clamp(r.bottom, 0, d.height - 1)};
}

void GraphicsService::SetFillPattern(dos::FarPtr p) {
  const uint8_t* bytes = memory_.At(p, state_.pattern.size());
  if (bytes != nullptr) std::copy_n(bytes, state_.pattern.size(), state_.pattern.begin());
}

void GraphicsService::ClearWindow(int style, uint16_t fill, uint16_t frame) {
  const Canvas c = Drawing();
  const Rect& w = c.clip;
  FillRect(c, w.left, w.top, w.right, w.bottom, Solid(fill));
  if (style == 0 || style == 1) FrameRect(c, w.left, w.top, w.right, w.bottom, Solid(frame));
  // The double frame: a second line two pixels in, so the frame keeps within the four-pixel
  // margin that a title band inside such a window leaves.
  if (style == 1) FrameRect(c, w.left + 2, w.top + 2, w.right - 2, w.bottom - 2, Solid(frame));
}

void GraphicsService::DrawWindowTitle(uint16_t colour, dos::FarPtr text) {
  const auto title = StringAt(memory_, text, kTextLimit);
  if (!title) return;
  const Face& face = CurrentFace();
  const Canvas c = Drawing();
  const int windowWidth = c.clip.right - c.clip.left + 1;
  const int x = c.clip.left + std::max(0, (windowWidth - TextWidth(face, *title)) / 2);
  // The band starts one row below the window's top edge (inside a single frame) and is one
  // row taller than its height. The title's own glyphs decide its height: a captured font may
  // hold taller blank glyphs that the title does not use.
  int textHeight = 0;
  for (const char ch : *title) textHeight = std::max(textHeight, face.Height(uint8_t(ch)));
  const int y = c.clip.top + 1 + std::max(0, (TitleBandRows(state_.display) + 1 - textHeight) / 2);
  DrawText(c, face, x, y, *title, Solid(colour));
}

void GraphicsService::DrawTextAt(int x, int y, uint16_t colour, dos::FarPtr text) {
  const auto s = StringAt(memory_, text, kTextLimit);
  if (!s) return;
  DrawText(Drawing(), CurrentFace(), x, y, *s, Solid(colour));
}

int GraphicsService::TextWidthOf(dos::FarPtr text) {
  const auto s = StringAt(memory_, text, kTextLimit);
  return s ? TextWidth(CurrentFace(), *s) : 0;
}

bool GraphicsService::LoadFont(dos::FarPtr name, dos::FarPtr buffer) {
  uint8_t* out = memory_.At(buffer, kLoadedFontLimit);
  if (out == nullptr) return false;
  // Whatever happens, the buffer is first made into something no font draws from.
  std::fill_n(out, kLoadedFontLimit, 0);
  const auto dosName = ReadString(memory_, name, kNameLimit);
  if (!dosName || dosName->empty()) return false;
  std::vector<uint8_t> loaded;
  if (LoadFontFile(HostPath(*dosName), loaded) != FontError::kNone) return false;
  std::copy(loaded.begin(), loaded.end(), out);
  return true;
}

bool GraphicsService::LoadScreen(dos::FarPtr name) {
  const auto dosName = ReadString(memory_, name, kNameLimit);
  if (!dosName || dosName->empty()) return false;
  std::string error;
  return LoadScreenFile(HostPath(*dosName), state_.display, Drawing(), error);
}

void GraphicsService::PrintPage() {
  std::string error;
  const std::string path = gfx::PrintPage(host_.PrintFolder(), state_.display,
                                          state_.pages[std::size_t(state_.drawnPage)], error);
  if (path.empty()) {
    host_.Message("print: " + error);
    return;
  }
  host_.Message("print: page written to " + path);
  host_.Log("print " + path);
}

void GraphicsService::InvertScreen() {
  const uint8_t all = uint8_t(state_.display.colours - 1);
  for (uint8_t& p : state_.pages[std::size_t(state_.shownPage)]) p ^= all;
  WholeShownPageChanged();
}

void GraphicsService::SetTextPos(int column, int row) {
  state_.textColumn = std::max(column, 1) - 1;
  state_.textRow = std::max(row, 1) - 1;
}

// Teletype output on the drawing page in the built-in font, white on black. A screen whose
// height is not a whole number of cells has a last text row cut off at the bottom edge.
void GraphicsService::WriteChar(uint8_t c) {
  const DisplayInfo& d = state_.display;
  const int columns = d.width / d.cellWidth;
  const int rows = (d.height + d.cellHeight - 1) / d.cellHeight;
  auto& page = state_.pages[std::size_t(state_.drawnPage)];
  if (state_.drawnPage == state_.shownPage) WholeShownPageChanged();
  if (c == 13) {
    state_.textColumn = 0;
    return;
  }
  if (c == 10) {
    ++state_.textRow;
  } else {
    // A cursor placed beyond the screen writes at the last row and column.
    state_.textColumn = std::min(state_.textColumn, columns - 1);
    state_.textRow = std::min(state_.textRow, rows - 1);
    const BuiltinFont font = BuiltinFontFor(d.cellWidth, d.cellHeight);
    const uint8_t white = uint8_t(d.colours - 1);
    const int x0 = state_.textColumn * d.cellWidth;
    const int y0 = state_.textRow * d.cellHeight;
    for (int y = 0; y < d.cellHeight && y0 + y < d.height; ++y) {
      const uint16_t bits = font.rows == nullptr ? 0 : font.rows[c * font.height + y];
      uint8_t* line = page.data() + std::size_t(y0 + y) * d.width + x0;
      for (int x = 0; x < d.cellWidth; ++x) line[x] = (bits & (0x8000u >> x)) ? white : 0;
    }
    if (++state_.textColumn >= columns) {
      state_.textColumn = 0;
      ++state_.textRow;
    }
  }
  if (state_.textRow >= rows) {
    // Scroll the text up by one line.
    const std::size_t line = std::size_t(d.width) * d.cellHeight;
    std::copy(page.begin() + std::ptrdiff_t(line), page.end(), page.begin());
    std::fill(page.begin() + std::ptrdiff_t(line) * (rows - 1), page.end(), 0);
    state_.textRow = rows - 1;
  }
}

}  // namespace pc::gfx
