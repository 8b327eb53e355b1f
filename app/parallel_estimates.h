// The inputs of `keihi calc` worked through on several threads: a CSV input
// is cut into pieces of whole rows (CsvCutter) that worker threads read,
// calculate and format into buffers of their own; the buffers go out in
// input order, so that the output and the refusals are those of
// forEachEstimate's one thread, byte for byte. Estimate files are read on
// the caller's thread. The caller's thread only cuts and writes, and a
// bounded ring of pieces (two a worker) is under way at a time, whatever
// the input's size.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/estimate_inputs.h"
#include "estimate_file/estimate_document.h"

// Appends the estimate's record to out; called on any worker thread, so it
// may use nothing shared that it changes.
using EstimateFormatter = std::function<void(std::string& out, std::string_view source,
                                             const EstimateDocument& document)>;

// Takes the next records in input order, on the caller's thread: one or
// more whole records (on several threads, all of a piece's at once); false
// stops the run as an EstimateHandler's false does.
using RecordsWriter = std::function<bool(std::string_view records)>;

// Called on the worker thread once every row of a CSV piece is formatted,
// and whenever half a megabyte of records came since its last call, with
// the piece's records so far and where each ends in them: it may replace
// those that came since its last call (by fewer records, say their rows
// compressed at once), and the records then go to the writer as it left
// them. Where it is called depends only on the input and the records.
using PieceFinisher =
    std::function<void(std::string& records, std::vector<std::size_t>& recordEnds)>;

// An output that is a regular file, where the workers may write the records
// of a CSV input themselves, each piece at its place in the file as soon as
// the pieces before it are sized: fd, written at its offset, which ends
// past the records as write(2) would have left it. flush writes out what
// the writer holds first (false: the output failed). error is errno's value
// should the placing fail (the run then stops, the file cut after the last
// whole piece before the failure).
struct RecordsPlacement {
  int fd = -1;
  std::function<bool()> flush;
  int error = 0;
};

// The CPUs the process may run on (its affinity), at least 1.
int usableCpus();

// forEachEstimate over `jobs` threads (1: forEachEstimate itself): each
// estimate formatted by format, the records handed to write in input order,
// each refusal on standard error before the records that follow it, and
// to onRefusal when given (on the caller's thread, in input order). With
// a finisher, CSV inputs are cut into the same pieces whatever the jobs
// (one job: on one worker thread), and each piece finished by it. With a
// placement (and no finisher), a CSV input's records go into its file
// where it allows (placed_file.h); else to write.
void formatEachEstimate(const std::vector<std::string>& files, int jobs,
                        const EstimateFormatter& format, const RecordsWriter& write,
                        InputTally* tally, const RefusalHandler& onRefusal = {},
                        const PieceFinisher& finish = {}, RecordsPlacement* placement = nullptr);
