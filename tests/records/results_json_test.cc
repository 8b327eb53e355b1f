/*
 * Writes estimates as JSON text and checks it both as raw characters and as nlohmann::json parses
 * it. Each test resets an EstimateDocument, sets what it needs and lets appendResultsJson add to a
 * string. The raw checks pin key order and the spelling of numbers, which parsing would hide; the
 * parsed ones compare values with the document's fields.
 */
#include "records/results_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "calc/calculation.h"

namespace {

TEST(ResultsJsonTest, OneObjectPerLineWithEveryItemsGrounds) {
  EstimateDocument document;
  resetEstimateDocument(document);
  document.estimate.settings.projectName = "本管 \"西\" \\";
  document.estimate.inputs.directCost = 12000000;
  document.topMargin = 1.1f;
  calculateEstimate(document.estimate);
  std::string out;
  appendResultsJson(out, "a.toml", document);
  appendResultsJson(out, "b.toml", document);
  ASSERT_EQ(out.back(), '\n');
  const std::string first = out.substr(0, out.find('\n'));
  EXPECT_EQ(first.find('\n'), std::string::npos);
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(first.rfind("{\"source\":\"a.toml\",\"projectName\":", 0), 0u) << first;
  EXPECT_NE(first.find("\"directCost\":12000000,"), std::string::npos) << first;
  // 1.1f widened to double is about 1.10000002, so the float must be written in its own shortest
  // form.
  EXPECT_NE(first.find("\"topMargin\":1.1,"), std::string::npos) << first;

  const nlohmann::json record = nlohmann::json::parse(first);
  const CostResults& r = document.estimate.results;
  EXPECT_EQ(record["projectName"], "本管 \"西\" \\");
  EXPECT_EQ(record["transportRatePercent"], 2.26);
  EXPECT_EQ(record["constructionPrice"], r.constructionPrice);
  EXPECT_EQ(record["safety"]["amount"], r.safety.amount);
  EXPECT_EQ(record["safety"]["formulaText"], std::string(r.safety.formulaText));
  EXPECT_EQ(record["safety"]["limitApplied"], r.safety.limitApplied);
  EXPECT_EQ(record["transport"]["formulaText"], std::string(r.transport.formulaText));
  // 47 top-level keys; a nested object such as safety counts once, and so does a repeated key.
  EXPECT_EQ(record.size(), 1u + 25u + 21u);
  // Every text through the JSON library's own reading and writing.
  EXPECT_EQ(record.dump(), nlohmann::json::parse(record.dump()).dump());
}

TEST(ResultsJsonTest, NumbersAreJsonNumbers) {
  EstimateDocument document;
  resetEstimateDocument(document);
  document.estimate.inputs.builtUpSafety = 1e20;
  document.estimate.inputs.builtUpEnvironment = 1.5e-7;
  // JSON has no NaN, so null is expected; calculateEstimate is not called, which would set the
  // results anew.
  document.estimate.results.constructionPrice = std::nan("");
  std::string out;
  appendResultsJson(out, "s", document);
  const nlohmann::json record = nlohmann::json::parse(out);
  EXPECT_EQ(record["builtUpSafety"], 1e20);
  EXPECT_EQ(record["builtUpEnvironment"], 1.5e-7);
  EXPECT_TRUE(record["constructionPrice"].is_null());
  EXPECT_TRUE(record["directCost"].is_number_integer());
}

TEST(ResultsJsonTest, SourceThatIsNotUtf8IsReplacedNotThrown) {
  EstimateDocument document;
  resetEstimateDocument(document);
  std::string out;
  appendResultsJson(out, "\xFF.toml", document);
  // The byte FF never occurs in UTF-8; it becomes U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(out.rfind("{\"source\":\"\xEF\xBF\xBD.toml\"", 0), 0u) << out;
}

}  // namespace
