/*
 * Runs dialogs and perspective pictures over the main screen. Display and Print paint over the
 * grid area, so both finish by redrawing CurrentLayer, which here only a valid Goto answer
 * changes.
 */
#include "app/view_commands.h"

#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/layer_view.h"
#include "app/perspective.h"
#include "formats/integer_text.h"
#include "toolkit/standard_dialogs.h"

namespace {

constexpr int16_t kLayerDigits = 3;  // room for "-1", "16" and "$F" as well as 1..15

}  // namespace

void ShowOpeningAbout() {
  AboutBox("Voxora");
}

void DisplayCommand() {
  DrawPerspective();
  WaitBox();
  DrawLayerGrid(CurrentLayer);
}

void PrintCommand() {
  // PrintPerspective takes the picture from the screen, so it must be drawn first.
  DrawPerspective();
  PrintPerspective();
  DrawLayerGrid(CurrentLayer);
}

void GotoCommand() {
  const std::string answer =
      InputBox(std::to_string(CurrentLayer), "Enter layer (1..15):", kLayerDigits);
  if (answer.empty()) return;
  const std::optional<int16_t> layer = ReadInteger(answer);
  if (!layer) {
    MessageBox("Error in numerical input");
    return;
  }
  // Tested before the assignment, so 0 or 16 leaves CurrentLayer as it was.
  if (*layer < kFirstLayer || *layer > kLastLayer) {
    MessageBox("Input out of range");
    return;
  }
  CurrentLayer = *layer;
  DrawLayerGrid(CurrentLayer);
  DrawLayerLabel(CurrentLayer);
}
