// The event channel's protocol as the Dart side sees it: the replies to
// listen and cancel, the events a sink sends, and what outlives what.

#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/event_channel.h>
#include <flutter/event_sink.h>
#include <flutter/event_stream_handler.h>
#include <flutter/event_stream_handler_functions.h>
#include <flutter/plugin_registrar.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using flutter::EncodableValue;
using flutter::EventSink;
using flutter::StreamHandlerError;
using Bytes = std::vector<uint8_t>;

// Deliver and SentEvents both use this name, while the undecodable rows of the protocol table
// spell it out in their expected standard error, so a change here has to be made there too.
const char kChannelName[] = "test/ticks";

// Returns `parts` one after the other.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) {
    joined.insert(joined.end(), part.begin(), part.end());
  }
  return joined;
}

// Returns the standard codec's bytes of the short string `text`.
Bytes String(const std::string& text) {
  // The length is a single byte, the codec's form for short sizes only, so a text of 254 bytes or
  // more would need a longer prefix. "busy" gives 07 04 and then its four letters.
  return Concat({{0x07, static_cast<uint8_t>(text.size())},
                 Bytes(text.begin(), text.end())});
}

// Stays above the constants built from it: objects at namespace scope in one file are initialized
// in the order of their definitions, so kListen would otherwise join a vector that is still empty.
const Bytes kNull = {0x00};
const Bytes kListen = Concat({String("listen"), kNull});
const Bytes kCancel = Concat({String("cancel"), kNull});
// The argument is a type byte, 0x03, followed by a 32-bit integer with its lowest byte first, so
// 07 00 00 00 reads as 7.
const Bytes kListenWithSeven =
    Concat({String("listen"), {0x03, 0x07, 0x00, 0x00, 0x00 /* 7 */}});
const Bytes kCancelWithEight =
    Concat({String("cancel"), {0x03, 0x08, 0x00, 0x00, 0x00 /* 8 */}});
const Bytes kPause = Concat({String("pause"), kNull});
// "listen" without its arguments.
const Bytes kTruncatedListen = String("listen");

// A success envelope is a zero byte and then the encoded result. It differs from Bytes(), the
// empty reply expected for a method the handler does not implement.
const Bytes kEmptySuccess = {0x00 /* success */, 0x00 /* null */};
// An error envelope is a one byte followed by code, message and details, each encoded as a value
// of its own, so an absent one still takes up a null byte.
const Bytes kNoActiveStream = Concat({{0x01 /* error */},
                                      String("error"),
                                      String("No active stream to cancel"),
                                      kNull /* no details */});
// The error the recording handler refuses a listen with.
const Bytes kListenRefused = Concat({{0x01 /* error */},
                                     String("busy"),
                                     String("not now"),
                                     {0x03, 0x09, 0x00, 0x00, 0x00 /* 9 */}});
// The error the recording handler refuses a cancel with.
const Bytes kCancelRefused = Concat(
    {{0x01 /* error */}, String("stuck"), kNull /* no message */, kNull});

// Returns how a handler call's arguments read in a log.
std::string Describe(const EncodableValue* arguments) {
  // A null pointer and a pointer to a null value are kept apart: the cancel made on behalf of a
  // second listen passes no arguments and logs "none", while a cancel sent from Dart with null
  // arguments logs "null".
  if (arguments == nullptr) {
    return "none";
  }
  if (arguments->IsNull()) {
    return "null";
  }
  // Takes integers only; a value of another type makes LongValue throw, so the messages here carry
  // null or a number.
  return std::to_string(arguments->LongValue());
}

// What the handlers of a test did, kept by the test.
struct HandlerRecord {
  // "listen ARGUMENTS" or "cancel ARGUMENTS", in order.
  std::vector<std::string> calls;
  // The last sink a listen gave.
  std::unique_ptr<EventSink<>> sink;
  // Set when a recording handler is destroyed.
  bool handler_destroyed = false;
};

// Records its calls and refuses what it is told to refuse.
class RecordingHandler : public flutter::StreamHandler<> {
 public:
  // Records into `record`, which outlives the handler.
  RecordingHandler(HandlerRecord* record, bool refuse_listen,
                   bool refuse_cancel)
      : record_(record),
        refuse_listen_(refuse_listen),
        refuse_cancel_(refuse_cancel) {}
  // Writes through the pointer, so the record must still exist whenever the last owner lets go of
  // the handler.
  ~RecordingHandler() override { record_->handler_destroyed = true; }

