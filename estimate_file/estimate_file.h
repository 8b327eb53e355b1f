// The estimate file on disk: reading, the all-or-nothing save, the FILE~
// backup and the lock that keeps a second keihi away from the same file.
// Errors are reasons in Japanese without the file name; the caller shows
// "FILE: reason" or its own line around them.
#pragma once

#include <string>

#include "estimate_file/estimate_document.h"

// Reads and parses the file at path. A file that does not exist is not an
// error: *missing is set, *out untouched. A refused file: false, the reason
// ("LINE: key: reason" for its content) in *error, *out untouched.
bool readEstimateFile(const std::string& path, EstimateDocument* out, bool* missing,
                      std::string* error);

// The whole text of the estimate file at path, as readEstimateFile reads
// it (a regular file of at most the size an estimate may have); *missing
// set and true when there is none. false with the reason when the file
// cannot be read at all.
bool readEstimateText(const std::string& path, std::string* content, bool* missing,
                      std::string* error);

// Writes the document to path so that path holds either the old or the new
// estimate: a temporary file in the same folder, written, flushed, given the
// old file's mode, renamed over it. A symbolic link at path is followed: the
// estimate goes where it points, the link stays.
bool saveEstimateFile(const std::string& path, const EstimateDocument& document,
                      std::string* error);

// Keeps the file's present content as path + "~" (beside where path points),
// replaced in the same all-or-nothing way. Nothing to keep is no error.
bool backupEstimateFile(const std::string& path, std::string* error);

// An exclusive hold on one estimate file for the life of a run: flock(2) on
// ".NAME.lock" beside the file (where a link at path points). The file itself
// cannot carry the lock, since every save renames a new file over it. The
// kernel drops the lock when its holder dies, so a crashed keihi blocks
// nobody; the lock file is removed on release.
class EstimateFileLock {
 public:
  enum class Outcome {
    Locked,         // this run holds the file
    HeldElsewhere,  // another keihi holds it: refuse to open it
    Unavailable,    // no lock could be made (a folder that may not be
                    // written): go on, the saves will fail and say why
  };

  EstimateFileLock() = default;
  ~EstimateFileLock();
  EstimateFileLock(const EstimateFileLock&) = delete;
  EstimateFileLock& operator=(const EstimateFileLock&) = delete;

  // Takes the lock of the estimate file at path; *error says why for
  // HeldElsewhere and Unavailable.
  Outcome acquire(const std::string& path, std::string* error);
  // Gives it up (also done by the destructor).
  void release();

 private:
  int fd_ = -1;
  std::string lockPath_;
};
