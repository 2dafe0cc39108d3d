// The order of values in a program built in C++20, where the variant's own
// operator<=> cannot compare a type that holds itself: EncodableValue's
// operator<=> takes the variant's < and == instead.

#include <flutter/encodable_value.h>
#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// Neither value may be or contain a NaN, as the test also expects each lower value to be
// equivalent to itself.
struct OrderCase {
  const char* name;
  EncodableValue lower;
  EncodableValue higher;
};

TEST(ValueOrderCxx20Test, OrdersTheLowerFirstAndEachEquivalentToItself) {
  // The type decides before the value: an int32 5 comes before an int64 1 because int32 is the
  // earlier alternative of the variant. Lists compare element by element, so {1, 2} comes before
  // {2} at the first element, and {1} before {1, 0} because it runs out first.
  const OrderCase kCases[] = {
      {"AlternativeFirst", EncodableValue(int32_t{5}),
       EncodableValue(int64_t{1})},
      {"Int32", EncodableValue(-1), EncodableValue(1)},
      {"Double", EncodableValue(-0.5), EncodableValue(0.25)},
      {"String", EncodableValue("a"), EncodableValue("b")},
      {"ListByFirstDifference", EncodableValue(EncodableList{1, 2}),
       EncodableValue(EncodableList{2})},
      {"ListPrefixFirst", EncodableValue(EncodableList{1}),
       EncodableValue(EncodableList{1, 0})},
      {"NestedLists", EncodableValue(EncodableList{EncodableList{1}}),
       EncodableValue(EncodableList{EncodableList{2}})},
      {"MapByKey", EncodableValue(EncodableMap{{1, "x"}}),
       EncodableValue(EncodableMap{{2, "x"}})},
      {"MapByValueUnderTheSameKey", EncodableValue(EncodableMap{{1, false}}),
       EncodableValue(EncodableMap{{1, true}})},
  };
  for (const OrderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.lower <=> c.higher, std::partial_ordering::less);
    EXPECT_EQ(c.higher <=> c.lower, std::partial_ordering::greater);
    EXPECT_EQ(c.lower <=> c.lower, std::partial_ordering::equivalent);
    // Checks < apart from <=>, since ordered containers such as EncodableMap rely on it.
    EXPECT_TRUE(c.lower < c.higher);
    EXPECT_FALSE(c.higher < c.lower);
    EXPECT_FALSE(c.lower < c.lower);
  }
}

TEST(ValueOrderCxx20Test, ANaNIsUnorderedAsTheVariantFindsIt) {
  // With a NaN neither < nor == holds in either direction, even against itself, which leaves
  // unordered as the only result.
  const EncodableValue nan(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(nan <=> EncodableValue(1.0), std::partial_ordering::unordered);
  EXPECT_EQ(nan <=> nan, std::partial_ordering::unordered);
}

// Inserts the keys out of order; lists sort before maps by alternative, and {1} before {2}, so the
// key added last comes first.
TEST(ValueOrderCxx20Test, KeysAMapOfValuesHoldingValues) {
  EncodableMap map;
  map.emplace(EncodableValue(EncodableList{2}), EncodableValue("two"));
  map.emplace(EncodableValue(EncodableMap{{1, 1}}), EncodableValue("map"));
  map.emplace(EncodableValue(EncodableList{1}), EncodableValue("one"));
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.begin()->second, EncodableValue("one"));
  // Looks up with a newly built key, so the entry is found by comparing contents.
  EXPECT_EQ(map.at(EncodableValue(EncodableMap{{1, 1}})),
            EncodableValue("map"));
}

}  // namespace
