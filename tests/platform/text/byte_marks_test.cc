#include "platform/text/byte_marks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::uint64_t marksOfCsv(const char* at, std::size_t size) {
  return marksOf<',', '"', '\n', '\r'>(at, size);
}

// The vector form against the byte-wise one, over bytes of every value (the
// four among them often), at every length a text's end leaves.
TEST(ByteMarksTest, EveryByteAndEveryLengthAsOneByteAtATime) {
  std::mt19937 draw(64);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(64, '\0');
    for (char& c : bytes) {
      c = draw() % 4 == 0 ? ",\"\n\r"[draw() % 4] : static_cast<char>(draw() % 256);
    }
    const std::size_t size = draw() % 65;
    std::string padded = bytes.substr(0, size) + std::string(64 - size, '\0');
    const std::uint64_t expected = marksOf64Bytewise<',', '"', '\n', '\r'>(padded.data());
    ASSERT_EQ(marksOfCsv(bytes.data(), size), expected) << "length " << size;
    if (size == 64) {
      ASSERT_EQ((marksOf64<',', '"', '\n', '\r'>(bytes.data())), expected);
    }
  }
  EXPECT_EQ(marksOfCsv("a,\"\n\rb", 6), 0b011110u);
  EXPECT_EQ(marksOfCsv(",", 0), 0u);
}

}  // namespace
