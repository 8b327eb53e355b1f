// The estimate files of the folder as the page opens and saves them: each
// read gives the file's version (a digest of its bytes, the page's ETag),
// and a save is made only over the version the page opened, under the lock
// that `keihi FILE` holds, with the estimate file's own all-or-nothing save.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "estimate_file/estimate_document.h"
#include "serve/root_folder.h"

// The version of a file's bytes, as a quoted entity tag.
std::string contentVersion(std::string_view bytes);

// How a load or a save went.
enum class FileOutcome {
  Done,
  BadName,  // not an estimate file of the folder (400)
  Missing,  // no such file (404)
  Refused,  // the file's content is refused (422)
  Changed,  // changed since the page opened it, or there already (412)
  Held,     // another keihi has the file open (409)
  Failed,   // the file system refused (500, the reason says why)
};

class EstimateFiles {
 public:
  explicit EstimateFiles(const RootFolder& root) : root_(root) {}

  // Reads the file: its document and version, or the reason.
  FileOutcome load(std::string_view name, EstimateDocument* document, std::string* version,
                   std::string* reason) const;

  // Saves the document under name. expected is the version the page opened
  // (the If-Match), or "*" (If-None-Match: *) for a new name that must not
  // exist yet. *version is the new file's version.
  FileOutcome save(std::string_view name, const EstimateDocument& document,
                   std::string_view expected, std::string* version, std::string* reason);

 private:
  const RootFolder& root_;
  // Saves through this server wait for each other, so of two saves over the
  // same version exactly one finds it and the other is told.
  std::mutex saveMutex_;
};
