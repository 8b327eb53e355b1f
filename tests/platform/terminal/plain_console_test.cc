/*
 * Runs PlainConsole over real C streams and compares the exact bytes it writes and the answers it
 * returns. Most tests use the fixture: console() loads the whole input and builds the console, the
 * test calls it, and output() then reads back what was written. The remaining tests open their own
 * streams, because they need a device that refuses writes, a pseudo-terminal, a pipe or a very
 * long line.
 */
#include "platform/terminal/plain_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/text/sjis.h"

namespace {

// A plain console over an input file holding the given bytes and an output
// file read back whole.
class PlainConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = std::tmpfile();
    out_ = std::tmpfile();
    ASSERT_NE(in_, nullptr);
    ASSERT_NE(out_, nullptr);
  }
  void TearDown() override {
    std::fclose(in_);
    std::fclose(out_);
  }

  PlainConsole& console(std::string_view input) {
    std::fwrite(input.data(), 1, input.size(), in_);
    // The stream was just written, and C requires a repositioning before it is read; this also
    // puts the first readLine at the first byte.
    std::rewind(in_);
    console_.emplace(in_, out_);
    return *console_;
  }

  std::string output() {
    std::fflush(out_);
    std::rewind(out_);
    std::string bytes;
    // c is an int so that a byte FF in the output is not taken for EOF.
    for (int c; (c = std::getc(out_)) != EOF;) bytes += static_cast<char>(c);
    return bytes;
  }

  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::optional<PlainConsole> console_;
};

// Clearing the screen gives a form feed and the beep a BEL, while colours, key definitions and the
// label line leave no byte at all. The two rule glyphs come out as －＝.
TEST_F(PlainConsoleTest, WritesTextWithoutEscapeSequences) {
  PlainConsole& plain = console("");
  plain.clearScreen();
  plain.setColor(10);
  plain.defineKey(1, "名称\r");
  plain.showKeyLabels(true);
  plain.writeLine("");
  plain.writeText("    ");
  plain.writeLine(std::string(kNecSingleRuleGlyph) + std::string(kNecDoubleRuleGlyph));
  plain.beep();
  plain.showKeyLabels(false);
  EXPECT_EQ(output(), "\f\n    －＝\n\a");
}

TEST_F(PlainConsoleTest, WritesNothingForAnEmptyViewWithoutData) {
  PlainConsole& plain = console("");
  // A default string_view has a null data pointer as well as size 0; only the line end of
  // writeLine may reach the output.
  plain.writeText(std::string_view());
  plain.writeLine(std::string_view());
  EXPECT_EQ(output(), "\n");
}

// The first input line ends in CR LF and the second in LF alone; neither the answer nor the echo
// keeps the CR.
TEST_F(PlainConsoleTest, EchoesEachAnswerAfterThePrompt) {
  PlainConsole& plain = console("N\r\n計算\n");
  EXPECT_EQ(plain.readLine("番号"), "N");
  EXPECT_EQ(plain.readLine(""), "計算");
  EXPECT_EQ(output(), "番号? N\n? 計算\n");
}

// A last line without a line end still counts as an answer. After it each question is still
// written and its row ended, so later output starts on a fresh line.
TEST_F(PlainConsoleTest, EndOfInputEndsTheReading) {
  PlainConsole& plain = console("last line without a line end");
  EXPECT_EQ(plain.readLine("a"), "last line without a line end");
  EXPECT_EQ(plain.readLine("b"), std::nullopt);
  EXPECT_EQ(plain.readLine("c"), std::nullopt);
  EXPECT_EQ(output(), "a? last line without a line end\nb? \nc? \n");
}

TEST_F(PlainConsoleTest, TheEchoNeverCarriesAControlCharacter) {
  // The length is given because the input holds a NUL, at which a plain literal would stop: 12
  // bytes of answer, then CR LF. The caller gets those 12 bytes unchanged; only the echo is
  // rewritten. C2 9B is the control 9B, that is 80 plus 1B, hence M-^[, and the lone FF becomes
  // U+FFFD.
  PlainConsole& plain = console(std::string("\x1B[2J\x7F\t\xC2\x9B\0x\xFFy\r\n", 14));
  const auto line = plain.readLine("");
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line, std::string("\x1B[2J\x7F\t\xC2\x9B\0x\xFFy", 12));
  EXPECT_EQ(output(), "? ^[[2J^?^IM-^[^@x\xEF\xBF\xBDy\n");
}

