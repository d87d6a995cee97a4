#include "machine/gfx/service.h"

#include <algorithm>

#include "machine/dos_names.h"
#include "machine/gfx/builtin_font.h"
#include "machine/gfx/images.h"
#include "machine/gfx/printer.h"
#include "machine/gfx/screen_file.h"
#include "machine/host/messages.h"
#include "machine/kernel_functions.h"
#include "machine/memory.h"

namespace pc::gfx {

namespace {

// Registers carry 16-bit signed coordinates, sizes and colours.
int Signed(uint16_t v) {
  // The cast through int16_t extends the sign: 0xFFFF becomes -1 and 0x8000 becomes -32768, so
  // shapes may start left of or above the page and be clipped.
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
  // The result is one less than the rows the band covers; DrawWindowTitle adds the one back when
  // it centres the text.
  return d.cellHeight == 14 ? 25 : 16;
}

}  // namespace

// The built-in face asks DisplayFor again because member initialisers run before the body, where
// state_.display is first set.
GraphicsService::GraphicsService(Memory& memory, ServiceHost& host, int displayType,
                                 Numbering numbering)
    : memory_(memory),
      host_(host),
      numbering_(numbering),
      builtinFace_(
          BuiltinFontFor(DisplayFor(displayType).cellWidth, DisplayFor(displayType).cellHeight)) {
  state_.display = DisplayFor(displayType);
  const std::size_t size = std::size_t(state_.display.width) * state_.display.height;
  // The pages need their full size before DrawingChanged below, which keeps a raw pointer into one
  // of them.
  for (auto& page : state_.pages) page.assign(size, 0);
  state_.clip = {0, 0, state_.display.width - 1, state_.display.height - 1};
  DrawingChanged();
}

void GraphicsService::Handle(dos::Registers& r) {
  // Both ways in share Serve, so recording, the choice of numbering and change counting are the
  // same for either.
  Serve(this, r);
}

// While calls are recorded, each goes through here: the record is kept out of the way of the
// interrupt's entry, which then needs no frame of its own.
void GraphicsService::RecordAndServe(dos::Registers& r) {
  Record(r);
  Dispatch(r);
}

[[gnu::noinline]] void GraphicsService::Record(const dos::Registers& r) {
  calls.push_back({r.ax, r});
}

// One call: the shown page's version moves on when the call may have changed that page.
template <typename Work>
[[gnu::always_inline]] inline void GraphicsService::Counted(Work&& work) {
  // The flag is cleared for each call and set by Drawing or WholeShownPageChanged during the work.
  // A call that draws several shapes, such as a window with a double frame, therefore moves the
  // version on by one, not by three.
  shownChanged_ = false;
  work();
  if (shownChanged_) ++shownVersion_;
}

// A triangle or a line: when the drawing page is the shown one, the version moved on and its
// rows top..bottom (within the clip window) marked, as Counted and Drawing do for the other
// calls; then the shape drawn on the kept canvas.
[[gnu::always_inline]] inline void GraphicsService::ShapeDrawn(int top, int bottom) {
  if (state_.drawnPage != state_.shownPage) return;
  ++shownVersion_;
  top = std::max(top, state_.clip.top);
  bottom = std::min(bottom, state_.clip.bottom);
  if (top > bottom) return;
  // Compared before stored: the range seldom grows within a picture, and a store every call
  // would make each call wait on the one before it for the value.
  if (top < changedRows_.top) changedRows_.top = top;
  if (bottom > changedRows_.bottom) changedRows_.bottom = bottom;
}

// The rows are marked before the shape is drawn and the brush is the service's own, so the
// raster's call is the last thing each does: a jump natively, and nothing to reload after it
// in the browser build.
[[gnu::noinline]] void GraphicsService::TriangleCall(const dos::Registers& r, bool patterned) {
  const int y1 = Signed(r.cx), y2 = Signed(r.si), y3 = Signed(r.es);
  ShapeDrawn(std::min({y1, y2, y3}), std::max({y1, y2, y3}));
  shapeBrush_ = patterned ? Patterned(r.ds) : Solid(r.ds);
  FillTriangle(drawing_, Signed(r.bx), y1, Signed(r.dx), y2, Signed(r.di), y3, shapeBrush_);
}

[[gnu::noinline]] void GraphicsService::LineCall(const dos::Registers& r) {
  const int y1 = Signed(r.cx), y2 = Signed(r.si);
  ShapeDrawn(std::min(y1, y2), std::max(y1, y2));
  shapeBrush_ = Solid(r.di);
  DrawLine(drawing_, Signed(r.bx), y1, Signed(r.dx), y2, shapeBrush_);
}

[[gnu::noinline]] void GraphicsService::OtherCall(dos::Registers& r) {
  Counted([&] {
    if (numbering_ == Numbering::Main) {
      HandleMain(r);
    } else {
      HandleUtility(r);
    }
  });
}

// For changes that do not pass through Drawing or that reach beyond the clip window. It replaces
// the collected range outright, which loses nothing because the whole page contains it.
void GraphicsService::WholeShownPageChanged() {
  shownChanged_ = true;
  changedRows_ = {0, state_.display.height - 1};
}

// Hands over the rows collected since the last take, over as many calls as there were, and starts
// afresh. An empty collection is returned as a plain RowRange{}, so kNoRows, the starting value
// for the min and max in Drawing, does not get out.
RowRange GraphicsService::TakeChangedRows() {
  const RowRange rows = changedRows_.empty() ? RowRange{} : changedRows_;
  changedRows_ = kNoRows;
  return rows;
}

// Rebuilds the cached canvas, so that drawing calls need not assemble it each time. It holds a raw
// pointer to the drawn page and a copy of the clip window, and goes stale when either changes.
void GraphicsService::DrawingChanged() {
  const DisplayInfo& d = state_.display;
  const ClipWindow& w = state_.clip;
  drawing_ = {state_.pages[std::size_t(state_.drawnPage)].data(),
              d.width,
              d.height,
              {w.left, w.top, w.right, w.bottom}};
}

// Gives the canvas and, before anything is painted, records rows y1 to y2 (any order, both
// included) as changed if the drawn page is on show. The rows passed must cover all that the shape
// can touch. With a clip window of rows 10 to 50, a line from y 70 to 30 adds rows 30 to 50.
[[gnu::always_inline]] inline const Canvas& GraphicsService::Drawing(int y1, int y2) {
  const ClipWindow& w = state_.clip;
  if (state_.drawnPage == state_.shownPage) {
    // Set even if the rows turn out to lie outside the clip window: the version may then move on
    // with no row added, which costs no more than a needless look.
    shownChanged_ = true;
    const int top = std::max(std::min(y1, y2), w.top),
              bottom = std::min(std::max(y1, y2), w.bottom);
    if (top <= bottom) {
      changedRows_.top = std::min(changedRows_.top, top);
      changedRows_.bottom = std::max(changedRows_.bottom, bottom);
    }
  }
  return drawing_;
}

// For work whose rows are not known beforehand, such as images and text: the whole height of the
// clip window counts as changed.
const Canvas& GraphicsService::Drawing() {
  return Drawing(state_.clip.top, state_.clip.bottom);
}

[[gnu::always_inline]] inline const Canvas& GraphicsService::Drawing(int y1, int y2, int y3) {
  return Drawing(std::min({y1, y2, y3}), std::max({y1, y2, y3}));
}

// Every main call but the triangles and lines (Serve sends those on). Inlined into OtherCall: a
// call less is a few cycles less.
[[gnu::always_inline]] inline void GraphicsService::HandleMain(dos::Registers& r) {
  using namespace kernel_functions::main_numbering;
  const DisplayInfo& d = state_.display;
  const int mode = state_.writeMode;
  switch (r.ax) {
    case kEnterGraphics:
      EnterGraphics();
      break;
    case kLeaveGraphics:
      LeaveGraphics();
      break;
    case kGetDisplayMode:
      // Zero after LeaveGraphics, the display's type after EnterGraphics.
      r.ax = uint16_t(state_.mode);
      break;
    case kSetPages:
      SetPages(r.bx, r.cx);
      break;
    case kCopyPage:
      CopyPage(r.bx, r.cx);
      break;
    case kDrawHLine:
      // A horizontal line has one row, DX, so it is given as both ends of the changed range.
      FillSpan(Drawing(Signed(r.dx), Signed(r.dx)), Signed(r.bx), Signed(r.cx), Signed(r.dx),
               Solid(r.si));
      break;
    case kDrawVLine:
      // BX is passed as both x values: a vertical line is the general line with equal columns.
      DrawLine(Drawing(Signed(r.cx), Signed(r.dx)), Signed(r.bx), Signed(r.cx), Signed(r.bx),
               Signed(r.dx), Solid(r.si));
      break;
    case kPatternHLine:
      FillSpan(Drawing(Signed(r.dx), Signed(r.dx)), Signed(r.bx), Signed(r.cx), Signed(r.dx),
               Patterned(r.si));
      break;
    case kFrameRect:
      FrameRect(Drawing(Signed(r.cx), Signed(r.si)), Signed(r.bx), Signed(r.cx), Signed(r.dx),
                Signed(r.si), Solid(r.di));
      break;
    case kFillRect:
      FillRect(Drawing(Signed(r.cx), Signed(r.si)), Signed(r.bx), Signed(r.cx), Signed(r.dx),
               Signed(r.si), Solid(r.di));
      break;
    case kPatternRect:
      FillRect(Drawing(Signed(r.cx), Signed(r.si)), Signed(r.bx), Signed(r.cx), Signed(r.dx),
               Signed(r.si), Patterned(r.di));
      break;
    case kGetImage:
      // Reads the page itself and not through Drawing, so capturing an image marks nothing as
      // changed and is not given the clip window.
      GetImage(state_.pages[std::size_t(state_.drawnPage)].data(), d.width, d.height,
               Normalised(Signed(r.bx), Signed(r.cx), Signed(r.dx), Signed(r.si)), d.planes,
               memory_, Far(r.es, r.di));
      break;
    case kPutImage:
      // The picture's size stands in the program's memory and is not known here, hence the Drawing
      // that takes the whole clip window.
      PutImage(Drawing(), Signed(r.bx), Signed(r.cx), d.planes, mode, memory_, Far(r.es, r.di));
      break;
    case kDrawBitmap:
      DrawBitmap(Drawing(), Signed(r.bx), Signed(r.cx), Colour(r.dx), Colour(r.si), mode, memory_,
                 Far(r.es, r.di));
      break;
    case kScrollRectDown:
    case kScrollRectUp: {
      // The freed strip is filled in replace mode whatever write mode is set, since the old pixels
      // there must not show through.
      const Brush fill{kModeReplace, Colour(r.es), nullptr};
      // The direction comes from the function code alone. A negative distance counts as 0, so DI =
      // 0xFFFF (-1) does not turn a scroll down into a scroll up.
      const int distance = std::max(Signed(r.di), 0);
      ScrollRect(Drawing(Signed(r.cx), Signed(r.si)), Signed(r.bx), Signed(r.cx), Signed(r.dx),
                 Signed(r.si), r.ax == kScrollRectDown ? distance : -distance, fill);
      break;
    }
    case kFrameRoundRect:
      FrameRoundRect(Drawing(Signed(r.cx), Signed(r.si)), Signed(r.bx), Signed(r.cx), Signed(r.dx),
                     Signed(r.si), Signed(r.di), Solid(r.es));
      break;
    case kSetWriteMode:
      // An invalid mode leaves the current one in force, so state_.writeMode keeps to values the
      // raster knows.
      if (ValidWriteMode(Signed(r.bx))) state_.writeMode = Signed(r.bx);
      break;
    case kGetWriteMode:
      r.ax = uint16_t(state_.writeMode);
      break;
    case kSetFillPattern:
      SetFillPattern(Far(r.es, r.di));
      break;
    case kSetClip:
      SetClip(Signed(r.bx), Signed(r.cx), Signed(r.dx), Signed(r.si));
      break;
    case kGetClipLeft:
      r.ax = uint16_t(state_.clip.left);
      break;
    case kGetClipTop:
      r.ax = uint16_t(state_.clip.top);
      break;
    case kGetClipRight:
      r.ax = uint16_t(state_.clip.right);
      break;
    case kGetClipBottom:
      r.ax = uint16_t(state_.clip.bottom);
      break;
    case kClearWindow:
      ClearWindow(Signed(r.bx), r.cx, r.dx);
      break;
    case kDrawWindowTitle:
      DrawWindowTitle(r.cx, Far(r.es, r.di));
      break;
    case kWriteChar:
      WriteChar(uint8_t(r.bx));
      break;
    case kCharWidth:
      r.ax = uint16_t(d.cellWidth);
      break;
    case kCharHeight:
      r.ax = uint16_t(d.cellHeight);
      break;
    case kSelectFont:
      // Only the address is kept. The font is looked up when text is next drawn or measured, so a
      // bad pointer shows no error here and CurrentFace falls back on the built-in face.
      state_.font = Far(r.es, r.di);
      state_.fontSelected = true;
      break;
    case kDrawText:
      DrawTextAt(Signed(r.bx), Signed(r.cx), r.si, Far(r.es, r.di));
      break;
    case kLoadFont:
      r.ax = LoadFont(Far(r.ds, r.si), Far(r.es, r.di)) ? kOk : kFailed;
      break;
    case kTextWidth:
      r.ax = uint16_t(TextWidthOf(Far(r.es, r.di)));
      break;
    case kMaxX:
      r.ax = uint16_t(d.width - 1);
      break;
    case kMaxY:
      r.ax = uint16_t(d.height - 1);
      break;
    case kPrintPage:
      PrintPage();
      break;
    case kGetDisplayType:
      r.ax = uint16_t(d.type);
      break;
    default:
      break;  // a code the service does not know changes nothing
  }
}

// This numbering has no calls to set a write mode or clip window, so its frame and image calls
// take the mode from a register and fall back on a fixed one if it is invalid.
void GraphicsService::HandleUtility(dos::Registers& r) {
  using namespace kernel_functions::utility_numbering;
  const DisplayInfo& d = state_.display;
  switch (r.ax) {
    case kEnterGraphics:
      EnterGraphics();
      break;
    case kLeaveGraphics:
      LeaveGraphics();
      break;
    case kGetDisplayMode:
      r.ax = uint16_t(state_.mode);
      break;
    case kInvertScreen:
      InvertScreen();
      break;
    case kClearScreen: {
      auto& page = state_.pages[std::size_t(state_.drawnPage)];
      // Clears the whole drawn page, beyond the clip window too, so the change is reported for the
      // whole page rather than through Drawing.
      std::fill(page.begin(), page.end(), 0);
      if (state_.drawnPage == state_.shownPage) WholeShownPageChanged();
      break;
    }
    case kFrameRect: {
      // The capture rectangle: every colour bit, so exclusive-or shows on any picture.
      const int mode = ValidWriteMode(Signed(r.di)) ? Signed(r.di) : kModeXor;
      const Brush brush{mode, uint8_t(d.colours - 1), nullptr};
      FrameRect(Drawing(Signed(r.cx), Signed(r.si)), Signed(r.bx), Signed(r.cx), Signed(r.dx),
                Signed(r.si), brush);
      break;
    }
    case kGetImage:
      GetImage(state_.pages[std::size_t(state_.drawnPage)].data(), d.width, d.height,
               Normalised(Signed(r.bx), Signed(r.cx), Signed(r.dx), Signed(r.si)), d.planes,
               memory_, Far(r.es, r.di));
      break;
    case kPutImage: {
      // DX holds the mode; a value outside the valid range means replace, whatever
      // state_.writeMode says.
      const int mode = ValidWriteMode(Signed(r.dx)) ? Signed(r.dx) : kModeReplace;
      PutImage(Drawing(), Signed(r.bx), Signed(r.cx), d.planes, mode, memory_, Far(r.es, r.di));
      break;
    }
    case kSetPages:
      SetPages(r.bx, r.cx);
      break;
    case kWriteChar:
      WriteChar(uint8_t(r.bx));
      break;
    case kSetTextPos:
      SetTextPos(Signed(r.bx), Signed(r.cx));
      break;
    case kLoadScreen:
      r.ax = LoadScreen(Far(r.ds, r.si)) ? kOk : kFailed;
      break;
    default:
      break;
  }
}

uint8_t GraphicsService::Colour(uint16_t colour) const {
  // Masking works because the number of colours is a power of two. With 16 colours, 0x1F & 15
  // gives 15; with two, 2 & 1 gives 0, so an even colour number draws black.
  return uint8_t(colour & (state_.display.colours - 1));
}

Brush GraphicsService::Solid(uint16_t colour) const {
  return {state_.writeMode, Colour(colour), nullptr};
}

Brush GraphicsService::Patterned(uint16_t colour) const {
  // The brush points at the pattern in state_ and does not copy it, so it is good for the current
  // call only and must not be kept.
  return {state_.writeMode, Colour(colour), &state_.pattern};
}

const Face& GraphicsService::CurrentFace() {
  if (state_.fontSelected) {
    // When the selected address yields no usable face, the built-in one stands in, but the
    // selection stays and is tried again on the next use.
    if (const Face* face = CachedFace(faceCache_, memory_, state_.font)) return *face;
  }
  return builtinFace_;
}

// Puts pages, clip window, write mode, pattern and text cursor back to their starting values. A
// font selected earlier stays selected. The host is told last, when the new state is complete.
void GraphicsService::EnterGraphics() {
  for (auto& page : state_.pages) std::fill(page.begin(), page.end(), 0);
  state_.mode = state_.display.type;
  state_.shownPage = state_.drawnPage = 0;
  state_.clip = {0, 0, state_.display.width - 1, state_.display.height - 1};
  DrawingChanged();
  state_.writeMode = kModeReplace;
  state_.pattern.fill(0xFF);
  state_.textColumn = state_.textRow = 0;
  WholeShownPageChanged();
  host_.GraphicsModeChanged(true);
}

void GraphicsService::LeaveGraphics() {
  // Only the mode changes: page contents, clip window and the other settings stay as they were
  // until the next EnterGraphics.
  state_.mode = 0;
  WholeShownPageChanged();
  host_.GraphicsModeChanged(false);
}

void GraphicsService::SetPages(uint16_t shown, uint16_t drawn) {
  // Each number is judged by itself: shown = 1 with drawn = 7 switches the shown page and leaves
  // the drawn one alone.
  if (shown <= 1) state_.shownPage = shown;
  if (drawn <= 1) state_.drawnPage = drawn;
  DrawingChanged();
  // Another page on show can differ in every row, so the full height is marked without comparing
  // the two.
  WholeShownPageChanged();
}

void GraphicsService::CopyPage(uint16_t from, uint16_t to) {
  // The numbers are unsigned, so the test against 1 also turns away what a program meant as
  // negative.
  if (from > 1 || to > 1 || from == to) return;
  state_.pages[to] = state_.pages[from];
  // Assigning a vector may move its storage, and the cached canvas points into it.
  DrawingChanged();
  if (int(to) == state_.shownPage) WholeShownPageChanged();
}

void GraphicsService::SetClip(int x1, int y1, int x2, int y2) {
  const DisplayInfo& d = state_.display;
  const Rect r = Normalised(x1, y1, x2, y2);
  // Each edge is clamped by itself, so the window always lies on the page and holds at least one
  // pixel. On a 640-pixel-wide display, x from -10 to 700 becomes 0 to 639, and x from 700 to 800
  // becomes the single column 639.
  state_.clip = {std::clamp(r.left, 0, d.width - 1), std::clamp(r.top, 0, d.height - 1),
                 std::clamp(r.right, 0, d.width - 1), std::clamp(r.bottom, 0, d.height - 1)};
  DrawingChanged();
}

void GraphicsService::SetFillPattern(dos::FarPtr p) {
  const uint8_t* bytes = memory_.At(p, state_.pattern.size());
  // The eight bytes are copied, so the program may reuse its memory afterwards. If the address
  // gives no such range, the old pattern stays.
  if (bytes != nullptr) std::copy_n(bytes, state_.pattern.size(), state_.pattern.begin());
}

// Style 0 draws a single frame, 1 a double one, and other values none. Fill and frames use the
// current write mode, so in exclusive-or mode the old contents show through the fill.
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
  // Centres the title in the clip window: 80 pixels of text in a window of 200 start 60 pixels in.
  // A title wider than the window starts at the left edge and is cut at the right.
  const int x = c.clip.left + std::max(0, (windowWidth - TextWidth(face, *title)) / 2);
  // The band starts one row below the window's top edge (inside a single frame) and is one
  // row taller than its height. The title's own glyphs decide its height: a captured font may
  // hold taller blank glyphs that the title does not use.
  int textHeight = 0;
  for (const char ch : *title) textHeight = std::max(textHeight, face.Height(uint8_t(ch)));
  // With 14-row cells the band covers 25 + 1 rows, so a title 14 rows high gets (26 - 14) / 2 = 6
  // rows above it and starts at top + 7. Text taller than the band starts at the band's top.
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
  uint8_t* out = memory_.At(buffer, kLoadedFontBytes);
  if (out == nullptr) return false;
  // Whatever happens, the buffer is first made into something no font draws from.
  std::fill_n(out, kLoadedFontBytes, 0);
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
  // Drawing() is evaluated before the file is opened, so a failed load also counts as a change of
  // the shown page. The reason for a failure is dropped; the program learns only kFailed.
  return LoadScreenFile(HostPath(*dosName), state_.display, Drawing(), error);
}

