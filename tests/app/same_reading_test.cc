// One text, one reading: a value typed on the screens, a quoted CSV cell and
// (where the format has that value) an estimate-file value with the same
// text are taken or refused alike, and taken as the same value. Each reader
// is the real one: the screens over a scripted console, the CSV and TOML
// readers over text.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/input_menu.h"
#include "app/print_dialogue.h"
#include "app/print_options.h"
#include "app/settings_screen.h"
#include "estimate_file/estimate_csv.h"
#include "estimate_file/estimate_toml.h"
#include "tests/support/screen_model_console.h"

namespace {

// The document one quoted CSV cell under the header gives; nullopt when
// the row is refused.
std::optional<EstimateDocument> fromCsvCell(std::string_view key, std::string_view text) {
  // A second cell keeps the row from being all empty, which a spreadsheet
  // leaves out.
  const std::string csv = std::string(key) + ",servicesCost\n\"" + std::string(text) + "\",1\n";
  std::optional<EstimateDocument> read;
  Refusal error;
  const bool whole = readEstimateCsvText(
      csv,
      [&](const CsvRow& row) {
        if (row.document) read = *row.document;
      },
      &error);
  EXPECT_TRUE(whole) << error.reason;
  return read;
}

std::optional<EstimateDocument> fromToml(std::string_view key, std::string_view value) {
  EstimateDocument document;
  Refusal error;
  if (!parseEstimateToml(std::string(key) + " = " + std::string(value) + "\n", &document, &error)) {
    return std::nullopt;
  }
  return document;
}

// A TOML basic string of the text, control characters escaped.
std::string tomlString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Where a number is typed on the screens, and the key that stores it.
enum class Entry { BaseCategory, SafetyCategory, DirectCost, Paper, Margin };

struct Typed {
  bool taken = false;
  double value = 0;
};

// Types the text once at the entry: taken when the screen stores it and
// goes on, refused when it asks again (the script then has ended).
Typed typeAt(Entry entry, std::string_view text) {
  ScreenModelConsole console;
  Estimate estimate;
  resetEstimate(estimate);
  PrintOptions options;
  switch (entry) {
    case Entry::BaseCategory:
      console.typeLines({"2", text});
      if (showSettingsScreen(estimate, console) != FlowState::Settings) return {};
      return {true, estimate.settings.baseCategory};
    case Entry::SafetyCategory:
      console.typeLines({"4", text});
      if (showSettingsScreen(estimate, console) != FlowState::Settings) return {};
      return {true, estimate.settings.safetyCategory};
    case Entry::DirectCost:
      console.typeLines({"2", text});
      if (showInputMenu(estimate, console) != FlowState::InputMenu) return {};
      return {true, estimate.inputs.directCost};
    case Entry::Paper:
      console.typeLines({text});
      if (choosePaper(options, console) != FlowState::MarginEntry) return {};
      return {true, options.paperLayout};
    case Entry::Margin:
      console.typeLines({text});
      if (enterMargin(options, console) != FlowState::Printing) return {};
      return {true, options.topMargin};
  }
  return {};
}

std::string_view keyOf(Entry entry) {
  switch (entry) {
    case Entry::BaseCategory:
      return "baseCategory";
    case Entry::SafetyCategory:
      return "safetyCategory";
    case Entry::DirectCost:
      return "directCost";
    case Entry::Paper:
      return "paperLayout";
    case Entry::Margin:
      return "topMargin";
  }
  return "";
}

double valueOf(Entry entry, const EstimateDocument& document) {
  switch (entry) {
    case Entry::BaseCategory:
      return document.estimate.settings.baseCategory;
    case Entry::SafetyCategory:
      return document.estimate.settings.safetyCategory;
    case Entry::DirectCost:
      return document.estimate.inputs.directCost;
    case Entry::Paper:
      return document.paperLayout;
    case Entry::Margin:
      return document.topMargin;
  }
  return 0;
}

TEST(SameReading, NumbersOnTheScreensInCsvAndInEstimateFiles) {
  struct Case {
    const char* text;
    Entry entry;
    bool taken;
    bool toml;  // also a TOML number of the same value
  };
  const Case cases[] = {
      {"12000000", Entry::DirectCost, true, true},
      {" 12000000 ", Entry::DirectCost, true, false},
      {"\t12000000", Entry::DirectCost, true, false},  // a leading tab is a blank
      {"1D3", Entry::DirectCost, true, false},
      {"1d3", Entry::DirectCost, true, false},
      {"1e3", Entry::DirectCost, true, true},
      {"１２０００", Entry::DirectCost, true, false},  // full-width digits
      {"－５", Entry::DirectCost, true, false},
      {"-0", Entry::DirectCost, true, true},
      {"+500.5", Entry::DirectCost, true, true},
      {".5", Entry::DirectCost, true, false},
      {"5.", Entry::DirectCost, true, false},
      {"123456789012345678901234567890", Entry::DirectCost, true, false},
      {"1e309", Entry::DirectCost, false, false},
      {"nan", Entry::DirectCost, false, true},
      {"inf", Entry::DirectCost, false, true},
      {"0x10", Entry::DirectCost, false, false},  // TOML has hexadecimal integers
      {"12 000", Entry::DirectCost, false, false},
      {"1e", Entry::DirectCost, false, false},
      {"3", Entry::BaseCategory, true, true},
      {"3.0", Entry::BaseCategory, true, true},
      {"2e0", Entry::BaseCategory, true, true},
      {"３", Entry::BaseCategory, true, false},
      {"4", Entry::BaseCategory, false, true},
      {"0", Entry::BaseCategory, false, true},
      {"1.5", Entry::BaseCategory, false, true},
      {"1.00000001", Entry::BaseCategory, true, true},  // 1 as single precision
      {"1e39", Entry::BaseCategory, false, false},      // too large for single precision
      {"2", Entry::SafetyCategory, true, true},
      {"3", Entry::SafetyCategory, false, true},
      {"1.5", Entry::Paper, true, true},
      {"2.00000001", Entry::Paper, true, true},
      {"2.1", Entry::Paper, false, true},
      {"1D0", Entry::Paper, true, false},
      {"5", Entry::Margin, true, true},
      {"0.99", Entry::Margin, false, true},
      {"4.5", Entry::Margin, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(keyOf(c.entry)) + " = [" + c.text + "]");
    const Typed typed = typeAt(c.entry, c.text);
    EXPECT_EQ(typed.taken, c.taken);
    const std::optional<EstimateDocument> cell = fromCsvCell(keyOf(c.entry), c.text);
    ASSERT_EQ(cell.has_value(), c.taken);
    if (c.taken) {
      EXPECT_EQ(valueOf(c.entry, *cell), typed.value);
    }
    if (!c.toml) continue;
    const std::optional<EstimateDocument> file = fromToml(keyOf(c.entry), c.text);
    ASSERT_EQ(file.has_value(), c.taken);
    if (c.taken) {
      EXPECT_EQ(valueOf(c.entry, *file), typed.value);
    }
  }
}

// The rules of CSV beyond a typed answer, as the README states them: the
// spreadsheet forms (thousands separators, a yen sign), and an empty cell
// for the key's default.
TEST(SameReading, WhatOnlyCsvTakes) {
  struct Case {
    Entry entry;
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {Entry::DirectCost, "35,000,000", 35'000'000},
      {Entry::DirectCost, "12000000\t", 12'000'000},  // a blank to a spreadsheet, not typed
      {Entry::DirectCost, "¥1,000,000", 1'000'000},
      {Entry::DirectCost, "1,000,000円", 1'000'000},
      {Entry::DirectCost, "１，２００，０００", 1'200'000},
      {Entry::DirectCost, "△50000", std::nullopt},
      {Entry::DirectCost, "\u3000", 0},
      {Entry::DirectCost, "-1,234.5", -1234.5},
      {Entry::DirectCost, "1,000D3", 1'000'000},
      {Entry::DirectCost, "35,00,000", std::nullopt},
      {Entry::DirectCost, "1,0000", std::nullopt},
      {Entry::DirectCost, ",000", std::nullopt},
      {Entry::DirectCost, "", 0},
      {Entry::SafetyCategory, "", 2},
      {Entry::SafetyCategory, "  ", 2},
      {Entry::SafetyCategory, "\u3000", 2},
      {Entry::Paper, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(keyOf(c.entry)) + " = [" + c.text + "]");
    const std::optional<EstimateDocument> cell = fromCsvCell(keyOf(c.entry), c.text);
    ASSERT_EQ(cell.has_value(), c.value.has_value());
    if (c.value) {
      EXPECT_EQ(valueOf(c.entry, *cell), *c.value);
    }
  }
}

// A name is taken whole by CSV and estimate files, as a typed name in
// quotes is; its rule (control characters, code page 932, 255 bytes) is
// the typed line's.
TEST(SameReading, NamesOnTheScreensInCsvAndInEstimateFiles) {
  const struct {
    std::string text;
    bool taken;
  } cases[] = {
      {"市道１号線 第２工区", true},
      {"  両端に空白  ", true},
      {"\t先頭のタブ", false},
      {"途中の\tタブ", false},
      {"改行\n", false},
      {"絵文字😀", false},
      {"¥と‾", true},
      {std::string(253, 'x'), true},  // with its quotes, a whole typed line
      {std::string(254, 'x'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    ScreenModelConsole console;
    Estimate estimate;
    resetEstimate(estimate);
    const std::string quoted = "\"" + c.text + "\"";
    console.typeLines({"1", quoted});
    const bool typed = showSettingsScreen(estimate, console) == FlowState::Settings;
    EXPECT_EQ(typed, c.taken);
    if (typed) {
      EXPECT_EQ(estimate.settings.projectName, c.text);
    }

    const std::optional<EstimateDocument> cell = fromCsvCell("projectName", c.text);
    const std::optional<EstimateDocument> file = fromToml("projectName", tomlString(c.text));
    if (c.text.size() == 254) {
      // Only the typed line holds the quotes: a name of 254 bytes is whole
      // in a file, as it is typed without them.
      EXPECT_TRUE(cell.has_value());
      EXPECT_TRUE(file.has_value());
      continue;
    }
    ASSERT_EQ(cell.has_value(), c.taken);
    ASSERT_EQ(file.has_value(), c.taken);
    if (c.taken) {
      EXPECT_EQ(cell->estimate.settings.projectName, c.text);
      EXPECT_EQ(file->estimate.settings.projectName, c.text);
    }
  }
}

}  // namespace
