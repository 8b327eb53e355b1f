// An exclusive hold on one estimate file for the life of a run of
// `keihi FILE`, so that no second keihi edits it meanwhile.
#pragma once

#include <string>

// flock(2) on a lock file beside the estimate file (".NAME.lock", where a
// link at the path points). The file itself cannot carry the lock, since
// every save renames a new file over it. The kernel drops the lock when its
// holder dies, so a crashed keihi blocks nobody; the lock file is removed
// on release and when an ending signal ends the program.
class EstimateFileLock {
 public:
  enum class Outcome {
    Locked,         // this run holds the file
    HeldElsewhere,  // another keihi holds it
    Unavailable,    // no lock could be had (a folder that may not be
                    // written, something else under the lock's name)
  };

  EstimateFileLock() = default;
  ~EstimateFileLock();
  EstimateFileLock(const EstimateFileLock&) = delete;
  EstimateFileLock& operator=(const EstimateFileLock&) = delete;

  // Takes the lock of the estimate file at path; *error says why for
  // HeldElsewhere and Unavailable. A run that does not get Locked must not
  // edit the file: without the lock a second keihi could not be kept away.
  Outcome acquire(const std::string& path, std::string* error);
  // Gives it up (also done by the destructor).
  void release();

 private:
  int fd_ = -1;
  std::string lockPath_;
};
