/*
 * Builds the message, wait, about and input boxes from the toolkit's dialog records and runs them.
 * Each box has a layout function that fills records owned by its caller, and a function that
 * creates those records as locals, lays them out and hands them to RunDialog. The items are linked
 * by plain pointers, so they have to live until RunDialog returns. The about box differs: it
 * paints a panel of its own over a saved screen area and runs a dialog holding just the button on
 * top of it.
 */
#include "toolkit/standard_dialogs.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "formats/image_layout.h"
#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"

using namespace kernel_main;

const char* const AboutNotice = "A cellular automaton in three dimensions";

namespace {

constexpr int16_t kTextStyle = 2;
constexpr int16_t kIconWidth = 30;
constexpr int kIconRowBytes = int(ImageRowBytes(kIconWidth));
constexpr int16_t kTallBand = 25;
constexpr int16_t kShortBand = 16;
constexpr int16_t kFieldShownLimit = 20;

// Rounded down to a multiple of 8, so that a box starts or ends on a whole byte of pixels.
int16_t ByteFloor(int16_t v) {
  // 203 becomes 200. Right edges add 7 to the result, giving 207, the last pixel of that byte.
  // Negative values also go down: -3 becomes -8.
  return int16_t(v & ~7);
}

// A run of set pixels: rows first to last, columns first to last, all inclusive.
struct IconRun {
  int firstRow, lastRow, firstColumn, lastColumn;
};

// Builds a one-plane kernel image at compile time by setting the bits of each run. The leftmost
// pixel is the highest bit of its byte: column 13 is bit 0x04 of the row's second byte.
template <int Rows>
constexpr std::array<uint8_t, ImageBytes(kIconWidth, Rows, 1)> IconImage(
    std::initializer_list<IconRun> runs) {
  std::array<uint8_t, ImageBytes(kIconWidth, Rows, 1)> image{};
  // The high bytes of both numbers stay zero from the initialiser, which is enough while width and
  // rows are below 256.
  image[0] = kIconWidth - 1;  // the width less one, then the row count, low byte first
  image[2] = Rows;
  for (const IconRun& run : runs)
    for (int row = run.firstRow; row <= run.lastRow; ++row)
      for (int column = run.firstColumn; column <= run.lastColumn; ++column)
        image[kImageHeaderBytes + std::size_t(row * kIconRowBytes + column / 8)] |=
            uint8_t(0x80 >> (column % 8));
  return image;
}

// A stroke in rows 1 to 16 above a dot in rows 19 to 22, rounded by its narrower first and last
// rows.
constexpr auto kTallIcon =
    IconImage<25>({{1, 16, 10, 15}, {19, 19, 11, 14}, {20, 21, 10, 15}, {22, 22, 11, 14}});
constexpr auto kShortIcon =
    IconImage<15>({{1, 9, 13, 16}, {11, 11, 14, 15}, {12, 12, 13, 16}, {13, 13, 14, 15}});

// What every standard dialog shares: the two fonts, the character cell, no fixed texts.
void StartDialog(Dialog& dialog, int16_t cw, int16_t ch) {
  // Clears whatever an earlier layout left in the record, so a field that a layout function does
  // not set has its default.
  dialog = Dialog{};
  dialog.font = NormalFont;
  dialog.boldFont = BoldFont;
  dialog.charWidth = cw;
  dialog.charHeight = ch;
}

// Resets the whole record, its link included, so items must be chained after this call.
void MakeButton(DialogItem& button, int16_t x, int16_t y, const char* caption, uint8_t role) {
  button = DialogItem{};
  button.kind = ItemKind::Button;
  button.shape = 0;
  button.x = x;
  button.y = y;
  button.caption = caption;
  button.role = role;
}

}  // namespace

// The kernel draws icons by address, so they need copies in PC memory.
dos::FarPtr TallExclamationIcon() {
  return StaticCopy(kTallIcon);
}

dos::FarPtr ShortExclamationIcon() {
  return StaticCopy(kShortIcon);
}

