// The keyboard codes the toolkit answers: characters, and the scan codes that follow a 0 for an
// extended key.
#pragma once

namespace key_codes {

constexpr char kCtrlC = 3, kCtrlE = 5, kBackspace = 8, kTab = 9, kEnter = 13, kCtrlR = 18,
               kCtrlX = 24, kEscape = 27, kSpace = 32;
constexpr char kScanBackTab = 15, kScanHome = 71, kScanUp = 72, kScanPageUp = 73, kScanLeft = 75,
               kScanRight = 77, kScanDown = 80, kScanPageDown = 81;

}  // namespace key_codes
