// The graphics service on interrupt 66h: a software raster with two pages of one colour index
// per pixel, answering the main or the utility numbering of function codes.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos_types.h"
#include "machine/gfx/display.h"
#include "machine/gfx/raster.h"
#include "machine/gfx/text.h"
#include "machine/kernel_functions.h"

namespace pc {
class Memory;
}

namespace pc::gfx {

enum class Numbering { Main, Utility };

// One call as it arrived: the function code and the registers before the call.
struct Call {
  uint16_t function = 0;
  dos::Registers regs;
};

struct ClipWindow {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct State {
  DisplayInfo display;
  int mode = 0;                               // 0: text screen, else the display type
  std::array<std::vector<uint8_t>, 2> pages;  // width * height colour indices each
  int shownPage = 0;
  int drawnPage = 0;
  ClipWindow clip;
  int writeMode = 3;  // 1 or, 2 exclusive-or, 3 replace
  std::array<uint8_t, 8> pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  dos::FarPtr font;                 // selected font buffer; used while it holds a valid loaded font
  bool fontSelected = false;        // false: the built-in font of the display's cell
  int textColumn = 0, textRow = 0;  // WriteChar cursor, in character cells from 0
};

// What the service needs of the machine it runs in, besides the memory.
class ServiceHost {
 public:
  // Graphics were entered (true) or left (false).
  virtual void GraphicsModeChanged(bool on) = 0;
  // The folder that printed pages go into.
  virtual std::string PrintFolder() const = 0;
  // A line for the machine's log (PC_LOG).
  virtual void Log(const std::string& line) = 0;
  // A line for the person at the machine (standard error).
  virtual void Message(const std::string& line) = 0;

 protected:
  ~ServiceHost() = default;
};

class GraphicsService {
 public:
  GraphicsService(Memory& memory, ServiceHost& host, int displayType, Numbering numbering);

  void Handle(dos::Registers& r);
  // Handle as a plain entry for the interrupt: `service` is the GraphicsService. Inline, so
  // that the machine's interrupt, which calls it by name, sends the calls a picture is made of
  // straight on to small functions of their own.
  [[gnu::always_inline]] static void Serve(void* service, dos::Registers& r) {
    GraphicsService& g = *static_cast<GraphicsService*>(service);
    if (g.recordCalls) return g.RecordAndServe(r);
    g.Dispatch(r);
  }

  const State& state() const { return state_; }
  // For a test or a front end to look at or set pixels; the pages' sizes, the drawing page and
  // the clip window change through calls only, which keep the drawing canvas with them.
  State& state() { return state_; }
  const DisplayInfo& display() const { return state_.display; }
  Numbering numbering() const { return numbering_; }
  const std::vector<uint8_t>& ShownPixels() const { return state_.pages[state_.shownPage]; }
  // Counts frames drawn onto the shown page, so a front end can present only what changed.
  uint64_t shownVersion() const { return shownVersion_; }
  // The rows of the shown page that calls may have changed since the last time they were taken,
  // so a front end compares or copies those rows alone; taking them forgets them.
  RowRange TakeChangedRows();

  // Every call, in order, when a test switches the record on; off otherwise, as a long session
  // would keep every call in memory.
  std::vector<Call> calls;
  bool recordCalls = false;

 private:
  void Record(const dos::Registers& r);
  void RecordAndServe(dos::Registers& r);
  // Triangles and lines to their own functions, the rest to one large one. (Kept out of line,
  // each, or the compiler folds them back into one frame.)
  [[gnu::always_inline]] void Dispatch(dos::Registers& r) {
    using namespace kernel_functions::main_numbering;
    if (numbering_ == Numbering::Main) {
      switch (r.ax) {
        case kFillTriangle:
          return TriangleCall(r, false);
        case kPatternTriangle:
          return TriangleCall(r, true);
        case kDrawLine:
          return LineCall(r);
        default:
          break;
      }
    }
    OtherCall(r);
  }
  template <typename Work>
  void Counted(Work&& work);
  void ShapeDrawn(int top, int bottom);
  void TriangleCall(const dos::Registers& r, bool patterned);
  void LineCall(const dos::Registers& r);
  void OtherCall(dos::Registers& r);
  void HandleMain(dos::Registers& r);
  void HandleUtility(dos::Registers& r);
  void EnterGraphics();
  void LeaveGraphics();
  void WriteChar(uint8_t c);
  void SetTextPos(int column, int row);

  // The drawing page with the clip window; drawing through it marks the shown page as changed
  // when the two pages are one: the clip window's rows, or those of rows y1..y2 (either order)
  // within it.
  const Canvas& Drawing();
  const Canvas& Drawing(int y1, int y2);
  const Canvas& Drawing(int y1, int y2, int y3);
  // The drawing page and the clip window changed: the canvas that Drawing hands out follows.
  void DrawingChanged();
  // Pages switched or copied, the whole shown page rewritten.
  void WholeShownPageChanged();
  Brush Solid(uint16_t colour) const;
  Brush Patterned(uint16_t colour) const;
  uint8_t Colour(uint16_t colour) const;
  const Face& CurrentFace();
  void SetPages(uint16_t shown, uint16_t drawn);
  void CopyPage(uint16_t from, uint16_t to);
  void SetClip(int x1, int y1, int x2, int y2);
  void SetFillPattern(dos::FarPtr p);
  void ClearWindow(int style, uint16_t fill, uint16_t frame);
  void DrawWindowTitle(uint16_t colour, dos::FarPtr text);
  void DrawTextAt(int x, int y, uint16_t colour, dos::FarPtr text);
  int TextWidthOf(dos::FarPtr text);
  bool LoadFont(dos::FarPtr name, dos::FarPtr buffer);
  bool LoadScreen(dos::FarPtr name);
  void PrintPage();
  void InvertScreen();

  Memory& memory_;
  ServiceHost& host_;
  Numbering numbering_;
  State state_;
  Canvas drawing_;    // the drawing page with the clip window, kept from the state
  Brush shapeBrush_;  // what the triangle or line being drawn is painted with
  Face builtinFace_;
  FaceCache faceCache_;
  uint64_t shownVersion_ = 0;
  bool shownChanged_ = false;  // set by a call that may have changed the shown page
  // Empty as a range that any union of rows replaces: min and max alone keep it.
  static constexpr RowRange kNoRows{INT_MAX, INT_MIN};
  RowRange changedRows_ = kNoRows;
};

}  // namespace pc::gfx