 protected:
  // Logs the call and takes the sink before looking at the refusal flag, so a refused listen
  // leaves both an entry and a sink in the record.
  std::unique_ptr<StreamHandlerError<>> OnListenInternal(
      const EncodableValue* arguments,
      std::unique_ptr<EventSink<>>&& events) override {
    record_->calls.push_back("listen " + Describe(arguments));
    // Destroys the sink of an earlier listen, if the record still held one.
    record_->sink = std::move(events);
    if (!refuse_listen_) {
      return nullptr;
    }
    // Has to agree with kListenRefused field by field; the 9 is the details value encoded there.
    return std::make_unique<StreamHandlerError<>>(
        "busy", "not now", std::make_unique<EncodableValue>(9));
  }

  // Leaves the sink in the record, so a non-null record.sink does not mean that a stream is
  // active.
  std::unique_ptr<StreamHandlerError<>> OnCancelInternal(
      const EncodableValue* arguments) override {
    record_->calls.push_back("cancel " + Describe(arguments));
    if (!refuse_cancel_) {
      return nullptr;
    }
    // The empty message and the null details both reach Dart as null, which is why kCancelRefused
    // ends in two null bytes.
    return std::make_unique<StreamHandlerError<>>("stuck", "", nullptr);
  }

 private:
  // Not owned; the fixture keeps the record.
  HandlerRecord* record_;
  bool refuse_listen_;
  bool refuse_cancel_;
};

// Binds a channel to an engine host inside the test process. Each test gets a fresh fixture, but
// the rows of a table within one test share it, so whatever a row leaves in the record or among
// the sent messages is there for the next row unless cleared.
class EventChannelTest : public testing::Test {
 protected:
  // Returns the reply the engine gets for `message` on the channel.
  std::optional<Bytes> Deliver(const Bytes& message) {
    // An optional without a value differs from an optional holding no bytes, so comparing the
    // result with Bytes() also checks that a reply was given at all.
    return host.DeliverMessage(core_registrar, kChannelName, message);
  }

  // Returns a handler that records into `record`.
  std::unique_ptr<RecordingHandler> Recording(bool refuse_listen = false,
                                              bool refuse_cancel = false) {
    return std::make_unique<RecordingHandler>(&record, refuse_listen,
                                              refuse_cancel);
  }

  // Returns the messages sent on the channel, checking that none asks a
  // reply.
  std::vector<Bytes> SentEvents() {
    // Gathers all messages since the last ClearSentMessages, not just those of the latest call.
    std::vector<Bytes> events;
    for (const engine_host::SentMessage& sent :
         host.sent_messages(core_registrar)) {
      EXPECT_EQ(sent.channel, kChannelName);
      EXPECT_FALSE(sent.expects_reply);
      events.push_back(sent.bytes);
    }
    return events;
  }

  // Declared first, so that they outlive the handlers.
  HandlerRecord record;
  // For a second handler.
  HandlerRecord other_record;
  // The order of these four members matters: the registrar reference comes from the host, the
  // registrar wraps that reference, and the channel uses the registrar's messenger. Destruction
  // runs the other way, so the channel goes first and the host last.
  engine_host::EngineHost host;
  FlutterDesktopPluginRegistrarRef core_registrar = host.CreateRegistrar();
  flutter::PluginRegistrar registrar{core_registrar};
  flutter::EventChannel<> channel{registrar.messenger(), kChannelName,
                                  &flutter::StandardMethodCodec::GetInstance()};
};

// Messages from the Dart side, one after the other, and what they give.
struct ProtocolCase {
  const char* name;
  bool refuse_listen;
  bool refuse_cancel;
  std::vector<Bytes> messages;
  // One per message.
  std::vector<Bytes> replies;
  std::vector<std::string> handler_calls;
  // The exact text for the whole row; an empty string requires that nothing was written.
  std::string standard_error;
};

