// The printer stream as a file: keihi-YYYYMMDD-HHMMSS.prn in a directory
// (the current one in the program), named after the local time of the
// first printed byte, with -2, -3 ... before .prn when the name is taken.
//
// The file is created on the first byte, exclusively and never through a
// link, and stays open for the run. A report's bytes are held until its
// form feed line and then written and synced, so the file only ever holds
// finished reports: when a report cannot be written, the file is cut back
// to the end of the last finished one (or removed when it holds none), the
// status line says why, and the next report tries again. A report that
// finds its file removed, moved away or changed by someone else since the
// last one (emptied, added to, written over) leaves it alone and starts a
// new file.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/printing/printer_sink.h"
#include "platform/system/file_stamp.h"

// Local wall-clock time, as the file name shows it.
struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "keihi-20261220-221500.prn" for suffix 1, "keihi-20261220-221500-2.prn"
// for suffix 2, and so on; stem in place of "keihi" when given.
std::string prnFileName(const LocalTime& time, int suffix, std::string_view stem = "keihi");

// The result of opening one file: a descriptor, or -1 and errno's value.
struct OpenedFile {
  int fd = -1;
  int error = 0;
};

struct PrnFileSinkOptions {
  std::string directory = ".";
  // The current local time; the system clock by default.
  std::function<LocalTime()> clock;
  // Creates the file at path; by default open(2) with O_CREAT | O_EXCL |
  // O_NOFOLLOW, mode 0644. EEXIST makes the sink try the next name.
  std::function<OpenedFile(const std::string& path)> openFile;
};

class PrnFileSink : public PrinterSink {
 public:
  explicit PrnFileSink(PrnFileSinkOptions options = {});
  ~PrnFileSink() override;
  PrnFileSink(const PrnFileSink&) = delete;
  PrnFileSink& operator=(const PrnFileSink&) = delete;

  void write(std::string_view bytes) override;
  // The name the files of the reports that follow begin with ("keihi" when
  // empty): a report of another stem starts a new file.
  void setStem(const std::string& stem);
  void finishReport() override;
  std::string statusLine() const override { return status_; }

  // The name of the open file, empty while there is none.
  const std::string& fileName() const { return name_; }
  // The path of the open file (the name within the directory).
  const std::string& filePath() const { return path_; }
  // Whether the last finished report went into the file whole.
  bool lastReportWritten() const { return lastWritten_; }

 private:
  // Creates the next free name; false with the reason in status_.
  bool create();
  // Writes and syncs the held report after the finished ones.
  bool writeReport();
  // Drops what a failed report left behind.
  void undoReport();
  // Whether the open file is still the regular file at path_.
  bool fileStandsUnderItsName() const;
  // Whether it also holds just what this sink wrote: as written_ says.
  bool fileIsAsWritten() const;
  // Notes the file's state after a write of this sink.
  void markWritten();
  void closeFile(bool removeIfEmpty);

  PrnFileSinkOptions options_;
  std::string stem_ = "keihi";
  int fd_ = -1;
  std::string name_;
  std::string path_;
  std::uint64_t finishedSize_ = 0;  // bytes of the finished reports on disk
  FileStamp written_;               // the file as the last write left it
  std::string pending_;             // the report under way
  bool failed_ = false;             // the report under way cannot be written
  int error_ = 0;
  bool creating_ = false;  // error_ came from creating the file
  std::string status_;
  bool lastWritten_ = false;
};
