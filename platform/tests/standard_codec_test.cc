/*
 * Pins down the bytes of the standard message and method codecs in both directions. Most checks
 * are rows of a table that pair a message with its exact encoding; one test body runs them all,
 * because Encode and Decode pick the codec call from the kind of message the variant holds.
 * Replies take the route a channel uses: they are written through an EngineMethodResult and read
 * back through MethodResultFunctions. Separate tests cover typed lists at unaligned addresses, the
 * shared codec instances, and custom values, which can be held but not encoded.
 */
#include <flutter/binary_messenger.h>
#include <flutter/encodable_value.h>
#include <flutter/engine_method_result.h>
#include <flutter/method_call.h>
#include <flutter/method_result_functions.h>
#include <flutter/standard_codec_serializer.h>
#include <flutter/standard_message_codec.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using flutter::StandardMessageCodec;
using flutter::StandardMethodCodec;

// A method call as the codec sees it.
struct MethodCallMessage {
  std::string method;
  EncodableValue arguments;
};

// A success reply; a null result stands for a reply without a value.
struct SuccessReply {
  EncodableValue result;
};

// An error reply; null details stand for none.
struct ErrorReply {
  std::string code;
  std::string message;
  EncodableValue details;
};

// The empty reply.
struct NotImplementedReply {};

// Comparing two variants first compares which alternative they hold and then calls that
// alternative's own operator, so each struct in Message needs one. A bare value and a success
// reply with the same content are therefore unequal.
bool operator==(const MethodCallMessage& lhs, const MethodCallMessage& rhs) {
  return lhs.method == rhs.method && lhs.arguments == rhs.arguments;
}
bool operator==(const SuccessReply& lhs, const SuccessReply& rhs) {
  return lhs.result == rhs.result;
}
bool operator==(const ErrorReply& lhs, const ErrorReply& rhs) {
  return lhs.code == rhs.code && lhs.message == rhs.message &&
         lhs.details == rhs.details;
}
// There is nothing to compare, but the variant's comparison would not compile without this
// operator.
bool operator==(const NotImplementedReply&, const NotImplementedReply&) {
  return true;
}

// Anything the standard codecs turn into bytes: a single value, a method
// call or a reply.
using Message = std::variant<EncodableValue, MethodCallMessage, SuccessReply,
                             ErrorReply, NotImplementedReply>;

// Returns the bytes the engine gets for a reply given to a channel's result.
template <typename GiveReply>
std::vector<uint8_t> ReplyBytes(GiveReply give_reply) {
  // Declared before the result object, whose callback writes to it by reference.
  std::vector<uint8_t> bytes;
  flutter::EngineMethodResult<EncodableValue> result(
      [&bytes](const uint8_t* reply, size_t reply_size) {
        // A size of 0 gives an empty range, even with a null pointer, and so leaves the bytes
        // empty.
        bytes.assign(reply, reply + reply_size);
      },
      &StandardMethodCodec::GetInstance());
  // The reply must be given before this call returns, because the bytes are handed back right
  // after it. A callable that gave no reply would look like the empty, not implemented one.
  give_reply(&result);
  return bytes;
}