TEST_F(PlainConsoleTest, RefusedAnswersAreAskedAgain) {
  PlainConsole& plain = console("\x1B[31m\n1,000\n1000\n");
  EXPECT_EQ(plain.readNumber("額", NumberWidth::Double), 1000.0);
  EXPECT_EQ(output(),
            "額? ^[[31m\n\n再入力してください\n"
            "額? 1,000\n\n再入力してください\n"
            "額? 1000\n");
}

// The echo is the terminal's own when the answers come from one.
// Output that cannot be written ends the input at the next question, says
// why on standard error, and the end of the output tells the caller.
TEST(PlainConsoleOutputFailure, EndsTheInputAndIsReported) {
  std::FILE* in = std::tmpfile();
  // Opening /dev/full succeeds, but every write to it fails for want of space.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  ASSERT_NE(in, nullptr);
  std::fputs("answer\nnext\n", in);
  std::rewind(in);
  {
    // The inner block ends the console's life before its streams are closed below.
    PlainConsole console(in, full);
    console.writeLine("screen text");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(console.readLine("question"), std::nullopt);
    // The second question fails too, yet the message expected below stands there only once.
    EXPECT_EQ(console.readLine("again"), std::nullopt);
    EXPECT_FALSE(console.finishOutput());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "keihi: 標準出力に書き込めません（空き容量がありません）\n");
  }
  // Nothing of the input was taken.
  EXPECT_EQ(std::getc(in), 'a');
  std::fclose(full);
  std::fclose(in);
}

TEST_F(PlainConsoleTest, FinishesAnOutputThatWasWritten) {
  PlainConsole& plain = console("");
  plain.writeLine("text");
  EXPECT_TRUE(plain.finishOutput());
  EXPECT_EQ(output(), "text\n");
}

TEST(PlainConsoleOnATerminal, DoesNotEchoTheLine) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminals here";
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::FILE* in = std::fopen(ptsname(master), "r");
  if (in == nullptr) {
    close(master);
    GTEST_SKIP() << "the pseudo-terminal cannot be opened";
  }
  std::FILE* out = std::tmpfile();
  // What is written to the master side arrives at the other side as if typed, so the line is
  // already waiting when readLine asks.
  ASSERT_EQ(write(master, "Y\n", 2), 2);

  PlainConsole plain(in, out);
  EXPECT_EQ(plain.readLine("印刷しますか。"), "Y");
  std::fflush(out);
  std::rewind(out);
  char bytes[64] = {};
  const std::size_t size = std::fread(bytes, 1, sizeof bytes, out);
  // Only the prompt and its question mark are expected; a "Y" here would show twice on a real
  // terminal.
  EXPECT_EQ(std::string(bytes, size), "印刷しますか。? ");
  std::fclose(out);
  std::fclose(in);
  close(master);
}

// A megabyte without a line end through a pipe: read in bounded memory,
// refused as too long rather than cut into an answer, and the next line is
// read as usual.
TEST(PlainConsoleHugeLine, IsKeptInPartAndRefused) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // A pipe holds far less than the megabyte sent, so writing from the test's own thread would
  // block before readLine could start.
  std::thread writer([fd = fds[1]] {
    const std::string chunk(std::size_t{64} * 1024, '1');
    for (int i = 0; i < 16; ++i) {
      // write may take only part of the chunk, so the loop goes on from the bytes already taken.
      for (std::size_t done = 0; done < chunk.size();) {
        const ssize_t n = write(fd, chunk.data() + done, chunk.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
      }
    }
    const std::string rest = "\n5\n";
    (void)!write(fd, rest.data(), rest.size());
    close(fd);
  });
  std::FILE* in = fdopen(fds[0], "r");
  std::FILE* out = std::tmpfile();
  ASSERT_NE(in, nullptr);

  PlainConsole plain(in, out);
  const auto huge = plain.readLine("");
  ASSERT_TRUE(huge.has_value());
  EXPECT_LE(huge->size(), 8192u);
  // The part kept must still be wider than the 255 columns a line may have; cut shorter, it would
  // pass as a valid answer.
  EXPECT_GT(sjisWidth(*huge), 255);
  EXPECT_EQ(plain.readLine(""), "5");

  std::fclose(in);
  writer.join();
  std::fclose(out);
}

// The 1,048,576 digits are all valid in a number, so it is not a bad character that gets the line
// refused. The question is then asked again and the 8 answers it.
TEST(PlainConsoleHugeLine, IsRefusedByTheLineRules) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  const std::string huge(1 << 20, '7');
  std::fwrite(huge.data(), 1, huge.size(), in);
  std::fputs("\n8\n", in);
  std::rewind(in);

  PlainConsole plain(in, out);
  EXPECT_EQ(plain.readNumber("", NumberWidth::Double), 8.0);
  std::fclose(in);
  std::fclose(out);
}

}  // namespace
