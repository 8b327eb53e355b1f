// The estimate as the page sends and receives it: every key of the estimate
// file by its name, with the value as the estimator typed it (text) or as a
// number, read by the estimate file's own setters, so the page and the
// server hold no rule of their own.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "estimate_file/estimate_document.h"

// Reads values (an object of key → string or number) into *document, which
// starts from the defaults; a key left out keeps its default. Each value
// refused goes into *refusals as key → reason (Japanese), the others are
// set. false only when values is not an object or names a key that does
// not exist (*problem says which).
bool readEstimateValues(const nlohmann::json& values, EstimateDocument* document,
                        nlohmann::json* refusals, std::string* problem);

// Every key's value as the page shows it in its field: the name as text,
// numbers in their shortest form ("12000000", "1.5").
nlohmann::json estimateValues(const EstimateDocument& document);

// The page's answer to a changed field: the refused fields, and either the
// result rows of the screen and the record of `keihi calc` for it, or the
// refusal that stopped the calculation (with its field, when it has one):
// {"fields": {...}, "refusal": {"field", "reason"} | null,
//  "rows": [...], "record": {...} | null}
nlohmann::json calculationAnswer(EstimateDocument& document, const nlohmann::json& refusals);

// JSON as text: invalid UTF-8 replaced, never thrown over.
std::string jsonText(const nlohmann::json& value);
