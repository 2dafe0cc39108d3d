// How values move, as those of the real client wrapper do: a custom value
// declares its destructor and so has no move constructor, a value's move may
// throw, and a growing list copies its elements where it could move them.

#include <flutter/encodable_value.h>
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// Too long for a string's own buffer, so that it lives on the heap.
const char kLongText[] = "a text too long for the buffer inside a string";

// Returns where the heap block of the string, list or map that `value`
// holds lies, which a move keeps and a copy does not.
const void* HeapBlockOf(const EncodableValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    return text->data();
  }
  if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) {
    return bytes->data();
  }
  if (const auto* list = std::get_if<EncodableList>(&value)) {
    return list->data();
  }
  return &*std::get<EncodableMap>(value).begin();
}

TEST(ValueMovesTest, MovingMayThrowAsACustomValueHasNoMoveConstructor) {
  // Moving a custom value chooses its copy constructor, which may throw.
  EXPECT_FALSE(std::is_nothrow_move_constructible_v<CustomEncodableValue>);
  EXPECT_FALSE(std::is_trivially_destructible_v<CustomEncodableValue>);
  EXPECT_FALSE(std::is_nothrow_move_constructible_v<EncodableValue>);
  EXPECT_FALSE(std::is_nothrow_move_assignable_v<EncodableValue>);
}

struct MoveCase {
  const char* name;
  EncodableValue value;
};

TEST(ValueMovesTest, AGrowingListCopiesItsElementsAndAMoveStillMoves) {
  const MoveCase kCases[] = {
      {"String", EncodableValue(std::string(kLongText))},
      {"Bytes", EncodableValue(std::vector<uint8_t>(64, 0x5a))},
      {"List", EncodableValue(EncodableList{EncodableValue(kLongText)})},
      {"Map", EncodableValue(EncodableMap{
                  {EncodableValue("key"), EncodableValue(kLongText)}})},
  };
  for (const MoveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EncodableValue moved_from = c.value;
    const void* block = HeapBlockOf(moved_from);
    const EncodableValue moved(std::move(moved_from));
    EXPECT_EQ(HeapBlockOf(moved), block);

    EncodableList list;
    list.push_back(c.value);
    const void* element_block = HeapBlockOf(list.front());
    const size_t capacity = list.capacity();
    while (list.capacity() == capacity) {
      list.push_back(EncodableValue());
    }
    EXPECT_EQ(list.front(), c.value);
    EXPECT_NE(HeapBlockOf(list.front()), element_block);
  }
}

}  // namespace
