// Excerpt: what a user gave, quoted safely in a one-line message.
#include "platform/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace rwdemo {
namespace {

struct TExcerptRow {
  const char* Name;
  std::string Given;
  std::string Quoted;
};

void PrintTo(const TExcerptRow& ARow, std::ostream* AOut) { *AOut << ARow.Name; }

class ExcerptTest : public testing::TestWithParam<TExcerptRow> {};

TEST_P(ExcerptTest, QuotesAtMost200BytesWithNoControlCharacter) {
  EXPECT_EQ(Excerpt(GetParam().Given), GetParam().Quoted);
}

// "é" is two bytes in UTF-8: 199 ASCII bytes and one "é" straddle the cut.
const std::string kStraddling = std::string(199, 'a') + "\xC3\xA9" + "tail";

INSTANTIATE_TEST_SUITE_P(
    Table, ExcerptTest,
    testing::Values(
        TExcerptRow{"plain text, whole", "trace.json", "trace.json"},
        TExcerptRow{"control characters escaped", std::string("a\0b\nc\x1b[2J\x7f", 10),
                    "a\\x00b\\x0ac\\x1b[2J\\x7f"},
        TExcerptRow{"exactly 200 bytes, whole", std::string(200, 'x'), std::string(200, 'x')},
        TExcerptRow{"longer, cut at 200", std::string(300, 'x'), std::string(200, 'x') + "..."},
        TExcerptRow{"a character never split", kStraddling, std::string(199, 'a') + "..."}));

}  // namespace
}  // namespace rwdemo