// Returns the bytes of `message`.
std::vector<uint8_t> Encode(const Message& message) {
  const StandardMethodCodec& method_codec = StandardMethodCodec::GetInstance();
  if (const auto* value = std::get_if<EncodableValue>(&message)) {
    // EncodeMessage returns null for a value it cannot write, such as a custom one, and the result
    // is dereferenced here. Rows may therefore hold only values that encode.
    return *StandardMessageCodec::GetInstance().EncodeMessage(*value);
  }
  if (const auto* call = std::get_if<MethodCallMessage>(&message)) {
    // The call object takes ownership of its arguments, so it gets a copy and the row stays
    // unchanged for the later comparison.
    flutter::MethodCall<EncodableValue> method_call(
        call->method, std::make_unique<EncodableValue>(call->arguments));
    // Name and arguments form one stream, and padding counts from the start of the name. For "m"
    // with 1.5, the bytes 07 01 6D 06 fill offsets 0 to 3, so four zeros bring the double to
    // offset 8.
    return *method_codec.EncodeMethodCall(method_call);
  }
  if (const auto* success = std::get_if<SuccessReply>(&message)) {
    return ReplyBytes([success](auto* result) {
      // Uses the overload without a value, as a plugin with nothing to return would. The row
      // expects the same bytes as for an explicit null: 00 for success, then 00.
      if (success->result.IsNull()) {
        result->Success();
      } else {
        // The envelope byte counts towards the padding. For 1.5, the bytes 00 06 are followed by
        // six zeros, which puts the double at offset 8.
        result->Success(success->result);
      }
    });
  }
  if (const auto* error = std::get_if<ErrorReply>(&message)) {
    return ReplyBytes([error](auto* result) {
      if (error->details.IsNull()) {
        // An empty message is written as null: the row without a message expects a single 00 after
        // the code, not the empty string 07 00.
        result->Error(error->code, error->message);
      } else {
        result->Error(error->code, error->message, error->details);
      }
    });
  }
  // NotImplementedReply is the one alternative left at this point. A new alternative in Message
  // needs its own branch above, or it would be encoded as this empty reply.
  return ReplyBytes([](auto* result) { result->NotImplemented(); });
}

// Decodes `bytes` as the kind of message `expected` is; nullopt when the
// codec rejects them.
std::optional<Message> Decode(const Message& expected,
                              const std::vector<uint8_t>& bytes) {
  const StandardMethodCodec& method_codec = StandardMethodCodec::GetInstance();
  // Only the kind of the expected message is used, not its content. The bytes cannot tell the kind
  // themselves, since 00 is a null value in one place and the start of a success reply in another.
  if (std::holds_alternative<EncodableValue>(expected)) {
    std::unique_ptr<EncodableValue> value =
        StandardMessageCodec::GetInstance().DecodeMessage(bytes);
    // A null pointer means that the bytes were rejected. A decoded null is a pointer to a null
    // value, so the single byte 00 still yields a message.
    return value ? std::optional<Message>(*value) : std::nullopt;
  }
  if (std::holds_alternative<MethodCallMessage>(expected)) {
    std::unique_ptr<flutter::MethodCall<EncodableValue>> call =
        method_codec.DecodeMethodCall(bytes.data(), bytes.size());
    if (!call) {
      return std::nullopt;
    }
    // The arguments are dereferenced, so a call without any must decode to a null value and not to
    // a null pointer.
    return MethodCallMessage{call->method_name(), *call->arguments()};
  }
  // Stays empty until one of the three callbacks below fills it in, and with that also records
  // which kind of reply arrived.
  std::optional<Message> reply;
  flutter::MethodResultFunctions<EncodableValue> result(
      [&reply](const EncodableValue* value) {
        // A missing value and a null one both become null, which mirrors how Encode treats a null
        // result.
        reply = SuccessReply{value ? *value : EncodableValue()};
      },
      [&reply](const std::string& code, const std::string& message,
               const EncodableValue* details) {
        // The null written for an empty message has to come back as an empty string for the row to
        // compare equal.
        reply =
            ErrorReply{code, message, details ? *details : EncodableValue()};
      },
      [&reply] { reply = NotImplementedReply{}; });
  // Zero bytes are a valid envelope here, the not implemented reply, and not a rejected one.
  if (!method_codec.DecodeAndProcessResponseEnvelope(bytes.data(), bytes.size(),
                                                     &result)) {
    return std::nullopt;
  }
  // Were the codec to accept the bytes without calling a callback, this would still be empty, and
  // the test would fail as it does for a rejection.
  return reply;
}

// Returns the concatenation of `parts`.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  // Lets a row put a short header, a long run from Repeated and a fixed tail together without
  // spelling out thousands of bytes.
  std::vector<uint8_t> joined;
  for (const std::vector<uint8_t>& part : parts) {
    joined.insert(joined.end(), part.begin(), part.end());
  }
  return joined;
}

