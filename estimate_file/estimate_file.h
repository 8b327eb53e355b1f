// The estimate file on disk: reading, the all-or-nothing save, the save of
// a run of `keihi FILE` that leaves alone a file someone else changed, and
// the numbered backups. Errors are reasons in Japanese without the file
// name; the caller shows "FILE: reason" or its own line around them.
#pragma once

#include <string>
#include <string_view>

#include "estimate_file/estimate_document.h"
#include "estimate_file/refusal.h"
#include "platform/system/file_stamp.h"

// Reads and parses the file at path. A file that does not exist is not an
// error: *missing is set, *out untouched. A refused file: false, why in
// *error (with the line and key for its content), *out untouched. *stamp,
// when given, is the file as it was read (exists false when missing).
bool readEstimateFile(const std::string& path, EstimateDocument* out, bool* missing, Refusal* error,
                      FileStamp* stamp = nullptr);

// The whole text of the estimate file at path, as readEstimateFile reads
// it (a regular file of at most the size an estimate may have); *missing
// set and true when there is none. false with the reason when the file
// cannot be read at all. *stamp, when given, as readEstimateFile's.
bool readEstimateText(const std::string& path, std::string* content, bool* missing,
                      std::string* error, FileStamp* stamp = nullptr);

// Writes the document to path so that path holds either the old or the new
// estimate: a temporary file in the same folder, written, flushed, given the
// old file's owner, group and mode, renamed over it. A symbolic link at
// path is followed: the estimate goes where it points, the link stays.
bool saveEstimateFile(const std::string& path, const EstimateDocument& document,
                      std::string* error);

// The estimate file a run of `keihi FILE` keeps its estimate in.
struct KeptEstimateFile {
  std::string target;  // where the saves go (no link)
  FileStamp stamp;     // target as this run last read or wrote it
  // target's text as this run last read or wrote it (empty: none), which
  // the next save edits, so that the estimator's own lines stay.
  std::string text;
};

// Reads the kept file's estimate as readEstimateFile does, and its stamp
// and text into *file.
bool readKeptEstimate(KeptEstimateFile* file, EstimateDocument* out, bool* missing, Refusal* error);

// What became of one save of a kept estimate file.
struct EstimateSave {
  bool saved = false;
  std::string reason;  // why not, when not saved
  // Someone else changed target since this run read or wrote it: it is
  // left as they made it, and the estimate went to this new file beside
  // it instead, which the later saves replace (target now names it).
  std::string divertedTo;
  // The file's owner or group could not be kept (a user may give a file
  // only to themselves and their own groups): it is this run's user's now.
  bool ownerChanged = false;
};

// Saves the document as saveEstimateFile does, once file->stamp shows that
// nobody else changed the file since, but as an edit of file->text (see
// editEstimateToml); file->stamp and file->text become the new file's.
EstimateSave saveKeptEstimate(KeptEstimateFile* file, const EstimateDocument& document);

// Keeps what the file at target holds as the next numbered backup beside
// it, NAME.~N~ with N one above the highest there (as GNU cp
// --backup=numbered and Emacs number theirs), flushed to disk and never
// replacing a file. true with *keptAs its path, or empty when there is no
// file to keep; false with the reason and no backup.
bool keepNumberedBackup(const std::string& target, std::string* keptAs, std::string* error);
