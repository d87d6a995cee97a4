/*
 * Runs a modal dialog from start to finish: saves the screen beneath, draws, hands control to the
 * mouse or keyboard loop, then restores the screen and the clip window.
 */
#include "toolkit/dialog.h"

#include "kernel/main_edition.h"
#include "toolkit/dialog_chain.h"
#include "toolkit/dialog_draw.h"
#include "toolkit/dialog_keyboard.h"
#include "toolkit/dialog_mouse.h"
#include "toolkit/save_stack.h"

using namespace kernel_main;

void RunDialog(Dialog& dialog) {
  // Hidden before the save, or the pointer's image would be stored and put back with the area.
  if (MousePresent) HideMouse();
  const int16_t clipLeft = GetClipLeft(), clipTop = GetClipTop();
  const int16_t clipRight = GetClipRight(), clipBottom = GetClipBottom();

  // The saved area covers whole 8-pixel bytes; drawing stays inside the dialog.
  SetClip(int16_t(dialog.left & ~7), dialog.top, int16_t((dialog.right & ~7) + 7), dialog.bottom);
  // For a dialog from 13 to 50 the saved columns are 8 to 55.
  PushScreenArea();
  SetClip(dialog.left, dialog.top, dialog.right, dialog.bottom);
  DrawDialog(dialog);
  // The records may still carry a choice from an earlier run.
  ResetChosen(dialog);

  if (MousePresent) {
    ShowMouse();
    MouseLoop(dialog);
    HideMouse();
  } else {
    KeyboardLoop(dialog);
  }

  PopScreenArea();
  SetClip(clipLeft, clipTop, clipRight, clipBottom);
  if (MousePresent) ShowMouse();
}