void LayOutMessageBox(std::string_view message, Dialog& dialog, DialogItem& continueButton) {
  // A longer message is cut before it is measured, so the box fits the text that is shown.
  const std::string_view shown = message.substr(0, std::min(message.size(), kMessageLength));
  // The box is as wide as the bold title plus ten cells.
  SelectFont(BoldFont);
  // Width and cell are both read while the bold font is selected; the normal font is selected
  // again before returning.
  const int16_t tw = TextWidth(kTextStyle, shown);
  const int16_t cw = CharWidth(), ch = CharHeight();
  const int16_t midX = int16_t(MaxX() / 2), midY = int16_t(MaxY() / 2);
  SelectFont(NormalFont);

  StartDialog(dialog, cw, ch);
  // With midX 319, cells 8 wide and a title of 100 pixels, the left edge is 229 rounded down to
  // 224, and the right edge is 409 taken to 408 + 7 = 415.
  dialog.left = ByteFloor(int16_t(midX - 5 * cw - tw / 2));
  dialog.top = int16_t(midY - 3 * ch);
  dialog.right = int16_t(ByteFloor(int16_t(midX + 5 * cw + tw / 2)) + 7);
  dialog.bottom = int16_t(midY + 4 * ch);
  dialog.frameStyle = 1;
  dialog.title = std::string(shown);
  dialog.titleBand = true;
  // The short mark and band fit the 8-pixel cells of modes 2 and 4.
  const int16_t mode = GetDisplayMode();
  const bool shortCell = mode == 2 || mode == 4;
  dialog.icon = shortCell ? ShortExclamationIcon() : TallExclamationIcon();
  dialog.bandHeight = shortCell ? kShortBand : kTallBand;

  MakeButton(continueButton, int16_t((dialog.left + dialog.right) / 2),
             int16_t(dialog.top + 4 * ch), "Continue", kDefaultRole);
  dialog.items = &continueButton;
}

void MessageBox(std::string_view message) {
  Dialog dialog;
  DialogItem continueButton;
  LayOutMessageBox(message, dialog, continueButton);
  RunDialog(dialog);
}

void LayOutWaitBox(Dialog& dialog, DialogItem& continueButton) {
  // No font is selected here, so the box takes its size from the font in force at the call.
  const int16_t cw = CharWidth(), ch = CharHeight();
  const int16_t midX = int16_t(MaxX() / 2);
  StartDialog(dialog, cw, ch);
  dialog.left = int16_t(midX - 10 * cw);
  dialog.right = int16_t(midX + 10 * cw);
  // Sits at the foot of the screen: with MaxY 349 and 14-pixel cells it covers rows 307 to 347.
  dialog.top = int16_t(MaxY() - 3 * ch);
  dialog.bottom = int16_t(MaxY() - 2);
  dialog.frameStyle = 1;
  MakeButton(continueButton, int16_t((dialog.left + dialog.right) / 2),
             int16_t((dialog.top + dialog.bottom) / 2), "Continue", kDefaultRole);
  dialog.items = &continueButton;
}

void WaitBox() {
  Dialog dialog;
  DialogItem continueButton;
  LayOutWaitBox(dialog, continueButton);
  RunDialog(dialog);
}

AboutPanel AboutPanelArea() {
  const int16_t maxX = MaxX(), maxY = MaxY();
  // On a screen with MaxX 639 and MaxY 349 this gives columns 128 to 511 and rows 116 to 262.
  return {128, int16_t(maxY / 3), int16_t(maxX - 128), int16_t(maxY - maxY / 4)};
}

std::string MemoryLine() {
  return std::to_string(dos::MemAvail()) + " bytes free";
}

void LayOutAboutButton(Dialog& dialog, DialogItem& continueButton) {
  const int16_t cw = CharWidth(), ch = CharHeight();
  const int16_t midX = int16_t(MaxX() / 2);
  // Measured up from the panel's bottom so that the button lands inside it: a bottom of 262 and
  // 14-pixel cells give rows 220 to 248.
  const int16_t panelBottom = AboutPanelArea().bottom;
  StartDialog(dialog, cw, ch);
  dialog.left = int16_t(midX - 10 * cw);
  dialog.right = int16_t(midX + 10 * cw);
  dialog.top = int16_t(panelBottom - 3 * ch);
  dialog.bottom = int16_t(panelBottom - ch);
  dialog.frameStyle = 0;
  MakeButton(continueButton, int16_t((dialog.left + dialog.right) / 2),
             int16_t((dialog.top + dialog.bottom) / 2), "Continue", kDefaultRole);
  dialog.items = &continueButton;
}

