#pragma once
// The tally counter: one row of the sheet turned into counters, one per
// selected data column, counted by buttons or keys and written back when the
// counter window closes.

#include "shell/document/celltexts.h"
#include "shell/document/sheet.h"

#include <string>
#include <vector>

namespace shell {

inline constexpr const char* kOneRowOnly = "Must select one row only";
inline constexpr const char* kOneDataRow = "Must select one data row";
inline constexpr const char* kRowAndDataColumn = "Must select one row and at least one data column";

// Panel geometry of the counter window (pixels).
inline constexpr int kCounterPanelsPerRow = 8;
inline constexpr int kCounterPanelWidth = 115;
inline constexpr int kCounterPanelHeight = 127;
inline constexpr int kCounterPitchX = 122;
inline constexpr int kCounterPitchY = 145;
inline constexpr int kCounterBeepMs = 130;

struct CounterSetup {
    std::string error;              // the refusal; the rest is then unset
    int row = 0;                    // grid row counted
    int colstart = 0;               // grid column of counter 1
    int N = 0;                      // counters
    std::vector<std::string> names; // [0..N-1]: the columns' names
    std::vector<int> counts;        // [0..N-1]: starting counts
    int totalcount = 0;
    std::string caption; // "Counter, row " + counterRowName
};

// How the counter names grid row `row`: its name as the row header shows it,
// or its number when the name is empty.
std::string counterRowName(const Sheet& sheet, int row);

// Reads the counters of the selection rectangle (grid cells): one row from
// row 3 on, columns from 4 on. A cell that reads as a number under the shared
// decimal separator starts at its integer part, any other at 0.
CounterSetup counterSetup(const Sheet& sheet, int startCol, int startRow, int endCol, int endRow);

// Window width and the panel area's size for N counters.
int counterWindowWidth(int N);
int counterAreaWidth(int N);
int counterAreaHeight(int N);
// Top-left corner of panel k (from 1) on the panel area.
int counterPanelX(int k);
int counterPanelY(int k);

// "+ 1" .. "+ 9", "+ 0", "+ A" .. "+ Z", then "+".
std::string counterPlusCaption(int k);
// The counter a typed character counts on (1 .. N), or 0: digits 1-9 and 0
// for counters 1 to 10, lower-case a-z for 11 to 36.
int counterForKey(char32_t keyChar, int N);
// The beep of counter index (0-based): trunc(440 * 2^(index / 12)) Hz.
int counterBeepFrequency(int index);
// The bar of a counter: trunc(count * 100 / total), 0 when the total is 0.
int counterProgress(int count, int totalcount);
// Whether a count on the plus button beeps.
bool counterBeeps(bool beepEach, bool beepEvery10, int totalcount);

// The cells to write back: the counters whose count differs from where it
// started, as decimal integers.
std::vector<CellText> counterCells(const CounterSetup& setup, const std::vector<int>& counts);

} // namespace shell
