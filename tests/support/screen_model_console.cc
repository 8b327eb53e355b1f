/*
 * Plays both the screen and the keyboard for code that talks to a Console. Output goes into grid_
 * in the current colour, while readLine takes its input from the queued script, the key texts and
 * whatever an earlier key text left over. It never waits, so a test queues its answers before
 * running the code that asks. The row readers then turn cells back into text or colour runs, all
 * bounded by lastWritten.
 */
#include "tests/support/screen_model_console.h"

std::ostream& operator<<(std::ostream& out, const ColouredText& run) {
  return out << "{\"" << run.text << "\", " << run.colour << "}";
}

std::ostream& operator<<(std::ostream& out, const ScreenPosition& position) {
  return out << "(row " << position.row << ", column " << position.column << ")";
}

void ScreenModelConsole::clearScreen() {
  // Only the cells are cleared; the colour, key texts and script stay.
  grid_.clear();
  ++clears_;
}

void ScreenModelConsole::setColor(int code) { colour_ = code; }

void ScreenModelConsole::defineKey(int key, std::string_view text) {
  if (key >= 1 && key <= kKeys) keys_[key - 1] = std::string(text);
}

void ScreenModelConsole::showKeyLabels(bool on) { labelsVisible_ = on; }

void ScreenModelConsole::writeText(std::string_view text) { grid_.write(text, colour_); }

void ScreenModelConsole::writeLine(std::string_view text) {
  grid_.write(text, colour_);
  grid_.newLine();
}

void ScreenModelConsole::beep() { ++beeps_; }

std::optional<std::string> ScreenModelConsole::readLine(std::string_view prompt) {
  prompts_.emplace_back(prompt);
  writeText(prompt);
  writeText("? ");
  std::string typed = std::move(typeAhead_);
  typeAhead_.clear();
  for (;;) {
    // Entries are joined until a carriage return turns up. If a key types "1\r2", this call
    // returns "1" and "2" begins the next answer.
    if (const auto enter = typed.find('\r'); enter != std::string::npos) {
      typeAhead_ = typed.substr(enter + 1);
      typed.resize(enter);
      break;
    }
    if (script_.empty()) return std::nullopt;
    const ScriptEntry entry = std::move(script_.front());
    script_.pop_front();
    // The key's text is looked up now, not in pressKey, so a definition made in between counts.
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
  std::string text;
  const int last = lastWritten(n);
  for (int column = 0; column <= last; ++column) {
    const Cell& cell = grid_.cell(n - 1, column);
    text += cell.color == kUnwritten ? std::string(" ") : cell.text();
  }
  return text;
}

std::string ScreenModelConsole::trimmedRow(int n) const {
  std::string text = row(n);
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenModelConsole::paddedRow(int n) const {
  if (!hasRow(n)) return "";
  // Padding is counted in cells, not bytes, as a character may take several bytes: last cell 9
  // gives 70 spaces, an unwritten row (-1) gives 80.
  return row(n) + std::string(kColumns - 1 - lastWritten(n), ' ');
}

std::string ScreenModelConsole::screenText() const {
  int bottom = kRows;
  while (bottom > 0 && trimmedRow(bottom).empty()) --bottom;
  std::string text;
  for (int n = 1; n <= bottom; ++n) text += trimmedRow(n) + "\n";
  return text;
}

int ScreenModelConsole::colourAt(int row, int column) const {
  if (!hasRow(row) || column < 1 || column > kColumns) return kUnwritten;
  return grid_.cell(row - 1, column - 1).color;
}

std::vector<ColouredText> ScreenModelConsole::colourRuns(int row) const {
  std::vector<ColouredText> runs;
  const int last = lastWritten(row);
  for (int column = 0; column <= last; ++column) {
    const Cell& cell = grid_.cell(row - 1, column);
    // A run ends wherever the colour changes, so one colour can appear in several runs.
    if (runs.empty() || runs.back().colour != cell.color) runs.push_back({"", cell.color});
    runs.back().text += cell.color == kUnwritten ? std::string(" ") : cell.text();
  }
  return runs;
}

std::string ScreenModelConsole::keyText(int key) const {
  if (key < 1 || key > kKeys) return "";
  return keys_[key - 1];
}

int ScreenModelConsole::lastWritten(int n) const {
  // With -1 the callers' loops up to the last column do not run, so a row outside the grid reads
  // as empty.
  if (!hasRow(n)) return -1;
  int last = kColumns - 1;
  while (last >= 0 && grid_.cell(n - 1, last).color == kUnwritten) --last;
  return last;
}
