/*
 * Draws the result screen into an 80 by 24 grid of cells in memory and hands its rows back as
 * text. A console without keys or sound stands in for the terminal, and each call has its own.
 */
#include "serve/result_rows.h"

#include "output/result_screen.h"
#include "platform/terminal/cell_grid.h"
#include "platform/terminal/console.h"

namespace {

constexpr int kRows = 24;
constexpr int kColumns = 80;
constexpr int kResultRows = 23;

// A console that only draws: the result screen asks nothing.
class GridConsole : public Console {
 public:
  void clearScreen() override { grid_.clear(); }
  void setColor(int code) override { color_ = code; }
  void defineKey(int, std::string_view) override {}
  void showKeyLabels(bool) override {}
  void writeText(std::string_view text) override { grid_.write(text, color_); }
  void writeLine(std::string_view text) override {
    grid_.write(text, color_);
    grid_.newLine();
  }
  void beep() override {}
  // There is no input to give: a screen that asks gets no line rather than waiting.
  std::optional<std::string> readLine(std::string_view) override { return std::nullopt; }

  const CellGrid& grid() const { return grid_; }

 private:
  CellGrid grid_{kRows, kColumns};
  int color_ = 7;
};

}  // namespace

std::vector<std::string> resultScreenRows(const Estimate& estimate) {
  GridConsole console;
  showResultScreen(estimate, console);
  std::vector<std::string> rows;
  rows.reserve(kResultRows);
  // Takes rows 0 to 22; the grid's last row is left out.
  for (int row = 0; row < kResultRows; ++row) rows.push_back(console.grid().rowText(row));
  return rows;
}