void GraphicsService::PrintPage() {
  std::string error;
  const std::string path = gfx::PrintPage(host_.PrintFolder(), state_.display,
                                          state_.pages[std::size_t(state_.drawnPage)], error);
  if (path.empty()) {
    host_.Message("print: " + Printable(error));
    return;
  }
  host_.Message("print: page written to " + Printable(path));
  host_.Log("print " + path);
}

void GraphicsService::InvertScreen() {
  const uint8_t all = uint8_t(state_.display.colours - 1);
  // Works on the shown page, unlike the drawing calls. Flipping every colour bit is its own
  // reverse: with 16 colours, 5 becomes 10 and a second call makes it 5 again.
  for (uint8_t& p : state_.pages[std::size_t(state_.shownPage)]) p ^= all;
  WholeShownPageChanged();
}

void GraphicsService::SetTextPos(int column, int row) {
  // Programs count from 1, the state from 0; zero and negative positions count as 1. There is no
  // upper limit here, since WriteChar pulls the cursor back onto the screen.
  state_.textColumn = std::max(column, 1) - 1;
  state_.textRow = std::max(row, 1) - 1;
}

// Teletype output on the drawing page in the built-in font, white on black. A screen whose
// height is not a whole number of cells has a last text row cut off at the bottom edge.
void GraphicsService::WriteChar(uint8_t c) {
  const DisplayInfo& d = state_.display;
  // Columns are rounded down, so a glyph never runs past the end of a pixel row, while rows are
  // rounded up to include a cut-off last one. With 14-row cells, a height of 348 gives (348 + 13)
  // / 14 = 25 rows.
  const int columns = d.width / d.cellWidth;
  const int rows = (d.height + d.cellHeight - 1) / d.cellHeight;
  auto& page = state_.pages[std::size_t(state_.drawnPage)];
  if (state_.drawnPage == state_.shownPage) WholeShownPageChanged();
  if (c == 13) {
    state_.textColumn = 0;
    return;
  }
  if (c == 10) {
    // A line feed keeps the column; only character 13 returns to the left edge.
    ++state_.textRow;
  } else {
    // A cursor placed beyond the screen writes at the last row and column.
    state_.textColumn = std::min(state_.textColumn, columns - 1);
    state_.textRow = std::min(state_.textRow, rows - 1);
    const BuiltinFont font = BuiltinFontFor(d.cellWidth, d.cellHeight);
    const uint8_t white = uint8_t(d.colours - 1);
    const int x0 = state_.textColumn * d.cellWidth;
    const int y0 = state_.textRow * d.cellHeight;
    // The second condition stops at the bottom edge when the last text row is cut off; without it
    // the glyph would be written past the end of the page.
    for (int y = 0; y < d.cellHeight && y0 + y < d.height; ++y) {
      const uint16_t bits = font.rows == nullptr ? 0 : font.rows[c * font.height + y];
      uint8_t* line = page.data() + std::size_t(y0 + y) * d.width + x0;
      // The leftmost pixel is bit 15, so 0x8000 lights only x = 0. Both glyph and background are
      // stored directly, regardless of write mode and clip window.
      for (int x = 0; x < d.cellWidth; ++x) line[x] = (bits & (0x8000u >> x)) ? white : 0;
    }
    // The wrap happens right after the last column is written, so a character in the bottom right
    // corner scrolls the page at once and not when the next one comes.
    if (++state_.textColumn >= columns) {
      state_.textColumn = 0;
      ++state_.textRow;
    }
  }
  if (state_.textRow >= rows) {
    // Scroll the text up by one line.
    const std::size_t line = std::size_t(d.width) * d.cellHeight;
    // Copying forwards is right for this overlap, as the target lies before the source.
    std::copy(page.begin() + std::ptrdiff_t(line), page.end(), page.begin());
    std::fill(page.begin() + std::ptrdiff_t(line) * (rows - 1), page.end(), 0);
    // One scroll is enough however far down the cursor was: a line feed from row 100 also moves
    // the text by one line and ends on the last row.
    state_.textRow = rows - 1;
  }
}

}  // namespace pc::gfx