// Gives each row a new handler on the same channel. Stream state goes with the handler, so the
// stream left open by "Listen" does not make the listen of the next row log a "cancel none".
TEST_F(EventChannelTest, AnswersListenAndCancelAsTheDartSideExpects) {
  // In "ListenWhileListeningCancelsFirst" the second listen logs "cancel none" and then "listen
  // 7", yet gets one reply, that of the listen. If that inner cancel is refused, the error goes to
  // standard error alone: "stuck, , 0" is the code, the empty message and the null details
  // pointer. A refused listen still counts as an active stream, so the cancel after it reaches the
  // handler; a refused cancel still ends the stream, so the cancel after that finds none.
  const ProtocolCase kCases[] = {
      {"Listen", false, false, {kListen}, {kEmptySuccess}, {"listen null"}, ""},
      {"ListenWithArguments",
       false,
       false,
       {kListenWithSeven},
       {kEmptySuccess},
       {"listen 7"},
       ""},
      {"CancelAfterListen",
       false,
       false,
       {kListen, kCancelWithEight},
       {kEmptySuccess, kEmptySuccess},
       {"listen null", "cancel 8"},
       ""},
      {"CancelWithoutListen",
       false,
       false,
       {kCancel},
       {kNoActiveStream},
       {},
       ""},
      {"CancelTwice",
       false,
       false,
       {kListen, kCancel, kCancel},
       {kEmptySuccess, kEmptySuccess, kNoActiveStream},
       {"listen null", "cancel null"},
       ""},
      {"ListenWhileListeningCancelsFirst",
       false,
       false,
       {kListen, kListenWithSeven},
       {kEmptySuccess, kEmptySuccess},
       {"listen null", "cancel none", "listen 7"},
       ""},
      {"RefusedCancelBeforeASecondListenIsOnlyWritten",
       false,
       true,
       {kListen, kListen},
       {kEmptySuccess, kEmptySuccess},
       {"listen null", "cancel none", "listen null"},
       "Failed to cancel existing stream: stuck, , 0"},
      {"RefusedListen",
       true,
       false,
       {kListen},
       {kListenRefused},
       {"listen null"},
       ""},
      {"CancelAfterARefusedListenReachesTheHandler",
       true,
       false,
       {kListen, kCancel},
       {kListenRefused, kEmptySuccess},
       {"listen null", "cancel null"},
       ""},
      {"RefusedCancelStillEndsTheStream",
       false,
       true,
       {kListen, kCancel, kCancel},
       {kEmptySuccess, kCancelRefused, kNoActiveStream},
       {"listen null", "cancel null"},
       ""},
      {"OtherMethod", false, false, {kPause}, {Bytes()}, {}, ""},
      {"Undecodable",
       false,
       false,
       {kTruncatedListen},
       {Bytes()},
       {},
       "Unable to construct method call from message on channel: "
       "test/ticks\n"},
      {"UndecodableWhileListeningLeavesTheStream",
       false,
       false,
       {kListen, Bytes(), kCancel},
       {kEmptySuccess, Bytes(), kEmptySuccess},
       {"listen null", "cancel null"},
       "Unable to construct method call from message on channel: "
       "test/ticks\n"},
  };
  for (const ProtocolCase& c : kCases) {
    SCOPED_TRACE(c.name);
    record.calls.clear();
    channel.SetStreamHandler(Recording(c.refuse_listen, c.refuse_cancel));

    std::vector<std::optional<Bytes>> replies;
    // Only one capture of standard error may be open at a time, so each one is closed by
    // GetCapturedStderr before the next row starts another.
    testing::internal::CaptureStderr();
    for (const Bytes& message : c.messages) {
      replies.push_back(Deliver(message));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.standard_error);
    // The expected bytes are wrapped in optionals so that a missing reply cannot pass for an empty
    // one; comparing whole vectors checks their number and order as well.
    EXPECT_EQ(replies, std::vector<std::optional<Bytes>>(c.replies.begin(),
                                                         c.replies.end()));
    EXPECT_EQ(record.calls, c.handler_calls);
    // Replies are not counted among the sent messages, so answering listen and cancel must leave
    // this list empty. Nothing clears it between rows, so it covers the earlier rows too.
    EXPECT_TRUE(SentEvents().empty());
  }
}

// An error a handler refuses the cancel before a second listen with.
struct RefusedCancelCase {
  const char* name;
  std::string code;
  std::string message;
  bool with_details;
};

