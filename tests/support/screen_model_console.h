// An off-screen console for tests: the 80 × 24 grid of cells a terminal
// would show, the label line, the bell, and a script of answers that stands
// in for the keyboard. Screens are drawn into it and compared row by row.
//
// Rows and columns are 1-based as the screen tables count them: row 1 is the
// top row, and a column is a Shift-JIS byte, so a full-width character takes
// two columns.
//
// Output goes into the terminal console's own CellGrid, so it wraps, scrolls
// and shows control characters and ill-formed bytes exactly as the terminal
// does: text wraps after column 80 (a two-column character that does not fit
// in the last column wraps whole, leaving that column empty), a row filled to
// column 80 and then ended takes one row only, and a line end on row 24
// scrolls the grid up by one row. What this console adds is the script of
// answers and the record of what was asked. The label line is not part of
// the grid.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/console.h"

// A run of neighbouring cells of one colour, as written.
struct ColouredText {
  std::string text;
  int colour = 0;

  bool operator==(const ColouredText&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ColouredText& run);

// A cursor place: the cell the next character goes to. Column 81 means the
// row is full and the next character wraps.
struct ScreenPosition {
  int row = 1;
  int column = 1;

  bool operator==(const ScreenPosition&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ScreenPosition& position);

class ScreenModelConsole : public Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 24;
  static constexpr int kKeys = 10;
  // The colour of a cell that nothing was written to since the last clear.
  static constexpr int kUnwritten = Cell::kNoColor;

  ScreenModelConsole() = default;

  void clearScreen() override;
  void setColor(int code) override;
  void defineKey(int key, std::string_view text) override;
  void showKeyLabels(bool on) override;
  void writeText(std::string_view text) override;
  void writeLine(std::string_view text) override;
  void beep() override;
  // Writes the prompt and "? ", takes the next scripted line, echoes it in
  // the current colour and moves to the next row. nullopt once the script
  // is used up (the cursor then stays after the prompt).
  std::optional<std::string> readLine(std::string_view prompt) override;

  // The script. A typed line is its text followed by Enter. A key press
  // types the text the key has when the line is read; a carriage return in
  // that text submits the line, and text without one joins the next entry.
  void typeLine(std::string_view line);
  void typeLines(std::initializer_list<std::string_view> lines);
  void pressKey(int key);
  // Entries of the script not yet read.
  std::size_t pendingAnswers() const { return script_.size(); }

  // Row n as written: the characters up to the last cell written, written
  // spaces included (unwritten cells before it read as spaces).
  std::string row(int n) const;
  // Row n without its trailing spaces.
  std::string trimmedRow(int n) const;
  // Row n padded with spaces to all 80 columns.
  std::string paddedRow(int n) const;
  // Every row from the top down to the last one that is not blank, trimmed,
  // each followed by "\n"; an empty screen gives "".
  std::string screenText() const;

  // The colour code of the cell (kUnwritten when nothing was written to it);
  // both columns of a full-width character have its colour.
  int colourAt(int row, int column) const;
  // Row n as runs of one colour, up to the last cell written. Unwritten
  // cells in between form runs of kUnwritten.
  std::vector<ColouredText> colourRuns(int row) const;

  ScreenPosition cursor() const { return {grid_.cursor().row + 1, grid_.cursor().column + 1}; }
  // The cells as the terminal console would hold them; the grid is open so
  // that a test can place the cursor as the terminal's line editing does.
  CellGrid& grid() { return grid_; }
  const CellGrid& grid() const { return grid_; }
  int currentColour() const { return colour_; }
  bool labelsVisible() const { return labelsVisible_; }
  // The text key n (1 to 10) types, carriage return included; "" when the
  // key is undefined.
  std::string keyText(int key) const;
  int beepCount() const { return beeps_; }
  // Every prompt readLine was given, in order (without the "? ").
  const std::vector<std::string>& prompts() const { return prompts_; }
  // Every line readLine returned, in order.
  const std::vector<std::string>& answers() const { return answers_; }
  int clearCount() const { return clears_; }

 private:
  struct ScriptEntry {
    std::string typed;  // a typed line, Enter included
    int key = 0;        // a key press when not 0
  };

  // The last column (0-based) of row n (1-based) holding a written cell; -1
  // when none, or when there is no row n.
  int lastWritten(int n) const;
  bool hasRow(int n) const { return n >= 1 && n <= kRows; }

  CellGrid grid_{kRows, kColumns};
  int colour_ = 7;
  bool labelsVisible_ = false;
  std::array<std::string, kKeys> keys_{};
  int beeps_ = 0;
  int clears_ = 0;
  std::deque<ScriptEntry> script_;
  std::string typeAhead_;  // typed after a carriage return inside a key text
  std::vector<std::string> prompts_;
  std::vector<std::string> answers_;
};
