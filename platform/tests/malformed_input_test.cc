/*
 * Feeds damaged bytes to the standard message and method codecs and checks that they refuse them
 * without throwing and without a single allocation out of proportion to the input. A small table
 * of valid messages is cut at each shorter length and joined by hand-made cases, and every result
 * becomes one parameterized test that decodes under an allocation watch. The same table is also
 * decoded whole, which shows that a truncated message fails because of the cut. Nested containers
 * are tried at the depth limit and one level past it, so that the limit is held from both sides.
 */
#include <allocation_hook.h>
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/method_result_functions.h>
#include <flutter/standard_message_codec.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using flutter::EncodableValue;
using flutter::StandardMessageCodec;
using flutter::StandardMethodCodec;

// The deepest nesting of lists and maps that the stand-in's codec decodes.
constexpr int kMaxNestingDepth = 64;

// What the bytes are offered to the codecs as.
enum class Decoder { kMessage, kMethodCall, kReplyEnvelope };

// Returns whether the codec accepts `bytes` as `decoder` says. A reply is
// reported once when accepted, never when rejected.
bool Decodes(Decoder decoder, const std::vector<uint8_t>& bytes) {
  // Reduces three ways of reporting failure to one bool: the first two decoders return a null
  // pointer, and the reply decoder returns false.
  switch (decoder) {
    case Decoder::kMessage:
      return StandardMessageCodec::GetInstance().DecodeMessage(bytes) !=
             nullptr;
    case Decoder::kMethodCall:
      return StandardMethodCodec::GetInstance().DecodeMethodCall(
                 bytes.data(), bytes.size()) != nullptr;
    case Decoder::kReplyEnvelope: {
      // The three functions share this counter, so it does not matter which kind of reply was
      // reported, only how often. They hold it by reference, and both live until the end of this
      // case.
      int replies = 0;
      flutter::MethodResultFunctions<EncodableValue> result(
          [&replies](const EncodableValue*) { ++replies; },
          [&replies](const std::string&, const std::string&,
                     const EncodableValue*) { ++replies; },
          [&replies] { ++replies; });
      bool accepted =
          StandardMethodCodec::GetInstance().DecodeAndProcessResponseEnvelope(
              bytes.data(), bytes.size(), &result);
      // Catches a decoder that reports a reply and then rejects the rest, as it might with a byte
      // left over after a complete value.
      EXPECT_EQ(replies, accepted ? 1 : 0);
      return accepted;
    }
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return false;
}

// Returns `count` containers of one element, each opened by `header` and
// holding the next, around a null.
std::vector<uint8_t> Nested(int count, const std::vector<uint8_t>& header) {
  // With a count of 2 and the list header this gives 0C 01 0C 01 00. The final null fills the
  // innermost container, so the bytes are complete and depth is the one thing that can be wrong.
  std::vector<uint8_t> bytes;
  for (int level = 0; level < count; ++level) {
    bytes.insert(bytes.end(), header.begin(), header.end());
  }
  bytes.push_back(0x00);
  return bytes;
}

// Opens a list of one element.
const std::vector<uint8_t> kListHeader = {0x0C, 0x01};
// Opens a map of one entry and writes its null key.
const std::vector<uint8_t> kMapHeader = {0x0D, 0x01, 0x00};

// Also the row type of the valid messages, which the truncations are cut from.
struct MalformedCase {
  // Becomes part of a test's name, so it must be unique and keep to letters, digits and
  // underscores.
  std::string name;
  Decoder decoder;
  std::vector<uint8_t> bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name where it would
// otherwise dump the parameter.
void PrintTo(const MalformedCase& malformed_case, std::ostream* stream) {
  *stream << malformed_case.name;
}

// Valid messages whose every proper prefix is malformed (for replies the
// empty prefix is the valid not-implemented reply).
const MalformedCase kValidMessages[] = {
    {"method_call",
     Decoder::kMethodCall,
     {0x07,
      0x03,
      'g',
      'e',
      't',
      /* "get" */ 0x0C,
      0x02, /* list of 2 */
      0x06,
      /* 1.5 */ 0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0xF8,
      0x3F,
      0x0D,
      0x01,
      /* map of 1 */ 0x07,
      0x01,
      'k',
      /* "k" */ 0x09,
      0x01,
      /* padding */ 0x00,
      /* 7 */ 0x07,
      0x00,
      0x00,
      0x00}},
    {"string_with_16_bit_size",
     Decoder::kMessage,
     {0x07, 0xFE, 0x02, 0x00, /* 2 */ 'o', 'k'}},
    {"int64_list",
     Decoder::kMessage,
     {0x0A, 0x01, /* padding */ 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, /* 1 */
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"success_reply",
     Decoder::kReplyEnvelope,
     {0x00, /* success */ 0x04, /* 1 */ 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00}},
    {"error_reply",
     Decoder::kReplyEnvelope,
     {0x01, /* error */ 0x07, 0x01, 'e', /* "e" */ 0x07, 0x01, 'm',
      /* "m" */ 0x03, 0x2A, 0x00, 0x00, 0x00 /* 42 */}},
};

// Returns every truncation of kValidMessages, then the hand-made cases.
std::vector<MalformedCase> MalformedCases() {
  std::vector<MalformedCase> cases;
  for (const MalformedCase& valid : kValidMessages) {
    // A reply of no bytes is valid, so replies are cut to one byte at the least. The ten bytes of
    // "success_reply" give the lengths 1 to 9, and the six of "string_with_16_bit_size" give 0 to
    // 5.
    size_t shortest = valid.decoder == Decoder::kReplyEnvelope ? 1 : 0;
    for (size_t length = shortest; length < valid.bytes.size(); ++length) {
      cases.push_back({valid.name + "_truncated_to_" + std::to_string(length),
                       valid.decoder,
                       std::vector<uint8_t>(valid.bytes.begin(),
                                            valid.bytes.begin() + length)});
    }
  }
  // That is 65 containers, the smallest depth that must be refused.
  const int kOnePastTheLimit = kMaxNestingDepth + 1;
  // These break rules that cutting a valid message cannot break, such as type bytes, leftover
  // bytes and sizes larger than the input. The int32 list claims 0x7FFFFFFF elements, which at
  // four bytes each is 8589934588 bytes, more than 32 bits can count.
  const MalformedCase kHandMade[] = {
      {"string_size_beyond_input",
       Decoder::kMessage,
       {0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"list_count_beyond_input",
       Decoder::kMessage,
       {0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"map_count_beyond_input",
       Decoder::kMessage,
       {0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"uint8_list_size_beyond_input",
       Decoder::kMessage,
       {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"int32_list_size_beyond_input",
       Decoder::kMessage,
       {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, /* padding */ 0x00, 0x00}},
      {"float64_list_size_beyond_input",
       Decoder::kMessage,
       {0x0B, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, /* padding */ 0x00, 0x00}},
      {"string_16_bit_size_beyond_input",
       Decoder::kMessage,
       {0x07, 0xFE, 0xFF, 0xFF, 'a'}},
      {"method_name_size_beyond_input",
       Decoder::kMethodCall,
       {0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"type_0x0F", Decoder::kMessage, {0x0F}},
      {"type_0x80_without_extension", Decoder::kMessage, {0x80, 0x00}},
      {"type_5", Decoder::kMessage, {0x05, 0x00}},
      {"trailing_byte_after_value", Decoder::kMessage, {0x00, 0x00}},
      {"trailing_byte_after_method_call",
       Decoder::kMethodCall,
       {0x07, 0x01, 'm', /* "m" */ 0x00, /* null */ 0x00}},
      {"trailing_byte_after_success",
       Decoder::kReplyEnvelope,
       {0x00, /* success */ 0x00, /* null */ 0x00}},
      {"trailing_byte_after_error",
       Decoder::kReplyEnvelope,
       {0x01, /* error */ 0x07, 0x01, 'e', /* "e" */ 0x00, 0x00, 0x00}},
      {"method_name_not_a_string",
       Decoder::kMethodCall,
       {0x03, 0x01, 0x00, 0x00, 0x00, /* 1 */ 0x00 /* null */}},
      {"method_call_without_arguments",
       Decoder::kMethodCall,
       {0x07, 0x01, 'm' /* "m" */}},
      {"unknown_envelope", Decoder::kReplyEnvelope, {0x02, 0x00}},
      {"error_code_not_a_string",
       Decoder::kReplyEnvelope,
       {0x01, /* error */ 0x00, 0x00, 0x00}},
      {"error_message_not_a_string",
       Decoder::kReplyEnvelope,
       {0x01, /* error */ 0x07, 0x01, 'e', /* "e" */ 0x01, 0x00}},
      {"lists_nested_past_the_limit", Decoder::kMessage,
       Nested(kOnePastTheLimit, kListHeader)},
      {"maps_nested_past_the_limit", Decoder::kMessage,
       Nested(kOnePastTheLimit, kMapHeader)},
  };
  cases.insert(cases.end(), std::begin(kHandMade), std::end(kHandMade));
  return cases;
}

class MalformedInputTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedInputTest, IsRejectedWithoutOversizedAllocation) {
  const MalformedCase& malformed_case = GetParam();
  // Starts as true so that a throw, which skips the assignment, fails the check for rejection as
  // well.
  bool decoded = true;
  size_t largest_allocation = 0;
  {
    // The inner scope ends the watch before the remaining checks, whose own allocations are not of
    // interest.
    allocation_hook::AllocationWatch watch;
    EXPECT_NO_THROW(decoded =
                        Decodes(malformed_case.decoder, malformed_case.bytes));
    // Read while the watch still exists. The limit it is held to scales with the input: five bytes
    // of 0xFF as a size claim 4294967295 elements but earn no more room than six bytes of input
    // allow, and an empty input earns none.
    largest_allocation = watch.largest_allocation();
  }
  EXPECT_FALSE(decoded);
  // Each value the input could hold takes at least one of its bytes.
  EXPECT_LE(largest_allocation,
            malformed_case.bytes.size() * sizeof(EncodableValue));
}

INSTANTIATE_TEST_SUITE_P(Rows, MalformedInputTest,
                         testing::ValuesIn(MalformedCases()),
                         [](const testing::TestParamInfo<MalformedCase>& info) {
                           // Uses the row's name in place of a running number, so a failure tells
                           // which bytes were at fault.
                           return info.param.name;
                         });

TEST(NestingLimitTest, AcceptsNestingAtTheLimit) {
  // Together with the two cases nested one deeper, this fixes the limit exactly: 64 levels pass
  // and 65 do not.
  EXPECT_TRUE(
      Decodes(Decoder::kMessage, Nested(kMaxNestingDepth, kListHeader)));
  EXPECT_TRUE(Decodes(Decoder::kMessage, Nested(kMaxNestingDepth, kMapHeader)));
}

TEST(ValidMessagesTest, AreAcceptedWhole) {
  for (const MalformedCase& valid : kValidMessages) {
    // One test covers the whole table, so the name is added to tell which row failed.
    EXPECT_TRUE(Decodes(valid.decoder, valid.bytes)) << valid.name;
  }
}

}  // namespace
