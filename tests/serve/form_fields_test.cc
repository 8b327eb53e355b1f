/*
 * Compares the fields formFields() returns with the keys of the estimate file and with the wording
 * on the screens. The first test works through counts, the cover grouping and two fixed positions;
 * the second finds fields by key name and compares their label and choices byte for byte,
 * full-width characters included.
 */
#include "serve/form_fields.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(FormFieldsTest, EveryKeyOnceInTheScreensOrder) {
  std::set<const EstimateKey*> keys;
  for (const FormField& field : formFields()) keys.insert(field.key);
  // Every key of the estimate file: the screens' keys, then the cover
  // sheet's header and the tax rate.
  const std::size_t everyKey = estimateKeys().size();
  // The set holds key pointers, so a repeated key would shrink it but not the list; equal counts
  // here and below rule out duplicates.
  EXPECT_EQ(keys.size(), everyKey);
  EXPECT_EQ(formFields().size(), everyKey);
  for (const FormField& field : formFields()) {
    // Comparing two booleans checks both directions: a cover field must be optional, and a field
    // of another group must not be.
    EXPECT_EQ(field.group == "cover", field.key->optional) << field.key->name;
  }
  EXPECT_EQ(formFields()[0].key->name, "projectName");
  EXPECT_EQ(formFields()[5].key->name, "directCost");
}

TEST(FormFieldsTest, LabelsAndChoicesAreTheScreens) {
  struct Case {
    std::string_view key;
    std::string label;
    std::vector<std::string> choices;
  } const cases[] = {
      {"projectName", "１．工事名称", {}},
      {"baseCategory",
       "２．経費の対象額",
       {"1 直接工事費＋仮設費（運搬費率のみ）", "2 直接工事費", "3 直接工事費＋仮設費"}},
      {"safetyCategory",
       "４．安全費",
       {"1 Ａ国道及び特に交通量の多い県道における管路工事（開削）",
        "2 Ｂ交通量のあまり多くない県道及び市町村道管路工事"}},
      {"environmentCategory",
       "５．環境対策費",
       {"1 計上しない。", "2 計上する。", "3 計上する。（市街地）"}},
      {"directCost", "２．直接工事費", {}},
      {"builtUpEnvironment", "１０．積上げによる環境対策費", {}},
      {"topMargin", "印刷の上余白（1～5）", {}},
      {"periodStart", "工期の始め（2026-04-01 の形）", {}},
  };
  for (const Case& row : cases) {
    const FormField* found = nullptr;
    for (const FormField& field : formFields()) {
      if (field.key->name == row.key) found = &field;
    }
    // Stops the test here, because the next lines dereference found.
    ASSERT_NE(found, nullptr) << row.key;
    EXPECT_EQ(found->label, row.label);
    EXPECT_EQ(found->choices, row.choices);
  }
}

}  // namespace
