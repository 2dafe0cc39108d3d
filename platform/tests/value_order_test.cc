#include <flutter/encodable_value.h>
#include <flutter/standard_codec_serializer.h>
#include <flutter/standard_message_codec.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// Returns `innermost` inside `depth` lists of one element each.
EncodableValue NestedLists(int depth, EncodableValue innermost) {
  EncodableValue value = std::move(innermost);
  for (int level = 0; level < depth; ++level) {
    value = EncodableList{std::move(value)};
  }
  return value;
}

// As deep as a map's key may nest inside a map at the top of a message.
const int kDeepestKey = flutter::StandardCodecSerializer::kMaxNestingDepth - 1;

struct OrderCase {
  std::string name;
  EncodableValue lower;
  EncodableValue higher;
};

void PrintTo(const OrderCase& order_case, std::ostream* stream) {
  *stream << order_case.name;
}

class ValueOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(ValueOrderTest, OrdersTheLowerFirstAndEachEqualToItself) {
  const OrderCase& order_case = GetParam();
  EXPECT_TRUE(order_case.lower < order_case.higher);
  EXPECT_FALSE(order_case.higher < order_case.lower);
  EXPECT_FALSE(order_case.lower < order_case.lower);
  EXPECT_FALSE(order_case.higher < order_case.higher);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ValueOrderTest,
    testing::Values(
        OrderCase{"alternative_first", EncodableValue(int32_t{5}),
                  EncodableValue(int64_t{1})},
        OrderCase{"int32", EncodableValue(-1), EncodableValue(1)},
        OrderCase{"string", EncodableValue("a"), EncodableValue("b")},
        OrderCase{"list_by_first_difference", EncodableList{1, 2},
                  EncodableList{2}},
        OrderCase{"list_prefix_first", EncodableList{1}, EncodableList{1, 0}},
        OrderCase{"map_by_key", EncodableMap{{1, "x"}}, EncodableMap{{2, "x"}}},
        OrderCase{"map_by_value_under_the_same_key", EncodableMap{{1, false}},
                  EncodableMap{{1, true}}},
        OrderCase{"map_prefix_first", EncodableMap{{1, 0}},
                  EncodableMap{{1, 0}, {2, 0}}},
        // Compared level by level once, not twice per level.
        OrderCase{"deeply_nested_lists", NestedLists(kDeepestKey, 0),
                  NestedLists(kDeepestKey, 1)}),
    [](const testing::TestParamInfo<OrderCase>& info) {
      return info.param.name;
    });

// Found by fuzzing: every insertion into a decoded map compares its key with
// those before it, and these keys nest as deep as decoding allows.
TEST(NestedKeyDecodingTest, AMapWhoseKeysNestDeeplyDecodesOnce) {
  std::vector<uint8_t> key(kDeepestKey * 2, 0x0C);  // lists of one element
  for (size_t index = 1; index < key.size(); index += 2) {
    key[index] = 0x01;
  }
  key.push_back(0x00);                          // null
  std::vector<uint8_t> message = {0x0D, 0x02};  // map of 2
  for (int entry = 0; entry < 2; ++entry) {
    message.insert(message.end(), key.begin(), key.end());
    message.push_back(0x00);  // null value
  }

  std::unique_ptr<EncodableValue> decoded =
      flutter::StandardMessageCodec::GetInstance().DecodeMessage(message);

  ASSERT_NE(decoded, nullptr);
  const auto& map = std::get<EncodableMap>(*decoded);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->first, NestedLists(kDeepestKey, EncodableValue()));
}

}  // namespace
