#include "app/command_loop.h"

#include <array>

#include "app/app_state.h"
#include "app/cell_space.h"
#include "app/layer_view.h"
#include "app/view_commands.h"
#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/point_in_rect.h"
#include "toolkit/save_stack.h"

MenuBar CommandBar;
Menu QuitMenu, ClearMenu, NextMenu, RepeatMenu, NextLayerMenu, PreviousLayerMenu, GotoMenu,
    DisplayMenu, PrintMenu;

namespace {

using namespace kernel_main;

// Button numbers as GetMousePresses takes them.
constexpr int16_t kLeftButtonNumber = 0;
constexpr int16_t kRightButtonNumber = 1;

struct TitleSpec {
  Menu* menu;
  const char* title;
  int16_t column;  // x in character widths
  char hotKey;
};

// "+" and "Print" share P; the bar searches in order, so Alt+P opens "+".
const std::array<TitleSpec, 9> kTitles = {{
    {&QuitMenu, "Quit", 2, 'Q'},
    {&ClearMenu, "Clear", 8, 'C'},
    {&NextMenu, "Next", 15, 'N'},
    {&RepeatMenu, "Repeat", 21, 'R'},
    {&NextLayerMenu, "+", 29, 'P'},
    {&PreviousLayerMenu, "-", 32, 'M'},
    {&GotoMenu, "Goto", 35, 'G'},
    {&DisplayMenu, "Display", 41, 'D'},
    {&PrintMenu, "Print", 50, 'P'},
}};

void FillInMenuBar() {
  const int16_t w = CharWidth();
  const int16_t h = CharHeight();
  CommandBar = MenuBar{};
  CommandBar.left = 0;
  CommandBar.top = 0;
  CommandBar.right = MaxX();
  CommandBar.bottom = int16_t(h + 1);
  CommandBar.backdropBottom = MaxY();
  CommandBar.backdropStyle = 1;
  CommandBar.lineHeight = h;
  CommandBar.charWidth = w;
  Menu* previous = nullptr;
  for (const TitleSpec& t : kTitles) {
    Menu& m = *t.menu;
    m = Menu{};
    m.x = int16_t(t.column * w);
    m.y = 0;
    m.titleBottom = int16_t(h + 1);
    m.hotKey = t.hotKey;
    m.title = t.title;
    if (previous == nullptr) {
      CommandBar.firstMenu = &m;
    } else {
      previous->next = &m;
    }
    previous = &m;
  }
}

void ShowLayer(int16_t layer) {
  CurrentLayer = layer;
  DrawLayerLabel(CurrentLayer);
  DrawLayerGrid(CurrentLayer);
}

// Runs the command of the first chosen title, in the order the commands are
// tested.
void RunChosenCommand() {
  if (QuitMenu.chosen) {
    QuitRequested = true;
  } else if (ClearMenu.chosen) {
    ClearCells();
    DrawLayerGrid(CurrentLayer);
  } else if (NextMenu.chosen) {
    NextGeneration();
    DrawLayerGrid(CurrentLayer);
  } else if (RepeatMenu.chosen) {
    RepeatCommand();
  } else if (NextLayerMenu.chosen) {
    if (CurrentLayer < kLastLayer) ShowLayer(int16_t(CurrentLayer + 1));
  } else if (PreviousLayerMenu.chosen) {
    if (CurrentLayer > kFirstLayer) ShowLayer(int16_t(CurrentLayer - 1));
  } else if (DisplayMenu.chosen) {
    DisplayCommand();
  } else if (PrintMenu.chosen) {
    PrintCommand();
  } else if (GotoMenu.chosen) {
    GotoCommand();
  }
}

int16_t PressesOf(int16_t button) {
  int16_t state = 0, count = 0, x = 0, y = 0;
  GetMousePresses(button, state, count, x, y);
  return count;
}

// Where the held button last went down, as the mouse driver keeps it. Its press count is
// reset on the way, which nothing reads between commands (Repeat clears it itself).
bool PressBeganBelowBar(int16_t buttons) {
  const int16_t button = (buttons & 1) != 0 ? kLeftButtonNumber : kRightButtonNumber;
  int16_t state = 0, count = 0, x = 0, y = 0;
  GetMousePresses(button, state, count, x, y);
  return !PointInRect(x, y, CommandBar.left, CommandBar.top, CommandBar.right, CommandBar.bottom);
}

}  // namespace

void RepeatCommand() {
  // The press that chose Repeat, and any before it, must not stop it.
  PressesOf(kRightButtonNumber);
  PressesOf(kLeftButtonNumber);
  for (;;) {
    NextGeneration();
    DrawLayerGrid(CurrentLayer);
    const int16_t left = PressesOf(kLeftButtonNumber);
    const int16_t right = PressesOf(kRightButtonNumber);
    if (dos::KeyPressed() || left != 0 || right != 0) break;
  }
  // A button still held would otherwise edit the cell under the pointer at
  // once.
  int16_t x = 0, y = 0, buttons = 0;
  do {
    GetMouse(x, y, buttons);
  } while (buttons != 0);
}

void SetUpApplication() {
  ClearCells();
  MousePresent = MouseReset();
  if (!MousePresent) {
    LeaveGraphics();
    dos::WriteLn("Locator not installed");
    dos::Halt(1);
  }
  FillInMenuBar();
  CurrentLayer = kFirstLayer;
  ComputeCellSize();
  QuitRequested = false;
}

void OpeningScreen() {
  DrawMenuBar(CommandBar);
  DrawLayerLabel(CurrentLayer);
  DrawLayerGrid(CurrentLayer);
  ShowOpeningAbout();
}

void CommandCycle() {
  bool chosen = false;
  bool areaSaved = false;
  char key = 0;
  char extKey = 0;
  int16_t mouseX = 0;
  int16_t mouseY = 0;
  int16_t buttons = 0;
  PollMenuBar(CommandBar, chosen, areaSaved, key, extKey, mouseX, mouseY, buttons);
  if (chosen) {
    RunChosenCommand();
  } else if (buttons != 0) {
    EditLayerCell(mouseX, mouseY, buttons);
    // A press that began below the bar stays an edit until every button is up: a drag that
    // strays onto the bar must not open a title there and run it on release (Clear, Quit).
    // Keys typed meanwhile are thrown away, as the bar's poll throws them away during a press
    // outside it (Alt+Q, then Enter after the release, must not quit).
    if (PressBeganBelowBar(buttons)) {
      while (buttons != 0) {
        GetMouse(mouseX, mouseY, buttons);
        if (buttons != 0) {
          DiscardKeys();
          EditLayerCell(mouseX, mouseY, buttons);
        }
      }
    }
  }
  // A key that opens no title does nothing.
  if (areaSaved) {
    HideMouse();
    PopScreenArea();
    ShowMouse();
  }
}

void StartUp() {
  StartBinding();
  StartSaveStack();
  SetUpColours();
  SetUpFonts();
  EnterGraphics();
  SetUpApplication();
  ShowMouse();
}

void VoxoraMain() {
  StartUp();
  OpeningScreen();
  do {
    CommandCycle();
  } while (!QuitRequested);
  HideMouse();
  LeaveGraphics();
}