// Returns `count` copies of `byte`.
std::vector<uint8_t> Repeated(size_t count, uint8_t byte) {
  // The parentheses matter: in braces the two numbers would be taken as the elements of the
  // vector.
  return std::vector<uint8_t>(count, byte);
}

struct CodecCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores.
  std::string name;
  Message message;
  // The whole encoding, padding included: the encoder's output must equal it, and the decoder gets
  // it as input.
  std::vector<uint8_t> bytes;
};

// googletest finds this function by the argument's type when it describes a parameter. Otherwise
// it would print the raw bytes of the object.
void PrintTo(const CodecCase& codec_case, std::ostream* stream) {
  *stream << codec_case.name;
}

class StandardCodecTest : public testing::TestWithParam<CodecCase> {};

// Decoding starts from the bytes in the row and not from the encoder's output, so a mistake made
// alike in both directions cannot cancel itself out.
TEST_P(StandardCodecTest, EncodesToItsBytesAndDecodesBack) {
  const CodecCase& codec_case = GetParam();
  EXPECT_EQ(Encode(codec_case.message), codec_case.bytes);
  std::optional<Message> decoded = Decode(codec_case.message, codec_case.bytes);
  // Stops here on a rejected message, because the next line dereferences the result.
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(*decoded == codec_case.message);
}

// Exact in binary, so it can be compared without a tolerance. Its bits are 0x3FF8000000000000:
// exponent field 0x3FF, and a top fraction bit worth one half. With the lowest byte first, that is
// six zeros, then F8 3F.
const double kOneAndAHalf = 1.5;
// The bytes of kOneAndAHalf.
const std::vector<uint8_t> kOneAndAHalfBytes = {0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0xF8, 0x3F};

// Returns the case of a list of a string of `length` bytes and 1.5, whose
// double then needs `padding` bytes.
CodecCase DoubleAfterString(size_t length, size_t padding) {
  // Four bytes precede the text and the double's tag follows it, so padding starts at offset 5 +
  // length and runs to the next multiple of 8. Length 3 ends at 8 and needs none, length 4 ends at
  // 9 and needs 7, length 0 ends at 5 and needs 3. The length must stay below 254 to fit its
  // single byte, and each padding may be used once, since it names the case.
  return {
      "double_padded_" + std::to_string(padding),
      EncodableList{EncodableValue(std::string(length, 'a')), kOneAndAHalf},
      Join({{0x0C, 0x02, /* list of 2 */ 0x07, static_cast<uint8_t>(length)},
            Repeated(length, 'a'),
            {0x06},
            Repeated(padding, 0x00),
            kOneAndAHalfBytes})};
}

