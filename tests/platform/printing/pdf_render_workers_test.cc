// The PDFs made on worker threads come back in the order the reports were
// given whatever order they are done in, and a document drawn on a thread
// of its own gets its reports in order, all on that thread, and says at its
// end a report it could not draw. In the Threads suite, so that the tsan
// preset runs them under ThreadSanitizer too.

#include "platform/printing/pdf_render_workers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/printing/pdf_stream_thread.h"

namespace {

TEST(Threads, PdfsMadeOnWorkersComeBackInTheOrderGivenWhateverOrderTheyAreDone) {
  constexpr int kReports = 6;
  std::mutex mutex;
  std::condition_variable changed;
  int othersDone = 0;
  bool firstDone = false;
  // The first report is made only once every other one is: it is done last.
  PdfRenderWorkers workers(4, [&](std::span<const PdfPage> pages, const PdfMetadata& metadata,
                                  std::string* pdf, std::string* error) {
    std::unique_lock lock(mutex);
    if (metadata.title == "0") {
      changed.wait(lock, [&] { return othersDone == kReports - 1; });
      firstDone = true;
    } else {
      ++othersDone;
    }
    changed.notify_all();
    *pdf = metadata.title + ":" + std::string(pages.front().reportBytes);
    if (metadata.title == "3") *error = "空き容量がありません";
    return metadata.title != "3";
  });
  for (int i = 0; i < kReports; ++i) {
    workers.add(
        {PaperSize::B4Portrait, {}, "report " + std::to_string(i), {std::to_string(i), ""}});
  }
  EXPECT_EQ(workers.inFlight(), std::size_t{kReports});
  RenderedPdf rendered;
  for (int i = 0; i < kReports; ++i) {
    ASSERT_TRUE(workers.takeNext(true, &rendered));
    if (i == 0) {
      const std::lock_guard lock(mutex);
      EXPECT_TRUE(firstDone && othersDone == kReports - 1) << "the first was not done last";
    }
    EXPECT_EQ(rendered.pdf, std::to_string(i) + ":report " + std::to_string(i));
    EXPECT_EQ(rendered.made, i != 3);
    EXPECT_EQ(rendered.error, i == 3 ? "空き容量がありません" : "");
  }
  EXPECT_FALSE(workers.takeNext(false, &rendered)) << "nothing is left";
  EXPECT_EQ(workers.inFlight(), 0u);
}

TEST(Threads, ADocumentOnItsOwnThreadDrawsInOrderThereAndSaysAFailureAtTheEnd) {
  struct Seen {
    std::mutex mutex;
    std::string pages;
    std::set<std::thread::id> threads;
  } seen;
  // A document that fails on the report it is told to, and on none when -1.
  class Recording : public PdfStream {
   public:
    Recording(Seen& seen, int failAt) : seen_(seen), failAt_(failAt) {}
    bool add(const PdfPage& page, std::string* error) override {
      const std::lock_guard lock(seen_.mutex);
      seen_.threads.insert(std::this_thread::get_id());
      if (count_++ == failAt_) {
        *error = "PDFを描けません";
        return false;
      }
      seen_.pages += page.reportBytes;
      return true;
    }
    bool finish(const PdfMetadata& metadata, std::string* pdf, std::string* /*error*/) override {
      *pdf = metadata.title + "|" + seen_.pages;
      return true;
    }

   private:
    Seen& seen_;
    int failAt_;
    int count_ = 0;
  };

  for (const int failAt : {-1, 30}) {
    SCOPED_TRACE(failAt);
    seen.pages.clear();
    seen.threads.clear();
    const std::unique_ptr<PdfStream> document =
        pdfStreamOnItsOwnThread([&] { return std::make_unique<Recording>(seen, failAt); });
    std::string expected;
    // More than are ever held at once, so that the caller waits for the thread.
    for (int i = 0; i < 100; ++i) {
      const std::string bytes = std::to_string(i) + ";";
      std::string error;
      EXPECT_TRUE(document->add({PaperSize::B4Portrait, {}, bytes}, &error));
      if (failAt < 0 || i < failAt) expected += bytes;
    }
    std::string pdf, error;
    if (failAt < 0) {
      ASSERT_TRUE(document->finish({"まとめ", ""}, &pdf, &error)) << error;
      EXPECT_EQ(pdf, "まとめ|" + expected);
    } else {
      EXPECT_FALSE(document->finish({"まとめ", ""}, &pdf, &error));
      EXPECT_EQ(error, "PDFを描けません");
      EXPECT_EQ(seen.pages, expected) << "nothing is drawn after a failure";
    }
    const std::lock_guard lock(seen.mutex);
    ASSERT_EQ(seen.threads.size(), 1u);
    EXPECT_NE(*seen.threads.begin(), std::this_thread::get_id());
  }
}

}  // namespace
