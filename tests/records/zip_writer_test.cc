// The zip and deflate layer of the workbooks, read back by independent
// readers: Python's zipfile (extracting every entry, checking its CRC)
// and unzip -t, over entries cut into blocks at awkward places and
// compressed on no worker and on several.
#include "records/zip_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "records/deflate_blocks.h"
#include "tests/support/scratch_dir.h"

namespace {

// The blocks of one entry, gathered in order.
struct Gathered final : DeflatedSink {
  std::string bytes;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  void take(const DeflatedBlock& block) override {
    bytes += block.bytes;
    crc = combineCrc(crc, block.crc, block.size);
    size += block.size;
  }
};

// Text like a sheet's rows, with stretches of bytes that do not compress.
std::string sampleData(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string data;
  while (data.size() < size) {
    if (random() % 4 == 0) {
      for (int i = 0; i < 64; ++i) data.push_back(static_cast<char>(random()));
    } else {
      data += "<row><c s=\"2\"><v>" + std::to_string(random() % 100000) + "</v></c></row>";
    }
  }
  data.resize(size);
  return data;
}

struct EntryCase {
  const char* name;
  std::vector<std::size_t> blocks;  // sizes of the blocks before the last
  std::size_t last;                 // size of the finishing block
};

// An entry's data as blocks of the given sizes through a deflater, then
// the finishing block; the entry's whole data is returned.
std::string writeEntry(ZipWriter& zip, BlockDeflater& deflater, const EntryCase& entry,
                       unsigned seed) {
  std::string whole;
  Gathered gathered;
  for (const std::size_t size : entry.blocks) {
    const std::string data = sampleData(size, seed++);
    whole += data;
    BlockText text = deflater.spare(size);
    text.append(data);
    deflater.submit(std::move(text), &gathered);
  }
  EXPECT_TRUE(deflater.finish());
  const std::string last = sampleData(entry.last, seed);
  whole += last;
  DeflatedBlock end;
  EXPECT_TRUE(deflateBlock(last, true, &end));
  zip.beginEntry(entry.name);
  zip.addDeflated(gathered.bytes);
  zip.addDeflated(end.bytes);
  zip.endEntry(combineCrc(gathered.crc, end.crc, end.size), gathered.size + end.size);
  return whole;
}

const std::vector<EntryCase> kEntries = {
    {"empty.xml", {}, 0},                       // no data at all
    {"one.xml", {}, 1},                         // one byte, one finishing block
    {"finish-empty.xml", {4096, 4096}, 0},      // all data in flushed blocks
    {"empty-between.xml", {1000, 0, 1000}, 7},  // a block of nothing between two
    {"many.xml", {1, 2, 3, 65535, 65536, 65537, 300000, 5}, 100},
    {"[Content_Types].xml", {}, 5000},
    {"xl/worksheets/sheet1.xml", {262144, 262144, 262144, 17}, 262144},
};

class ZipWriterTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { dir_ = makeScratchDir("zip_writer_test"); }
  void TearDown() override { removeScratchDir(dir_); }
  std::filesystem::path dir_;
};

TEST_P(ZipWriterTest, ReadersGetBackEveryEntryWhole) {
  ASSERT_FALSE(dir_.empty());
  const std::string path = (dir_ / "blocks.zip").string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::vector<std::string> expected;
  {
    BlockDeflater deflater(GetParam());
    ZipWriter zip(fd);
    unsigned seed = 1;
    for (const EntryCase& entry : kEntries) {
      expected.push_back(writeEntry(zip, deflater, entry, seed));
      seed += 100;
    }
    // A whole entry compressed in one.
    expected.push_back(sampleData(70000, 9));
    zip.addEntry("whole.xml", expected.back());
    int error = 0;
    EXPECT_TRUE(zip.finish(&error));
    EXPECT_EQ(error, 0);
  }
  ASSERT_EQ(::close(fd), 0);

  const std::string out = (dir_ / "out").string();
  const std::string extract =
      "/usr/bin/python3 -c 'import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "z.extractall(sys.argv[2])' " +
      path + " " + out;
  ASSERT_EQ(std::system(extract.c_str()), 0);
  EXPECT_EQ(std::system(("unzip -tqq " + path).c_str()), 0);
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    EXPECT_EQ(readFile(std::filesystem::path(out) / kEntries[i].name), expected[i])
        << kEntries[i].name;
  }
  EXPECT_EQ(readFile(std::filesystem::path(out) / "whole.xml"), expected.back());
}

// The same bytes whatever the number of workers: a block is compressed
// the same on any thread.
TEST_P(ZipWriterTest, SameBytesOnAnyNumberOfWorkers) {
  const auto write = [&](int workers) {
    const std::string path = (dir_ / ("w" + std::to_string(workers) + ".zip")).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    BlockDeflater deflater(workers);
    ZipWriter zip(fd);
    writeEntry(zip, deflater, kEntries.back(), 3);
    int error = 0;
    zip.finish(&error);
    ::close(fd);
    return readFile(path);
  };
  EXPECT_EQ(write(0), write(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Workers, ZipWriterTest, ::testing::Values(0, 1, 3));

// Blocks one after another on one thread, whose compressor keeps its
// output's room from block to block: bytes that do not compress at all
// (deflate's output larger than its input), then a short text, a long
// one and an empty block, each read back whole.
TEST(DeflateBlockTest, EachBlockComesBackWholeWhateverCameBefore) {
  std::mt19937 random(7);
  std::string noise(300000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string blocks[] = {noise, "<row/>", sampleData(2000000, 3), "", noise.substr(0, 999)};
  for (const std::string& data : blocks) {
    DeflatedBlock block;
    ASSERT_TRUE(deflateBlock(data, false, &block)) << data.size();
    EXPECT_EQ(block.size, data.size());
    std::string back;
    ASSERT_TRUE(inflateBlock(block.bytes, block.size, &back)) << data.size();
    EXPECT_EQ(back, data) << data.size();
  }
}

// A zip that cannot be written (a full disk) says so by the write's errno.
TEST(ZipWriterFailure, FullDiskIsReported) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ZipWriter zip(fd);
  zip.addEntry("a.xml", sampleData(100000, 1));
  int error = 0;
  EXPECT_FALSE(zip.finish(&error));
  EXPECT_EQ(error, ENOSPC);
  ::close(fd);
}

}  // namespace
