#include <flutter/encodable_value.h>
#include <flutter/standard_message_codec.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// The deepest nesting of lists and maps that the stand-in's codec decodes.
constexpr int kMaxNestingDepth = 64;

// Returns `innermost` inside `depth` lists of one element each.
EncodableValue NestedLists(int depth, EncodableValue innermost) {
  EncodableValue value = std::move(innermost);
  for (int level = 0; level < depth; ++level) {
    value = EncodableList{std::move(value)};
  }
  return value;
}

// As deep as a map's key may nest inside a map at the top of a message.
const int kDeepestKey = kMaxNestingDepth - 1;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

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
                  NestedLists(kDeepestKey, 1)},
        // A NaN orders after every number, so that maps keyed by doubles
        // stay ordered.
        OrderCase{"double", EncodableValue(-0.5), EncodableValue(kInfinity)},
        OrderCase{"double_nan_last", EncodableValue(kInfinity),
                  EncodableValue(kNaN)},
        OrderCase{"float64_list_nan_last", std::vector<double>{1.0},
                  std::vector<double>{kNaN}},
        OrderCase{"float32_list_nan_last", std::vector<float>{1.0f},
                  std::vector<float>{static_cast<float>(kNaN)}}),
    [](const testing::TestParamInfo<OrderCase>& info) {
      return info.param.name;
    });

// Returns a map of entries with the `keys`, each value null.
std::vector<uint8_t> MapWithKeys(
    const std::vector<std::vector<uint8_t>>& keys) {
  std::vector<uint8_t> message = {0x0D, static_cast<uint8_t>(keys.size())};
  for (const std::vector<uint8_t>& key : keys) {
    message.insert(message.end(), key.begin(), key.end());
    message.push_back(0x00);  // null value
  }
  return message;
}

// Returns a list nested `depth` deep around a null.
std::vector<uint8_t> NestedListBytes(int depth) {
  std::vector<uint8_t> bytes;
  for (int level = 0; level < depth; ++level) {
    bytes.insert(bytes.end(), {0x0C, 0x01});  // list of 1
  }
  bytes.push_back(0x00);  // null
  return bytes;
}

struct MapDecodingCase {
  std::string name;
  std::vector<uint8_t> message;
  size_t entries;
};

void PrintTo(const MapDecodingCase& decoding_case, std::ostream* stream) {
  *stream << decoding_case.name;
}

class MapDecodingTest : public testing::TestWithParam<MapDecodingCase> {};

// Each row stands for inputs that fuzzing found; every insertion into a
// decoded map orders its key among those before it.
TEST_P(MapDecodingTest, KeepsEachDistinctKeyOnce) {
  const MapDecodingCase& decoding_case = GetParam();
  std::unique_ptr<EncodableValue> decoded =
      flutter::StandardMessageCodec::GetInstance().DecodeMessage(
          decoding_case.message);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(std::get<EncodableMap>(*decoded).size(), decoding_case.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MapDecodingTest,
    testing::Values(
        // Two equal keys as deep as decoding allows: once took for good.
        MapDecodingCase{"deeply_nested_equal_keys",
                        MapWithKeys({NestedListBytes(kDeepestKey),
                                     NestedListBytes(kDeepestKey)}),
                        1},
        // A NaN key once counted as equal to 1.0 and to 2.0, but not 1.0 to
        // 2.0, so the entries kept depended on the order of insertion.
        // Float32 lists align their elements to 4 bytes from the message's
        // start.
        MapDecodingCase{"nan_among_numbers",
                        MapWithKeys({{0x0E, 0x01, /* float32 list of 1 */
                                      0x00, 0x00, 0x80, 0x3F /* 1.0 */},
                                     {0x0E, 0x01, 0x00, /* padding */
                                      0x00, 0x00, 0xC0, 0x7F /* NaN */},
                                     {0x0E, 0x01, 0x00, /* padding */
                                      0x00, 0x00, 0x00, 0x40 /* 2.0 */}}),
                        3}),
    [](const testing::TestParamInfo<MapDecodingCase>& info) {
      return info.param.name;
    });

}  // namespace