// The first listen of a row opens a stream and the second makes the channel cancel it, which calls
// the refusing function.
TEST_F(EventChannelTest, WritesARefusedCancelBeforeAListenWithoutANewline) {
  const RefusedCancelCase kCases[] = {
      {"CodeOnly", "stuck", "", false},
      {"CodeAndMessage", "stuck", "still sending", false},
      {"WithDetails", "stuck", "still sending", true},
  };
  for (const RefusedCancelCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Where the refusal's details lie: they are written as their address.
    const void* details = nullptr;
    // The cancel function holds references to the row and to the local pointer, so it may be
    // called only within this iteration; the next row replaces it.
    channel.SetStreamHandler(
        std::make_unique<flutter::StreamHandlerFunctions<>>(
            [](const EncodableValue*, std::unique_ptr<EventSink<>>&&) {
              return nullptr;
            },
            [&c, &details](const EncodableValue*) {
              auto error = std::make_unique<StreamHandlerError<>>(
                  c.code, c.message,
                  c.with_details ? std::make_unique<EncodableValue>(3)
                                 : nullptr);
              // Noted before the error is handed over. Moving a unique_ptr keeps the address of
              // what it owns, so this is the address the channel will write. It is only printed
              // and compared afterwards, never followed.
              details = error->error_details.get();
              return error;
            }));
    ASSERT_EQ(Deliver(kListen), kEmptySuccess);

    testing::internal::CaptureStderr();
    // The refusal does not stop the new listen, which still succeeds.
    EXPECT_EQ(Deliver(kListen), kEmptySuccess);
    std::ostringstream expected;
    // Streams the pointer as a const void*, so the expected text has the same form as the written
    // one for null and for a real address. No newline is added, as the written line has none.
    expected << "Failed to cancel existing stream: " << c.code << ", "
             << c.message << ", " << details;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected.str());
    // Shows that the row with details really printed an address; without this, two null pointers
    // would match and hide a refusal that lost its details.
    EXPECT_EQ(c.with_details, details != nullptr);
  }
}

// One use of a sink and the message it sends.
struct EventCase {
  const char* name;
  // A function rather than a value, so that each row can pick its own overload of the sink's
  // methods.
  std::function<void(EventSink<>&)> send;
  Bytes message;
};

TEST_F(EventChannelTest, SinkSendsEnvelopesOnTheChannelWithoutAskingAReply) {
  // 42 is 0x2a, sent as a 32-bit integer. An error with a code only still carries two nulls, for
  // message and details, and the end of the stream is a message without any bytes.
  const EventCase kCases[] = {
      {"SuccessWithAValue",
       [](EventSink<>& sink) { sink.Success(EncodableValue(42)); },
       {0x00 /* success */, 0x03, 0x2a, 0x00, 0x00, 0x00 /* 42 */}},
      {"SuccessWithoutAValue", [](EventSink<>& sink) { sink.Success(); },
       kEmptySuccess},
      {"ErrorWithDetails",
       [](EventSink<>& sink) { sink.Error("late", "by 2", EncodableValue(2)); },
       Concat({{0x01 /* error */},
               String("late"),
               String("by 2"),
               {0x03, 0x02, 0x00, 0x00, 0x00 /* 2 */}})},
      {"ErrorWithACodeOnly", [](EventSink<>& sink) { sink.Error("late"); },
       Concat({{0x01 /* error */}, String("late"), kNull, kNull})},
      {"EndOfStream", [](EventSink<>& sink) { sink.EndOfStream(); }, Bytes()},
  };
  channel.SetStreamHandler(Recording());
  ASSERT_EQ(Deliver(kListen), kEmptySuccess);
  // Stops the test here, since the loop dereferences the sink.
  ASSERT_NE(record.sink, nullptr);
  for (const EventCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Drops the messages of earlier rows, so that the comparison below sees this row's alone.
    host.ClearSentMessages(core_registrar);
    c.send(*record.sink);
    // The expected list has exactly one element even when the message is empty, so EndOfStream
    // must send an empty message rather than nothing.
    EXPECT_EQ(SentEvents(), std::vector<Bytes>{c.message});
  }
}

TEST_F(EventChannelTest, NullHandlerUnbindsAndDropsTheOldHandler) {
  channel.SetStreamHandler(Recording());
  ASSERT_TRUE(host.HasMessageCallback(core_registrar, kChannelName));

  channel.SetStreamHandler(nullptr);
  EXPECT_FALSE(host.HasMessageCallback(core_registrar, kChannelName));
  EXPECT_TRUE(record.handler_destroyed);
  // With no callback bound the engine side still gets a reply, an empty one.
  EXPECT_EQ(Deliver(kListen), Bytes());
  EXPECT_TRUE(record.calls.empty());
}

TEST_F(EventChannelTest, NewHandlerReplacesTheOldOneAndItsStream) {
  channel.SetStreamHandler(Recording());
  ASSERT_EQ(Deliver(kListen), kEmptySuccess);

  // Records into the other record, so that the calls of the two handlers can be told apart.
  channel.SetStreamHandler(
      std::make_unique<RecordingHandler>(&other_record, false, false));
  EXPECT_TRUE(record.handler_destroyed);
  // The stream opened through the old handler is gone with it, so the new one has nothing to
  // cancel.
  EXPECT_EQ(Deliver(kCancel), kNoActiveStream);
  EXPECT_EQ(Deliver(kListen), kEmptySuccess);
  // No "cancel" entry follows: the old handler is destroyed without being told that its stream
  // ended.
  EXPECT_EQ(record.calls, std::vector<std::string>{"listen null"});
  EXPECT_EQ(other_record.calls, std::vector<std::string>{"listen null"});
}