void AboutBox(std::string_view title) {
  const AboutPanel panel = AboutPanelArea();
  const int16_t ch = CharHeight();
  // Read before PushScreenArea takes its heap blocks, so the figure does not count the memory used
  // by this box's own saved area.
  const std::string memory = MemoryLine();

  // The clip window is what PushScreenArea saves, so it has to be set first. Its sides are widened
  // to whole bytes of pixels.
  SetClip(int16_t(panel.left / 8 * 8), panel.top, int16_t(panel.right / 8 * 8 + 7), panel.bottom);
  // The pointer must be off the screen while the area is saved, or its image would be saved and
  // later put back with the pixels.
  if (MousePresent) HideMouse();
  PushScreenArea();
  ClearWindow(1, WindowColour, WindowFrameColour);
  SelectFont(BoldFont);
  DrawWindowTitle(kTextStyle, TextColour, title);
  SelectFont(NormalFont);
  const int16_t midX = int16_t((panel.right - panel.left) / 2 + panel.left);
  const int16_t noticeY = int16_t((panel.bottom - panel.top) / 3 + panel.top);
  DrawText(int16_t(midX - TextWidth(kTextStyle, AboutNotice) / 2), noticeY, kTextStyle, TextColour,
           AboutNotice);
  DrawText(int16_t(midX - TextWidth(kTextStyle, memory) / 2), int16_t(noticeY + 2 * ch), kTextStyle,
           TextColour, memory);
  if (MousePresent) ShowMouse();

  Dialog dialog;
  DialogItem continueButton;
  // The normal font selected above gives this layout its character cell.
  LayOutAboutButton(dialog, continueButton);
  RunDialog(dialog);

  if (MousePresent) HideMouse();
  PopScreenArea();
  if (MousePresent) ShowMouse();
  // The clip window becomes the whole screen, not the one in force before the call; a caller that
  // needs a smaller window must set it again.
  SetClip(0, 0, MaxX(), MaxY());
}

void LayOutInputBox(std::string_view initialText, std::string_view prompt, int16_t greatestLength,
                    Dialog& dialog, DialogItem& field, DialogItem& ok, DialogItem& cancel) {
  // Placed by character cells, not by the screen size.
  const int16_t cw = CharWidth(), ch = CharHeight();
  StartDialog(dialog, cw, ch);
  // With 8 by 14 cells the box covers columns 192 to 439 and rows 112 to 210.
  dialog.left = ByteFloor(int16_t(24 * cw));
  dialog.top = int16_t(8 * ch);
  dialog.right = int16_t(ByteFloor(int16_t(54 * cw)) + 7);
  dialog.bottom = int16_t(15 * ch);
  dialog.frameStyle = 2;

  field = DialogItem{};
  field.kind = ItemKind::TextField;
  field.x = int16_t(dialog.left + 3 * cw);
  field.y = int16_t(dialog.top + ch);
  field.label = std::string(prompt);
  field.text = std::string(initialText);
  // A limit of 40 characters gives a field showing 20 of them; a limit of 12 shows all 12.
  field.shownWidth = std::min(greatestLength, kFieldShownLimit);
  field.maxLength = greatestLength;
  MakeButton(ok, int16_t(dialog.left + 6 * cw), int16_t(dialog.top + 5 * ch), "OK", kDefaultRole);
  MakeButton(cancel, int16_t(dialog.left + 20 * cw), int16_t(dialog.top + 5 * ch), "Cancel",
             kCancelRole);
  // Chained only now, because MakeButton would have wiped the links.
  dialog.items = &field;
  field.next = &ok;
  ok.next = &cancel;
}

std::string InputBox(std::string_view initialText, std::string_view prompt,
                     int16_t greatestLength) {
  Dialog dialog;
  DialogItem field, ok, cancel;
  LayOutInputBox(initialText, prompt, greatestLength, dialog, field, ok, cancel);
  RunDialog(dialog);
  // Cancelling gives the same empty string as OK on an empty field, so the caller cannot tell them
  // apart.
  return ok.chosen ? field.text : std::string();
}
