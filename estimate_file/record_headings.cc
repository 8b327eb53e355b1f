/*
 * Matches a heading against the source column's names, then each result's name and label, and for
 * items also either one with its limit suffix.
 */
#include "estimate_file/record_headings.h"

#include <utility>

#include "calc/result_fields.h"

bool isResultHeading(std::string_view heading) {
  if (heading == kSourceName || heading == kSourceLabel) return true;
  for (const ResultField& field : resultFields()) {
    if (field.kind == ResultKind::Choice) continue;
    if (heading == field.name || heading == field.label) return true;
    if (field.kind != ResultKind::Item) continue;
    for (const auto& [stem, suffix] :
         {std::pair(field.name, kLimitNameSuffix), std::pair(field.label, kLimitLabelSuffix)}) {
      // Equal sizes leave no room for other text between stem and suffix.
      if (heading.size() == stem.size() + suffix.size() && heading.starts_with(stem) &&
          heading.ends_with(suffix)) {
        return true;
      }
    }
  }
  return false;
}
