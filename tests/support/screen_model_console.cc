#include "tests/support/screen_model_console.h"

#include <algorithm>

#include "platform/sjis.h"
#include "platform/utf8.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::ostream& operator<<(std::ostream& out, const ColouredText& run) {
  return out << "{\"" << run.text << "\", " << run.colour << "}";
}

std::ostream& operator<<(std::ostream& out, const ScreenPosition& position) {
  return out << "(row " << position.row << ", column " << position.column << ")";
}

void ScreenModelConsole::clearScreen() {
  for (Row& row : grid_) row.fill(Cell{});
  cursorRow_ = 0;
  cursorColumn_ = 0;
  ++clears_;
}

void ScreenModelConsole::setColor(int code) { colour_ = code; }

void ScreenModelConsole::defineKey(int key, std::string_view text) {
  if (key >= 1 && key <= kKeys) keys_[key - 1] = std::string(text);
}

void ScreenModelConsole::showKeyLabels(bool on) { labelsVisible_ = on; }

void ScreenModelConsole::writeText(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    if (cp == '\n') {
      newLine();
    } else if (cp == kInvalidCodePoint) {
      put(kReplacement, 1);
    } else {
      put(text.substr(start, pos - start), sjisWidth(cp));
    }
  }
}

void ScreenModelConsole::writeLine(std::string_view text) {
  writeText(text);
  newLine();
}

void ScreenModelConsole::beep() { ++beeps_; }

std::optional<std::string> ScreenModelConsole::readLine(std::string_view prompt) {
  prompts_.emplace_back(prompt);
  writeText(prompt);
  writeText("? ");
  std::string typed = std::move(typeAhead_);
  typeAhead_.clear();
  for (;;) {
    if (const auto enter = typed.find('\r'); enter != std::string::npos) {
      typeAhead_ = typed.substr(enter + 1);
      typed.resize(enter);
      break;
    }
    if (script_.empty()) return std::nullopt;
    const ScriptEntry entry = std::move(script_.front());
    script_.pop_front();
    typed += entry.key != 0 ? keyText(entry.key) : entry.typed;
  }
  writeLine(typed);
  answers_.push_back(typed);
  return typed;
}

void ScreenModelConsole::typeLine(std::string_view line) {
  script_.push_back({std::string(line) + "\r", 0});
}

void ScreenModelConsole::typeLines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) typeLine(line);
}

void ScreenModelConsole::pressKey(int key) { script_.push_back({"", key}); }

std::string ScreenModelConsole::row(int n) const {
  const Row* cells = rowAt(n);
  if (cells == nullptr) return "";
  std::string text;
  const int last = lastWritten(n - 1);
  for (int column = 0; column <= last; ++column) {
    const Cell& cell = (*cells)[column];
    if (cell.colour == kUnwritten) {
      text += ' ';
    } else {
      text += cell.text;
    }
  }
  return text;
}

std::string ScreenModelConsole::trimmedRow(int n) const {
  std::string text = row(n);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenModelConsole::paddedRow(int n) const {
  if (rowAt(n) == nullptr) return "";
  const std::string text = row(n);
  return text + std::string(kColumns - 1 - lastWritten(n - 1), ' ');
}

std::string ScreenModelConsole::screenText() const {
  int bottom = kRows;
  while (bottom > 0 && trimmedRow(bottom).empty()) --bottom;
  std::string text;
  for (int n = 1; n <= bottom; ++n) text += trimmedRow(n) + "\n";
  return text;
}

int ScreenModelConsole::colourAt(int row, int column) const {
  const Row* cells = rowAt(row);
  if (cells == nullptr || column < 1 || column > kColumns) return kUnwritten;
  return (*cells)[column - 1].colour;
}

std::vector<ColouredText> ScreenModelConsole::colourRuns(int row) const {
  std::vector<ColouredText> runs;
  const Row* cells = rowAt(row);
  if (cells == nullptr) return runs;
  const int last = lastWritten(row - 1);
  for (int column = 0; column <= last; ++column) {
    const Cell& cell = (*cells)[column];
    if (runs.empty() || runs.back().colour != cell.colour) runs.push_back({"", cell.colour});
    runs.back().text += cell.colour == kUnwritten ? std::string(" ") : cell.text;
  }
  return runs;
}

std::string ScreenModelConsole::keyText(int key) const {
  if (key < 1 || key > kKeys) return "";
  return keys_[key - 1];
}

void ScreenModelConsole::put(std::string_view character, int width) {
  if (cursorColumn_ + width > kColumns) newLine();
  Row& cells = grid_[cursorRow_];
  cells[cursorColumn_] = {std::string(character), colour_};
  if (width == 2) cells[cursorColumn_ + 1] = {"", colour_};
  cursorColumn_ += width;
}

void ScreenModelConsole::newLine() {
  cursorColumn_ = 0;
  if (cursorRow_ + 1 < kRows) {
    ++cursorRow_;
    return;
  }
  std::rotate(grid_.begin(), grid_.begin() + 1, grid_.end());
  grid_.back().fill(Cell{});
}

int ScreenModelConsole::lastWritten(int rowIndex) const {
  const Row& cells = grid_[rowIndex];
  int last = kColumns - 1;
  while (last >= 0 && cells[last].colour == kUnwritten) --last;
  return last;
}

const ScreenModelConsole::Row* ScreenModelConsole::rowAt(int n) const {
  if (n < 1 || n > kRows) return nullptr;
  return &grid_[n - 1];
}
