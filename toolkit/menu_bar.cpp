#include "toolkit/menu_bar.h"

#include <vector>

#include "formats/words.h"
#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/key_codes.h"
#include "toolkit/point_in_rect.h"
#include "toolkit/save_stack.h"

using namespace kernel_main;

namespace {

constexpr int16_t kTextStyle = 2;

using namespace key_codes;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
bool IsLetter(char c) {
  return Upper(c) >= 'A' && Upper(c) <= 'Z';
}

// Entries that can be chosen and disabled ones show their text; separators do not.
bool HasText(const MenuEntry& e) {
  return e.kind == EntryKind::Choosable || e.kind == EntryKind::Disabled;
}
bool Enabled(const MenuEntry* e) {
  return e != nullptr && e->kind == EntryKind::Choosable;
}

// A bitmap's header: width - 1, then the row count, little-endian words.
int16_t BitmapWord(dos::FarPtr bitmap, int index) {
  return int16_t(GetWord(dos::Mem(bitmap, 4) + 2 * index));
}
int16_t BitmapWidth(dos::FarPtr bitmap) {
  return int16_t(BitmapWord(bitmap, 0) + 1);
}
int16_t BitmapHeight(dos::FarPtr bitmap) {
  return BitmapWord(bitmap, 1);
}

// Patterns reach the kernel by address, so the checkerboard needs a copy in PC memory.
void SelectBackdropPattern() {
  SetFillPattern(StaticCopy(BackdropPattern));
}

// Saved areas are taken on whole bytes of the image rows: the left edge down to a multiple of
// 8, the right edge up to the next 8k + 7.
int16_t ByteLeft(int16_t x) {
  return int16_t(x - (x % 8 + 8) % 8);
}
int16_t ByteRight(int16_t x) {
  return int16_t(x + 7 - (x % 8 + 8) % 8);
}

int16_t TitleWidth(const Menu& t) {
  return TextWidth(kTextStyle, t.title);
}

// Where a press opens the title `width` pixels wide.
bool InTitle(const Menu& t, int16_t width, int16_t x, int16_t y) {
  return PointInRect(x, y, int16_t(t.x - 2), t.y, int16_t(t.x + width + 2),
                     int16_t(t.titleBottom - 1));
}
// While a title without entries is held, the row titleBottom counts as well.
bool InTitleWithBottom(const Menu& t, int16_t width, int16_t x, int16_t y) {
  return PointInRect(x, y, int16_t(t.x - 2), t.y, int16_t(t.x + width + 2), t.titleBottom);
}

bool InBar(const MenuBar& bar, int16_t x, int16_t y) {
  return PointInRect(x, y, bar.left, bar.top, bar.right, bar.bottom);
}

// Marks or unmarks an entry by exclusive-or.
void ToggleEntryHighlight(const Menu& t, const MenuEntry& e) {
  SetWriteMode(2);
  FillRect(t.boxLeft + 1, e.top, t.boxRight - 1, e.bottom, HighlightColour);
  SetWriteMode(3);
}

int EnabledCount(const Menu& t) {
  int n = 0;
  for (const MenuEntry* e = t.firstEntry; e != nullptr; e = e->next) n += Enabled(e);
  return n;
}

// The next enabled entry after `from`, wrapping from the last entry to the first; `from` itself
// when it is the only one.
MenuEntry* NextEnabled(const Menu& t, MenuEntry* from) {
  MenuEntry* e = from;
  do {
    e = e->next != nullptr ? e->next : t.firstEntry;
  } while (!Enabled(e) && e != from);
  return e;
}

// The previous enabled entry before `from`, wrapping from the first entry to the last.
MenuEntry* PrevEnabled(const Menu& t, MenuEntry* from) {
  MenuEntry* found = nullptr;
  for (MenuEntry* e = t.firstEntry; e != from; e = e->next)
    if (Enabled(e)) found = e;
  if (found != nullptr) return found;
  for (MenuEntry* e = from->next; e != nullptr; e = e->next)
    if (Enabled(e)) found = e;
  return found != nullptr ? found : from;
}

// Where the keyboard highlight starts when a title is opened or reached with Left or Right.
void SettleCurrentEntry(Menu& t) {
  if (!Enabled(t.currentEntry)) t.currentEntry = NextEnabled(t, t.firstEntry);
}

Menu* PrevTitle(const MenuBar& bar, const Menu* t) {
  Menu* last = bar.firstMenu;
  for (Menu* m = bar.firstMenu; m != nullptr; m = m->next) {
    if (m->next == t) return m;
    last = m;
  }
  return last;  // before the first comes the last
}

Menu* NextTitle(const MenuBar& bar, const Menu* t) {
  return t->next != nullptr ? t->next : bar.firstMenu;
}

// The first title whose hot key gives `code` with Alt. A hot key that is no letter A..Z has no
// Alt code, so such a title is reached only with the mouse or by moving along the bar.
Menu* TitleForAltCode(const MenuBar& bar, char code) {
  for (Menu* m = bar.firstMenu; m != nullptr; m = m->next) {
    char letter = Upper(m->hotKey);
    if (letter >= 'A' && letter <= 'Z' && AltLetterCodes[letter - 'A'] == uint8_t(code)) return m;
  }
  return nullptr;
}

// Puts back what the open title covered. Inside the pull-down the clip window is the box, which
// leaves out the title's highlight, so the whole screen is allowed for the restore.
void CloseTitle(bool& areaSaved) {
  SetClip(0, 0, MaxX(), MaxY());
  PopScreenArea();
  areaSaved = false;
}

struct PollState {
  MenuBar& bar;
  bool& chosen;
  bool& areaSaved;
  bool& done;
  int16_t& mouseX;
  int16_t& mouseY;
  int16_t& buttons;
  // The titles' widths in bar order, measured at the first press in the bar. Neither a title's
  // text nor the font can change while PollMenuBar runs, so a pass with a button held costs
  // rectangle tests, not a measurement of every title.
  std::vector<int16_t> titleWidths;
};

const std::vector<int16_t>& TitleWidths(PollState& s) {
  if (s.titleWidths.empty()) {
    for (const Menu* t = s.bar.firstMenu; t != nullptr; t = t->next) {
      s.titleWidths.push_back(TitleWidth(*t));
    }
  }
  return s.titleWidths;
}

// The first title other than `t`, in bar order, whose rectangle (`withBottom`: with the row
// titleBottom) holds (x, y); null when there is none.
Menu* OtherTitleAt(PollState& s, const Menu* t, int16_t x, int16_t y, bool withBottom) {
  const std::vector<int16_t>& widths = TitleWidths(s);
  std::size_t i = 0;
  for (Menu* u = s.bar.firstMenu; u != nullptr; u = u->next, ++i) {
    if (u == t) continue;
    if (withBottom ? InTitleWithBottom(*u, widths[i], x, y) : InTitle(*u, widths[i], x, y))
      return u;
  }
  return nullptr;
}

// Follows the pointer after a press opened `t`, until the buttons are released.
void TrackMouse(PollState& s, Menu* t) {
  MenuEntry* lit = nullptr;
  auto toggle = [&t](MenuEntry* e) {
    HideMouse();
    ToggleEntryHighlight(*t, *e);
    ShowMouse();
  };
  auto unlight = [&] {
    if (lit != nullptr) toggle(lit);
    lit = nullptr;
  };
  auto switchTo = [&](Menu* u) {
    HideMouse();
    CloseTitle(s.areaSaved);
    DrawPullDown(s.bar, *u, s.areaSaved);
    ShowMouse();
    lit = nullptr;
    t = u;
  };
  do {
    GetMouse(s.mouseX, s.mouseY, s.buttons);
    const int16_t mx = s.mouseX, my = s.mouseY;
    if (t->firstEntry != nullptr) {
      bool inEntry = false;
      for (MenuEntry* e = t->firstEntry; e != nullptr && !inEntry; e = e->next) {
        if (!PointInRect(mx, my, t->boxLeft, e->top, t->boxRight, e->bottom)) continue;
        inEntry = true;
        if (!Enabled(e)) {
          unlight();
        } else if (e != lit) {
          unlight();
          t->currentEntry = e;
          toggle(e);
          lit = e;
        }
      }
      if (!inEntry) unlight();
      if (!inEntry && s.buttons != 0 && InBar(s.bar, mx, my) &&
          !PointInRect(mx, my, t->boxLeft, t->boxTop, t->boxRight, t->boxBottom)) {
        if (Menu* u = OtherTitleAt(s, t, mx, my, false)) switchTo(u);
      }
    } else if (s.buttons != 0) {
      if (Menu* u = OtherTitleAt(s, t, mx, my, true)) switchTo(u);
    }
  } while (s.buttons != 0);

  if (t->firstEntry == nullptr || lit != nullptr) {
    if (lit != nullptr) lit->chosen = true;
    t->chosen = true;
    s.chosen = true;
    s.done = true;
  } else {
    HideMouse();
    CloseTitle(s.areaSaved);
    ShowMouse();
  }
}

void MousePart(PollState& s) {
  GetMouse(s.mouseX, s.mouseY, s.buttons);
  if (s.buttons == 0) return;
  if (!InBar(s.bar, s.mouseX, s.mouseY)) {
    s.done = true;
    DiscardKeys();
    return;
  }
  const std::vector<int16_t>& widths = TitleWidths(s);
  std::size_t i = 0;
  for (Menu* t = s.bar.firstMenu; t != nullptr && !s.done; t = t->next, ++i) {
    GetMouse(s.mouseX, s.mouseY, s.buttons);
    if (s.buttons == 0 || !InTitle(*t, widths[i], s.mouseX, s.mouseY)) continue;
    LayoutMenus(s.bar);
    HideMouse();
    DrawPullDown(s.bar, *t, s.areaSaved);
    ShowMouse();
    TrackMouse(s, t);
  }
  DiscardKeys();
}

// A title opened with Alt and its letter: keys move along the bar and the entries until one is
// chosen or Esc closes the title.
void KeyboardMenu(PollState& s, Menu* t) {
  if (MousePresent) HideMouse();
  LayoutMenus(s.bar);
  DrawPullDown(s.bar, *t, s.areaSaved);
  int n = EnabledCount(*t);
  if (n > 0) {
    SettleCurrentEntry(*t);
    ToggleEntryHighlight(*t, *t->currentEntry);
  }
  bool escaped = false;
  while (!s.done && !escaped) {
    const char c = dos::ReadKey();
    const uint8_t ext = c == 0 ? uint8_t(dos::ReadKey()) : 0;
    if (n > 0) ToggleEntryHighlight(*t, *t->currentEntry);
    auto choose = [&] {
      t->chosen = true;
      if (n > 0) t->currentEntry->chosen = true;
      s.chosen = true;
      s.done = true;
    };
    if (c == kEscape) {
      escaped = true;
    } else if (c == kEnter) {
      choose();
    } else if (IsLetter(c)) {
      if (n > 0) {
        for (MenuEntry* e = t->firstEntry; e != nullptr; e = e->next) {
          if (Enabled(e) && e->hotKey == Upper(c)) {
            t->currentEntry = e;
            choose();
            break;
          }
        }
      }
    } else if (c == 0 && (ext == kScanLeft || ext == kScanRight)) {
      CloseTitle(s.areaSaved);
      t = ext == kScanLeft ? PrevTitle(s.bar, t) : NextTitle(s.bar, t);
      DrawPullDown(s.bar, *t, s.areaSaved);
      n = EnabledCount(*t);
      if (n > 0) SettleCurrentEntry(*t);
    } else if (c == 0 && ext == kScanUp && n > 0) {
      t->currentEntry = PrevEnabled(*t, t->currentEntry);
    } else if (c == 0 && ext == kScanDown && n > 0) {
      t->currentEntry = NextEnabled(*t, t->currentEntry);
    }
    if (n > 0) ToggleEntryHighlight(*t, *t->currentEntry);
  }
  if (escaped) CloseTitle(s.areaSaved);
  if (MousePresent) ShowMouse();
}

void KeyboardPart(PollState& s, char& key, char& extKey) {
  key = dos::ReadKey();
  if (key != 0) {
    s.done = true;
    return;
  }
  extKey = dos::ReadKey();
  Menu* t = TitleForAltCode(s.bar, extKey);
  if (t == nullptr) {
    s.done = true;
    return;
  }
  KeyboardMenu(s, t);
}

}  // namespace