// The channel object goes, and another takes its storage; its handler and
// the sink it gave keep serving the first channel's name.
TEST_F(EventChannelTest, HandlerAndSinkOutliveTheChannelObject) {
  std::optional<flutter::EventChannel<>> short_lived;
  short_lived.emplace(registrar.messenger(), "test/short_lived",
                      &flutter::StandardMethodCodec::GetInstance());
  short_lived->SetStreamHandler(Recording());
  short_lived.reset();
  // An optional keeps its object inside itself, so this channel lies where the first one did. A
  // handler or sink that still pointed at the first channel object would now find "test/other",
  // which the check of the channel name below would show.
  short_lived.emplace(registrar.messenger(), "test/other",
                      &flutter::StandardMethodCodec::GetInstance());

  // Calls the host directly, because Deliver would send to kChannelName.
  EXPECT_EQ(host.DeliverMessage(core_registrar, "test/short_lived", kListen),
            kEmptySuccess);
  ASSERT_NE(record.sink, nullptr);
  record.sink->Success();
  const std::vector<engine_host::SentMessage>& sent =
      host.sent_messages(core_registrar);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].channel, "test/short_lived");
  EXPECT_EQ(sent[0].bytes, kEmptySuccess);
}

// A handler made of functions, some of them empty.
struct FunctionsCase {
  const char* name;
  bool with_listen;
  bool with_cancel;
  // To listen, then to cancel.
  std::vector<Bytes> replies;
};

// Sends a listen and then a cancel to handlers with one, both or none of their functions set.
TEST_F(EventChannelTest, HandlerFunctionsAnswerForTheFunctionsThereAre) {
  // A handler with an empty function is still bound, so Dart gets an error envelope, unlike the
  // empty reply after a null handler.
  const Bytes kNoListen = Concat({{0x01 /* error */},
                                  String("error"),
                                  String("No OnListen handler set"),
                                  kNull});
  const Bytes kNoCancel = Concat({{0x01 /* error */},
                                  String("error"),
                                  String("No OnCancel handler set"),
                                  kNull});
  // "NoListen" expects its cancel to succeed and "Neither" expects the missing function's error
  // instead of "No active stream to cancel": a listen that failed for want of a function still
  // leaves a stream to cancel.
  const FunctionsCase kCases[] = {
      {"Both", true, true, {kEmptySuccess, kEmptySuccess}},
      {"NoListen", false, true, {kNoListen, kEmptySuccess}},
      {"NoCancel", true, false, {kEmptySuccess, kNoCancel}},
      {"Neither", false, false, {kNoListen, kNoCancel}},
  };
  for (const FunctionsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    record.calls.clear();
    // Stays an empty function unless the row sets it, which is the state under test.
    flutter::StreamHandlerListen<EncodableValue> on_listen;
    if (c.with_listen) {
      on_listen = [this](const EncodableValue* arguments,
                         std::unique_ptr<EventSink<>>&& events) {
        record.calls.push_back("listen " + Describe(arguments));
        record.sink = std::move(events);
        return nullptr;
      };
    }
    flutter::StreamHandlerCancel<EncodableValue> on_cancel;
    if (c.with_cancel) {
      on_cancel = [this](const EncodableValue* arguments) {
        record.calls.push_back("cancel " + Describe(arguments));
        return nullptr;
      };
    }
    channel.SetStreamHandler(
        std::make_unique<flutter::StreamHandlerFunctions<>>(on_listen,
                                                            on_cancel));

    // Listen and cancel carry different numbers, so the log shows that each function got the
    // arguments of its own message.
    EXPECT_EQ(Deliver(kListenWithSeven), c.replies[0]);
    EXPECT_EQ(Deliver(kCancelWithEight), c.replies[1]);
    std::vector<std::string> expected_calls;
    if (c.with_listen) {
      expected_calls.push_back("listen 7");
    }
    if (c.with_cancel) {
      expected_calls.push_back("cancel 8");
    }
    EXPECT_EQ(record.calls, expected_calls);
  }
}

}  // namespace
