// A small program over openConsole for the terminal tests: function keys with
// labels, coloured text with kanji, a rule, a row that wraps, and a loop that
// echoes each line read (as shownText shows it). It ends on "0" or at the
// end of input.
//
// A few answers act on the console: "CLS" clears the screen, "OFF" and "ON"
// hide and show the labels, "BEEP" rings the bell, "MANY" writes 30 rows.
#include <string>

#include "platform/terminal/open_console.h"
#include "platform/text/shown_text.h"
#include "platform/text/sjis.h"

int main() {
  auto console = openConsole();
  console->clearScreen();
  console->writeLine("");

  const char* keys[] = {"名称\r", "対象\r", "運搬\r", "安全\r", "環境\r",
                        "－－\r", "－－\r", "－－\r", "－－\r", "次面\r"};
  for (int key = 1; key <= 10; ++key) console->defineKey(key, keys[key - 1]);
  console->showKeyLabels(true);

  console->setColor(10);
  console->writeLine(std::string(78, ' '));
  console->setColor(3);
  console->writeLine("  端末コンソールの試験　Ｖｅｒ．３．０");
  console->setColor(11);
  console->writeLine("    選択中の行（反転）                           ");
  console->setColor(20);
  console->writeLine("  点滅する警告");
  console->setColor(6);
  console->writeText("  黄色の値 ");
  console->writeText(" 2 ");  // as the screens write a number
  console->writeLine("");
  console->setColor(3);
  std::string rule = "    ";
  for (int i = 0; i < 31; ++i) rule += kNecSingleRuleGlyph;
  console->writeLine(rule);
  console->writeLine(std::string(79, '-') + "漢字が折り返す行");

  for (;;) {
    console->setColor(6);
    const auto line = console->readLine("入力");
    if (!line) break;
    console->setColor(7);
    console->writeLine("読み取り：" + shownText(*line) + "｜");
    if (*line == "0") break;
    if (*line == "CLS") console->clearScreen();
    if (*line == "OFF") console->showKeyLabels(false);
    if (*line == "ON") console->showKeyLabels(true);
    if (*line == "BEEP") console->beep();
    if (*line == "MANY") {
      for (int i = 1; i <= 30; ++i) console->writeLine("行 " + std::to_string(i));
    }
  }
  return 0;
}