void DrawMenuBar(MenuBar& bar) {
  if (MousePresent) HideMouse();
  FillRect(bar.left, bar.top, bar.right, bar.bottom - 1, MenuBarColour);
  DrawHLine(bar.left, bar.right, bar.bottom, MenuLineColour);
  for (Menu* t = bar.firstMenu; t != nullptr; t = t->next) {
    DrawText(t->x + 2, t->y + 1, kTextStyle, TextColour, t->title);
    t->currentEntry = t->firstEntry;
  }
  if (bar.backdropStyle == 1) {
    SelectBackdropPattern();
    PatternRect(bar.left, bar.bottom + 1, bar.right, bar.backdropBottom, BackdropColour);
  } else if (bar.backdropStyle == 2) {
    FillRect(bar.left, bar.bottom + 1, bar.right, bar.backdropBottom, BackdropColour);
  }
  if (MousePresent) ShowMouse();
}

void LayoutMenus(MenuBar& bar) {
  for (Menu* t = bar.firstMenu; t != nullptr; t = t->next) {
    t->chosen = false;
    t->hotKey = Upper(t->hotKey);
    int16_t a = t->titleBottom + bar.lineHeight;  // one line below the title
    int16_t widest = 0;
    for (MenuEntry* e = t->firstEntry; e != nullptr; e = e->next) {
      e->hotKey = Upper(e->hotKey);
      e->chosen = false;
      e->top = a;
      int16_t h = bar.lineHeight - 1;
      if (HasText(*e)) {
        int16_t width = TextWidth(kTextStyle, e->text);
        if (!dos::IsNil(e->bitmap)) {
          width = int16_t(width + BitmapWidth(e->bitmap) + 2 * bar.charWidth);
          if (BitmapHeight(e->bitmap) + 4 > bar.lineHeight) h = BitmapHeight(e->bitmap) + 4;
        }
        if (width > widest) widest = width;
      }
      e->bottom = a + h;
      a = e->bottom + 1;
    }
    t->boxWidth = int16_t(5 * bar.charWidth + widest);
    t->boxLeft = t->x;
    t->boxRight = int16_t(t->boxLeft + t->boxWidth - 1);
    if (t->firstEntry != nullptr) {
      t->boxTop = t->titleBottom;
      t->boxBottom = a + bar.lineHeight;
    } else {
      t->boxTop = t->y;
      t->boxBottom = t->titleBottom;
    }
  }
}