// A value starts with a type byte, and numbers put their lowest byte first. Sizes up to 253 take
// one byte, sizes up to 65535 take FE and two bytes, larger ones FF and four: 254 is FE FE 00, and
// 65536 is FF 00 00 01 00. Doubles and typed lists of wider elements are padded with zeros to a
// multiple of the element size, counted from the start of the message. After 09 02, two zeros
// bring the int32 elements to offset 4. An empty typed list is padded as well.
INSTANTIATE_TEST_SUITE_P(
    Rows, StandardCodecTest,
    testing::Values(
        // Scalars.
        CodecCase{"null", EncodableValue(), {0x00}},
        CodecCase{"true", EncodableValue(true), {0x01}},
        CodecCase{"false", EncodableValue(false), {0x02}},
        CodecCase{"int32_zero",
                  EncodableValue(int32_t{0}),
                  {0x03, 0x00, 0x00, 0x00, 0x00}},
        CodecCase{"int32_minus_one",
                  EncodableValue(int32_t{-1}),
                  {0x03, 0xFF, 0xFF, 0xFF, 0xFF}},
        CodecCase{"int32_min",
                  EncodableValue(std::numeric_limits<int32_t>::min()),
                  {0x03, 0x00, 0x00, 0x00, 0x80}},
        CodecCase{"int32_max",
                  EncodableValue(std::numeric_limits<int32_t>::max()),
                  {0x03, 0xFF, 0xFF, 0xFF, 0x7F}},
        CodecCase{"int64",
                  EncodableValue(int64_t{0x0102030405060708}),
                  {0x04, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        CodecCase{"int64_min",
                  EncodableValue(std::numeric_limits<int64_t>::min()),
                  {0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
        CodecCase{"double_negative_zero",
                  EncodableValue(-0.0),
                  {0x06, /* padding */ 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                   /* -0.0 */ 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
        CodecCase{
            "double_infinity",
            EncodableValue(std::numeric_limits<double>::infinity()),
            {0x06, /* padding */ 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
             /* infinity */ 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x7F}},
        // Each string length leaves the double its own padding.
        DoubleAfterString(3, 0), DoubleAfterString(2, 1),
        DoubleAfterString(1, 2), DoubleAfterString(0, 3),
        DoubleAfterString(7, 4), DoubleAfterString(6, 5),
        DoubleAfterString(5, 6), DoubleAfterString(4, 7),
        // Strings and the size boundaries.
        CodecCase{"string_empty", EncodableValue(""), {0x07, 0x00}},
        CodecCase{"string_utf8",
                  EncodableValue("h\xC3\xA9"),
                  {0x07, 0x03, /* "hé" */ 0x68, 0xC3, 0xA9}},
        CodecCase{"string_253", EncodableValue(std::string(253, 'x')),
                  Join({{0x07, 0xFD /* 253 */}, Repeated(253, 'x')})},
        CodecCase{
            "string_254", EncodableValue(std::string(254, 'x')),
            Join({{0x07, 0xFE, 0xFE, 0x00 /* 254 */}, Repeated(254, 'x')})},
        CodecCase{"string_65535", EncodableValue(std::string(0xFFFF, 'x')),
                  Join({{0x07, 0xFE, 0xFF, 0xFF /* 65535 */},
                        Repeated(0xFFFF, 'x')})},
        CodecCase{"string_65536", EncodableValue(std::string(0x10000, 'x')),
                  Join({{0x07, 0xFF, 0x00, 0x00, 0x01, 0x00 /* 65536 */},
                        Repeated(0x10000, 'x')})},
        CodecCase{
            "list_of_254_nulls",
            EncodableValue(EncodableList(254, EncodableValue())),
            Join({{0x0C, 0xFE, 0xFE, 0x00 /* 254 */}, Repeated(254, 0x00)})},
        // Typed lists, with the padding their position needs.
        CodecCase{"uint8_list",
                  EncodableValue(std::vector<uint8_t>{1, 2, 0xFF}),
                  {0x08, 0x03, /* 1, 2, 255 */ 0x01, 0x02, 0xFF}},
        CodecCase{"uint8_list_empty",
                  EncodableValue(std::vector<uint8_t>{}),
                  {0x08, 0x00}},
        CodecCase{"int32_list_padded_2",
                  EncodableValue(std::vector<int32_t>{1, -1}),
                  {0x09, 0x02, /* padding */ 0x00, 0x00, /* 1 */ 0x01, 0x00,
                   0x00, 0x00, /* -1 */ 0xFF, 0xFF, 0xFF, 0xFF}},
        CodecCase{"int32_list_padded_0",
                  EncodableList{std::vector<int32_t>{7}},
                  {0x0C, 0x01, /* list of 1 */ 0x09, 0x01, /* 7 */ 0x07, 0x00,
                   0x00, 0x00}},
        CodecCase{
            "int32_list_padded_3",
            EncodableList{true, std::vector<int32_t>{7}},
            {0x0C, 0x02, /* list of 2 */ 0x01, /* true */ 0x09, 0x01,
             /* padding */ 0x00, 0x00, 0x00, /* 7 */ 0x07, 0x00, 0x00, 0x00}},
        CodecCase{"int32_list_padded_1",
                  EncodableList{true, true, true, std::vector<int32_t>{7}},
                  {0x0C, 0x04, /* list of 4 */ 0x01, 0x01, 0x01,
                   /* true x3 */ 0x09, 0x01, /* padding */ 0x00, /* 7 */ 0x07,
                   0x00, 0x00, 0x00}},
        CodecCase{"int32_list_empty",
                  EncodableValue(std::vector<int32_t>{}),
                  {0x09, 0x00, /* padding */ 0x00, 0x00}},
        CodecCase{"int64_list_padded_6",
                  EncodableValue(std::vector<int64_t>{-2}),
                  {0x0A, 0x01, /* padding */ 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                   /* -2 */ 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        CodecCase{
            "int64_list_padded_0",
            EncodableList{EncodableValue("ab"), std::vector<int64_t>{1}},
            {0x0C, 0x02, /* list of 2 */ 0x07, 0x02, 'a', 'b', /* "ab" */ 0x0A,
             0x01, /* 1 */ 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        CodecCase{
            "int64_list_empty",
            EncodableValue(std::vector<int64_t>{}),
            {0x0A, 0x00, /* padding */ 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        CodecCase{"float64_list_padded_6",
                  EncodableValue(std::vector<double>{kOneAndAHalf}),
                  Join({{0x0B, 0x01, /* padding */ 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x00},
                        kOneAndAHalfBytes})},
        CodecCase{"float64_list_padded_7",
                  EncodableList{EncodableValue("abc"),
                                std::vector<double>{kOneAndAHalf}},
                  Join({{0x0C, 0x02, /* list of 2 */ 0x07, 0x03, 'a', 'b', 'c',
                         /* "abc" */ 0x0B, 0x01, /* padding */ 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x00},
                        kOneAndAHalfBytes})},
        CodecCase{
            "float64_list_empty",
            EncodableValue(std::vector<double>{}),
            {0x0B, 0x00, /* padding */ 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        CodecCase{"float32_list_padded_2",
                  EncodableValue(std::vector<float>{1.5f}),
                  {0x0E, 0x01, /* padding */ 0x00, 0x00, /* 1.5 */ 0x00, 0x00,
                   0xC0, 0x3F}},
        CodecCase{"float32_list_empty",
                  EncodableValue(std::vector<float>{}),
                  {0x0E, 0x00, /* padding */ 0x00, 0x00}},
        // Lists and maps; maps are written in the order of their keys.
        CodecCase{"list_empty", EncodableValue(EncodableList{}), {0x0C, 0x00}},
        CodecCase{
            "list_mixed",
            EncodableList{int32_t{1}, EncodableValue("a"), EncodableValue()},
            {0x0C, 0x03, /* list of 3 */ 0x03, 0x01, 0x00, 0x00, 0x00,
             /* 1 */ 0x07, 0x01, 'a', /* "a" */ 0x00 /* null */}},
        CodecCase{"map_empty", EncodableValue(EncodableMap{}), {0x0D, 0x00}},
        CodecCase{
            "map_ordered_by_key",
            EncodableMap{{EncodableValue("b"), false}, {int32_t{2}, true}},
            {0x0D, 0x02, /* map of 2 */ 0x03, 0x02, 0x00, 0x00, 0x00,
             /* 2 */ 0x01, /* true */ 0x07, 0x01, 'b', /* "b" */
             0x02 /* false */}},
        CodecCase{"nested",
                  EncodableList{EncodableMap{
                      {EncodableValue("k"),
                       EncodableList{EncodableList{}, EncodableMap{}}}}},
                  {0x0C, 0x01, /* list of 1 */ 0x0D, 0x01, /* map of 1 */
                   0x07, 0x01, 'k', /* "k" */ 0x0C, 0x02,  /* list of 2 */
                   0x0C, 0x00, /* [] */ 0x0D, 0x00 /* {} */}},
        // Method calls.
        CodecCase{"call_without_arguments",
                  MethodCallMessage{"get_count", EncodableValue()},
                  {0x07, 0x09, 'g', 'e', 't', '_', 'c', 'o', 'u', 'n', 't',
                   /* "get_count" */ 0x00 /* null */}},
        CodecCase{"call_with_int32",
                  MethodCallMessage{"set_level", EncodableValue(5)},
                  {0x07, 0x09, 's', 'e', 't', '_', 'l', 'e', 'v', 'e', 'l',
                   /* "set_level" */ 0x03, 0x05, 0x00, 0x00, 0x00 /* 5 */}},
        CodecCase{"call_with_string",
                  MethodCallMessage{"greet", EncodableValue("hi")},
                  {0x07, 0x05, 'g', 'r', 'e', 'e', 't', /* "greet" */ 0x07,
                   0x02, 'h', 'i' /* "hi" */}},
        CodecCase{"method_call_padding_counts_from_the_name",
                  MethodCallMessage{"m", EncodableValue(kOneAndAHalf)},
                  Join({{0x07, 0x01, 'm', /* "m" */ 0x06, /* padding */ 0x00,
                         0x00, 0x00, 0x00},
                        kOneAndAHalfBytes})},
        // Replies.
        CodecCase{"success_int32",
                  SuccessReply{EncodableValue(3)},
                  {0x00, /* success */ 0x03, 0x03, 0x00, 0x00, 0x00 /* 3 */}},
        CodecCase{"success_without_value",
                  SuccessReply{EncodableValue()},
                  {0x00, /* success */ 0x00 /* null */}},
        CodecCase{"success_padding_counts_from_the_envelope",
                  SuccessReply{EncodableValue(kOneAndAHalf)},
                  Join({{0x00, /* success */ 0x06, /* padding */ 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x00},
                        kOneAndAHalfBytes})},
        CodecCase{"error_with_details",
                  ErrorReply{"bad", "went wrong", EncodableValue(42)},
                  {0x01,
                   /* error */ 0x07,
                   0x03,
                   'b',
                   'a',
                   'd', /* "bad" */
                   0x07,
                   0x0A,
                   'w',
                   'e',
                   'n',
                   't',
                   ' ',
                   'w',
                   'r',
                   'o',
                   'n',
                   'g',
                   /* "went wrong" */ 0x03,
                   0x2A,
                   0x00,
                   0x00,
                   0x00 /* 42 */}},
        CodecCase{"error_without_message_or_details",
                  ErrorReply{"bad", "", EncodableValue()},
                  {0x01, /* error */ 0x07, 0x03, 'b', 'a', 'd', /* "bad" */
                   0x00, /* no message */ 0x00 /* no details */}},
        CodecCase{"not_implemented", NotImplementedReply{}, {}}),
    [](const testing::TestParamInfo<CodecCase>& info) {
      // Names the tests after their rows; by default they would be numbered, and a number would
      // shift whenever a row is inserted above.
      return info.param.name;
    });

// Typed lists decode alike wherever the message sits in memory: aligned as
// their elements, when they are copied as one block, or not.
TEST(StandardCodecTypedListTest, DecodesAtEveryAddressOffset) {
  // One list of each element type, with negative and extreme values, so that a wrong byte order or
  // a lost sign bit has a chance to show.
  const EncodableValue lists(EncodableList{
      std::vector<uint8_t>{1, 2, 0xFF},
      std::vector<int32_t>{1, -1, std::numeric_limits<int32_t>::min()},
      std::vector<int64_t>{-2, std::numeric_limits<int64_t>::max()},
      std::vector<float>{1.5f, -0.0f},
      std::vector<double>{kOneAndAHalf, -0.0, 1e300},
  });
  const std::vector<uint8_t> bytes =
      *StandardMessageCodec::GetInstance().EncodeMessage(lists);
  // Doubles, so that the storage itself is aligned for the widest element.
  std::vector<double> storage(bytes.size() / sizeof(double) + 2);
  // Padding aligns the elements relative to the start of the message. At offset 0 they are
  // therefore aligned in memory too, at offset 4 just those of up to four bytes are, and at the
  // other offsets none wider than two bytes are.
  for (size_t offset = 0; offset < sizeof(double); ++offset) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    // The division rounds down, and the two extra doubles make up for that and for the offset. The
    // 88 bytes of this message get 13 doubles, or 104 bytes, while offset 7 needs 95.
    uint8_t* message = reinterpret_cast<uint8_t*>(storage.data()) + offset;
    std::copy(bytes.begin(), bytes.end(), message);
    std::unique_ptr<EncodableValue> decoded =
        StandardMessageCodec::GetInstance().DecodeMessage(message,
                                                          bytes.size());
    // Ends the test at the first offset that is rejected, since the comparison dereferences the
    // pointer. The trace above names that offset.
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*decoded, lists);
  }
}

TEST(StandardCodecInstanceTest, OneSharedInstanceForTheDefaultSerializer) {
  const flutter::StandardCodecSerializer* serializer =
      &flutter::StandardCodecSerializer::GetInstance();
  // Compares addresses, not behavior: naming the default serializer must lead to the same object
  // as leaving it out, and not to a second codec for the same serializer.
  EXPECT_EQ(&StandardMethodCodec::GetInstance(),
            &StandardMethodCodec::GetInstance(serializer));
  EXPECT_EQ(&StandardMessageCodec::GetInstance(),
            &StandardMessageCodec::GetInstance(serializer));
}

// An application's value whose copies fail once `copies_fail` is set.
struct FragileValue {
  // Takes a pointer to the flag, so that all copies watch the same switch and one assignment in
  // the test changes them together.
  explicit FragileValue(const bool* copies_fail) : copies_fail(copies_fail) {}
  // Declaring a copy constructor leaves the struct without an implicit move constructor. Moving a
  // FragileValue therefore copies it too, and can throw.
  FragileValue(const FragileValue& other) : copies_fail(other.copies_fail) {
    if (*copies_fail) {
      throw std::runtime_error("copy failed");
    }
  }
  // Borrowed, so the flag must outlive every copy of the value.
  const bool* copies_fail;
};

TEST(StandardCodecCustomValueTest, ValueHoldsACopyAndAFailedCopyThrows) {
  // Has to be false while the objects below are built, because wrapping the value and converting
  // it both copy it.
  bool copies_fail = false;
  const CustomEncodableValue custom(std::any(FragileValue{&copies_fail}));
  const EncodableValue value = custom;
  // Given a pointer, any_cast returns null for a wrong type and does not throw. The cast to a
  // reference makes it look at the object inside the value and not at a temporary.
  const auto* held = std::any_cast<FragileValue>(
      &static_cast<const std::any&>(std::get<CustomEncodableValue>(value)));
  ASSERT_NE(held, nullptr);
  // The same address shows that the copy carries the original's content.
  EXPECT_EQ(held->copies_fail, &copies_fail);

  copies_fail = true;
  // Both ways of initializing are tried, because they can choose different constructors: an
  // explicit one counts for this form but not for the next. In either case the exception has to
  // reach the caller; a noexcept conversion would end the program instead.
  EXPECT_THROW(EncodableValue explicit_copy(custom), std::runtime_error);
  EXPECT_THROW(EncodableValue implicit_copy = custom, std::runtime_error);
}

TEST(StandardCodecCustomValueTest, CustomValuesDoNotEncode) {
  // Holds an int, which would encode on its own. Wrapped in a std::any it is an application's
  // value, and the codec has no bytes for it.
  EncodableValue custom_value = CustomEncodableValue(std::any(7));
  // The integer before the custom value can be written, but the result is null as a whole, not a
  // message cut short.
  EXPECT_EQ(StandardMessageCodec::GetInstance().EncodeMessage(
                EncodableList{int32_t{1}, custom_value}),
            nullptr);
  // The envelope follows the same rule: there is no success reply with its value left out, just a
  // null result that the caller has to check.
  EXPECT_EQ(
      StandardMethodCodec::GetInstance().EncodeSuccessEnvelope(&custom_value),
      nullptr);
}

}  // namespace
