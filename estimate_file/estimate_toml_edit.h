// A save of an estimate into the text its file held: the estimator's own
// lines stay as they were written.
#pragma once

#include <string>
#include <string_view>

#include "estimate_file/estimate_document.h"

// The text to save for document over previous, the file's text as last read
// or written (empty for a file not made yet, which gets formatEstimateToml's
// text). Each value that changed is rewritten in place, as
// formatEstimateToml writes it; every other byte of the estimator's part
// stays: comments, blank lines, key order, spacing, quoting, number forms,
// line ends. Keys the text lacks are added after its last line, each with
// its comment, in the file's line end. The results part is keihi's own and
// written afresh at the end. A text whose results table stands among the
// keys (dotted keys, an inline table) cannot be told apart from the
// estimator's lines, nor a text that does not read: those are rewritten
// whole. The text returned always reads back to document.
std::string editEstimateToml(std::string_view previous, const EstimateDocument& document);