void DrawPullDown(MenuBar& bar, Menu& t, bool& areaSaved) {
  SetClip(0, 0, MaxX(), MaxY());
  const int16_t titleRight = int16_t(t.x + TitleWidth(t) + 4);
  int16_t left = t.x, right = titleRight;
  if (t.firstEntry != nullptr) {
    left = t.boxLeft;
    right = titleRight < t.boxRight ? t.boxRight : titleRight;
  }
  SetClip(ByteLeft(left), t.y, ByteRight(right), t.boxBottom);
  PushScreenArea();

  SetWriteMode(2);
  FillRect(t.x, t.y, titleRight, t.titleBottom - 1, HighlightColour);
  SetWriteMode(3);
  areaSaved = true;
  if (t.firstEntry == nullptr) return;

  SetClip(t.boxLeft, t.boxTop, t.boxRight, t.boxBottom);
  ClearWindow(0, PullDownColour, MenuLineColour);
  const int16_t m = bar.charWidth;
  for (const MenuEntry* e = t.firstEntry; e != nullptr; e = e->next) {
    const int16_t mid = int16_t((e->top + e->bottom) / 2);
    if (HasText(*e)) {
      if (!dos::IsNil(e->bitmap)) {
        DrawText(int16_t(t.boxLeft + 2 * m), int16_t(mid - bar.lineHeight / 2), kTextStyle,
                 TextColour, e->text);
        DrawBitmap(int16_t(t.boxRight - 2 * m - BitmapWidth(e->bitmap)), int16_t(e->top + 2),
                   MenuLineColour, WindowColour, e->bitmap);
      } else {
        DrawText(int16_t(t.boxLeft + 2 * m), e->top, kTextStyle, TextColour, e->text);
      }
      if (e->kind == EntryKind::Disabled) {
        // Half the text's pixels take the pull-down colour: greyed.
        SelectBackdropPattern();
        SetWriteMode(1);
        PatternRect(t.boxLeft + 1, e->top, t.boxRight - 1, e->bottom, PullDownColour);
        SetWriteMode(3);
      }
    } else if (e->kind == EntryKind::Line) {
      DrawHLine(t.boxLeft + 1, t.boxRight - 1, mid, MenuLineColour);
    } else if (e->kind == EntryKind::DottedLine) {
      SelectBackdropPattern();
      PatternHLine(t.boxLeft + 1, t.boxRight - 1, mid, MenuLineColour);
    }
  }
}

void DiscardKeys() {
  while (dos::KeyPressed()) dos::ReadKey();
}

void PollMenuBar(MenuBar& bar, bool& chosen, bool& areaSaved, char& key, char& extKey,
                 int16_t& mouseX, int16_t& mouseY, int16_t& buttons) {
  const int16_t clipLeft = GetClipLeft(), clipTop = GetClipTop();
  const int16_t clipRight = GetClipRight(), clipBottom = GetClipBottom();
  chosen = false;
  areaSaved = false;
  bool done = false;
  PollState s{bar, chosen, areaSaved, done, mouseX, mouseY, buttons, {}};
  while (!done) {
    if (MousePresent) MousePart(s);
    if (!done && dos::KeyPressed()) KeyboardPart(s, key, extKey);
  }
  SetClip(clipLeft, clipTop, clipRight, clipBottom);
}
