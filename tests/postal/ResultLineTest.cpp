// Taking a result line apart: area and organization lines, an empty name,
// an address with a space, and lines shorter than the format.
#include <gtest/gtest.h>

#include <cctype>

#include "postal/ResultLine.h"
#include "tests/TestText.h"

using brevanto::SplitResultLine;

namespace {

struct Case {
  const char* name;
  std::string line;  // CP932
  std::string code, codeWithBar, address, organization;
  bool hasOrganization;
};

class ResultLineParts : public ::testing::TestWithParam<Case> {};

TEST_P(ResultLineParts, CodeAddressAndName) {
  const Case& c = GetParam();
  const brevanto::TResultLineParts parts = SplitResultLine(c.line);
  EXPECT_EQ(parts.Code, c.code);
  EXPECT_EQ(parts.CodeWithBar, c.codeWithBar);
  EXPECT_EQ(parts.Address, c.address);
  EXPECT_EQ(parts.Organization, c.organization);
  EXPECT_EQ(parts.HasOrganization, c.hasOrganization);
}

const Case kCases[] = {
    {"area", J("1000001 東京都千代田区千代田"), "1000001", "100-0001", J("東京都千代田区千代田"), "", false},
    {"organization", J("1008111 東京都千代田区千代田1-1 宮内庁"), "1008111", "100-8111", J("東京都千代田区千代田1-1"),
     J("宮内庁"), true},
    {"organization with an empty name", J("1008799 東京都千代田区大手町1-1-1 "), "1008799", "100-8799",
     J("東京都千代田区大手町1-1-1"), "", true},
    // The first space after the code divides, whatever the record was.
    {"area address with a space", J("0600000 北海道 札幌市 中央区"), "0600000", "060-0000", J("北海道"),
     J("札幌市 中央区"), true},
    {"code only", "1000001", "1000001", "100-0001", "", "", false},
    {"short line", "12", "12", "12-", "", "", false},
    {"empty line", "", "", "-", "", "", false},
};

INSTANTIATE_TEST_SUITE_P(Lines, ResultLineParts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
