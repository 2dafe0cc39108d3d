/*
 * Exercises a method channel against a host that plays the engine, in both directions. Incoming
 * bytes go through the host to the bound handler, whose result sends a reply at once, later or not
 * at all; outgoing calls are recorded by the host, which then feeds back a reply for the caller's
 * result. Other tests replace, clear or destroy handlers, channels, registrars and the engine in
 * various orders to show which of them a binding or a pending reply depends on. One makes
 * allocations fail during binding, and the last covers result functions without a channel.
 */
#include <allocation_hook.h>
#include <engine_host.h>
#include <flutter/binary_messenger.h>
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/method_channel.h>
#include <flutter/method_result.h>
#include <flutter/method_result_functions.h>
#include <flutter/plugin_registrar.h>
#include <flutter/standard_method_codec.h>
#include <flutter_messenger.h>
#include <flutter_plugin_registrar.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using flutter::EncodableValue;
using Bytes = std::vector<uint8_t>;

// Short enough that common string implementations store it without the heap, in contrast to the
// long name in the test of failed bindings.
const char kChannelName[] = "counter";

// "get_count" without arguments.
const Bytes kGetCountCall = {
    0x07, 0x09, 'g', 'e', 't', '_',
    'c',  'o',  'u', 'n', 't', /* "get_count" */ 0x00 /* null */};

// "count_changed" with 5.
const Bytes kCountChangedCall = {
    0x07, 0x0d, 'c',  'o', 'u', 'n', 't', '_',
    'c',  'h',  'a',  'n', 'g', 'e', 'd', /* "count_changed" */ 0x03,
    0x05, 0x00, 0x00, 0x00 /* 5 */};

// Returns the bytes of a success reply carrying the int32 `value`.
Bytes SuccessReplyBytes(uint8_t value) {
  // Taking one byte keeps the value within 0 to 255, so the three upper bytes of the int32 are
  // zero. A value of 3 gives 00 03 03 00 00 00.
  return {0x00, /* success */ 0x03, value, 0x00, 0x00, 0x00};
}

// Returns a handler that answers every call with success and `value`.
flutter::MethodCallHandler<EncodableValue> ReplyWith(int32_t value) {
  // The value is captured by copy because the handler stays bound after this function has
  // returned.
  return
      [value](const flutter::MethodCall<EncodableValue>&,
              std::unique_ptr<flutter::MethodResult<EncodableValue>> result) {
        result->Success(EncodableValue(value));
      };
}

// What a result was told; a null value stands for none.
struct ReportedReply {
  // "success", "error " followed by the code, or "not implemented". It stays empty while the
  // result has been told nothing, which tells silence from a success without a value.
  std::string kind;
  std::string message;
  EncodableValue value;
};

bool operator==(const ReportedReply& lhs, const ReportedReply& rhs) {
  return lhs.kind == rhs.kind && lhs.message == rhs.message &&
         lhs.value == rhs.value;
}

// Returns a result that writes what it is told to `reported`, which must
// outlive it.
std::unique_ptr<flutter::MethodResult<EncodableValue>> ReportingResult(
    ReportedReply* reported) {
  // Stores copies, since the values are passed by pointer. A null pointer becomes a null value, so
  // a success without a value and one carrying null compare equal.
  return std::make_unique<flutter::MethodResultFunctions<EncodableValue>>(
      [reported](const EncodableValue* result) {
        *reported = {"success", "", result ? *result : EncodableValue()};
      },
      [reported](const std::string& code, const std::string& message,
                 const EncodableValue* details) {
        *reported = {"error " + code, message,
                     details ? *details : EncodableValue()};
      },
      [reported] {
        *reported = {"not implemented", "", EncodableValue()};
      });
}

// The members depend on those above them and are destroyed from bottom to top, so a kept result
// goes first and the host last.
class MethodChannelTest : public testing::Test {
 protected:
  // Returns the reply the engine gets for `message` on `channel_name`.
  std::optional<Bytes> Deliver(const Bytes& message,
                               const std::string& channel_name = kChannelName) {
    return host.DeliverMessage(core_registrar, channel_name, message);
  }

  engine_host::EngineHost host;
  FlutterDesktopPluginRegistrarRef core_registrar = host.CreateRegistrar();
  // Held by pointer so that a test can destroy it early. The channel uses its messenger, so
  // nothing may be bound or sent through the channel after that.
  std::unique_ptr<flutter::PluginRegistrar> registrar =
      std::make_unique<flutter::PluginRegistrar>(core_registrar);
  flutter::MethodChannel<EncodableValue> channel{
      registrar->messenger(), kChannelName,
      &flutter::StandardMethodCodec::GetInstance()};
  // The result a handler kept instead of replying.
  std::unique_ptr<flutter::MethodResult<EncodableValue>> kept_result;
};

TEST_F(MethodChannelTest, HandlerGetsTheCallAndItsReplyReachesTheEngine) {
  std::string method_name;
  std::optional<EncodableValue> arguments;
  // Capturing the locals by reference works because the host runs the handler inside Deliver,
  // while they still exist.
  channel.SetMethodCallHandler([&](const auto& call, auto result) {
    method_name = call.method_name();
    // "get_count" carries an encoded null, so there is a value to copy, and it is itself null.
    arguments = *call.arguments();
    result->Success(EncodableValue(3));
  });

  EXPECT_EQ(Deliver(kGetCountCall), SuccessReplyBytes(3));
  EXPECT_EQ(method_name, "get_count");
  // An optional that was never set is unequal to a null value, so this also proves that the
  // handler stored something.
  EXPECT_EQ(arguments, EncodableValue());
}

TEST_F(MethodChannelTest, UndecodableMessageGetsTheEmptyReplyAndAnErrorLine) {
  int handler_calls = 0;
  channel.SetMethodCallHandler([&](const auto&, auto result) {
    ++handler_calls;
    result->Success();
  });
  // No bytes at all, a method name that is the integer 1, and a name cut short.
  const Bytes kUndecodable[] = {
      {},
      {0x03, 0x01, 0x00, 0x00, 0x00, /* 1 */ 0x00 /* null */},
      {0x07, 0x05, 'g', 'e', 't' /* 3 of 5 bytes */},
  };
  for (const Bytes& message : kUndecodable) {
    testing::internal::CaptureStderr();
    // The handler is skipped but the engine still gets an answer, of zero length, so the Dart side
    // is not left waiting.
    EXPECT_EQ(Deliver(message), Bytes());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to construct method call from message on channel "
              "counter\n");
  }
  EXPECT_EQ(handler_calls, 0);
}

TEST_F(MethodChannelTest, ResultDestroyedWithoutReplyWarnsAndSendsNothing) {
  // The result is taken by value and destroyed unused when the handler returns, which is what sets
  // off the warning.
  channel.SetMethodCallHandler([](const auto&, auto) {});

  testing::internal::CaptureStderr();
  // No reply at all, as opposed to the empty one that an undecodable message gets.
  EXPECT_EQ(Deliver(kGetCountCall), std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: Failed to respond to a message. This is a memory "
            "leak.\n");
  EXPECT_TRUE(host.late_replies(core_registrar).empty());
}

TEST_F(MethodChannelTest, SecondReplyIsDroppedWithAnErrorLine) {
  channel.SetMethodCallHandler([](const auto&, auto result) {
    result->Success(EncodableValue(3));
    // Would be an empty reply if it went through. The engine must still see the bytes of the first
    // one, and the program goes on after the error line.
    result->NotImplemented();
  });

  testing::internal::CaptureStderr();
  EXPECT_EQ(Deliver(kGetCountCall), SuccessReplyBytes(3));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Only one of Success, Error, or NotImplemented can be "
            "called, and it can be called exactly once. Ignoring duplicate "
            "result.\n");
}

TEST_F(MethodChannelTest, LateReplyReachesTheEngine) {
  // Moving the result into the fixture lets it survive the handler's return, so no warning is due
  // yet.
  channel.SetMethodCallHandler(
      [this](const auto&, auto result) { kept_result = std::move(result); });
  EXPECT_EQ(Deliver(kGetCountCall), std::nullopt);

  // The delivery has already returned without a reply, so the host files this one under the late
  // replies.
  kept_result->Success(EncodableValue(3));
  EXPECT_EQ(host.late_replies(core_registrar),
            std::vector<Bytes>{SuccessReplyBytes(3)});
}

TEST_F(MethodChannelTest, ReplyAfterTheEngineHasGoneIsDroppedSilently) {
  channel.SetMethodCallHandler(
      [this](const auto&, auto result) { kept_result = std::move(result); });
  Deliver(kGetCountCall);
  // Comes between the call and its reply, so the result is left holding a reply that has nowhere
  // to go.
  host.ShutDownEngine();

  testing::internal::CaptureStderr();
  kept_result->Success(EncodableValue(3));
  // Destroyed while standard error is still captured, so that a warning from the destructor would
  // be noticed too.
  kept_result.reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(host.late_replies(core_registrar).empty());
}

TEST_F(MethodChannelTest, PendingReplyKeepsTheMessengerAliveUntilItIsGiven) {
  channel.SetMethodCallHandler(
      [this](const auto&, auto result) { kept_result = std::move(result); });
  Deliver(kGetCountCall);
  // First the wrapper goes and then the host's registrar, which leaves the pending reply as the
  // one holder of the messenger. The count of 1 below is that holder.
  registrar.reset();
  host.DestroyRegistrar(core_registrar);
  EXPECT_EQ(host.messenger_count(), 1u);

  testing::internal::CaptureStderr();
  kept_result->Success(EncodableValue(3));
  // The messenger may go once the reply is given and its result destroyed, so the count is checked
  // after both.
  kept_result.reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(host.messenger_count(), 0u);
}

TEST_F(MethodChannelTest, NullHandlerUnbinds) {
  channel.SetMethodCallHandler(ReplyWith(3));
  ASSERT_TRUE(host.HasMessageCallback(core_registrar, kChannelName));

  channel.SetMethodCallHandler(nullptr);
  EXPECT_FALSE(host.HasMessageCallback(core_registrar, kChannelName));
  // The empty bytes come from the host, which has no callback to ask any more.
  EXPECT_EQ(Deliver(kGetCountCall), Bytes());
}

TEST_F(MethodChannelTest, DestroyingTheChannelKeepsItsHandler) {
  {
    // The inner block destroys the channel object before the message arrives. The reply still
    // comes, so the handler is kept by the messenger under the channel's name and not by the
    // channel.
    flutter::MethodChannel<EncodableValue> short_lived(
        registrar->messenger(), kChannelName,
        &flutter::StandardMethodCodec::GetInstance());
    short_lived.SetMethodCallHandler(ReplyWith(3));
  }
  EXPECT_EQ(Deliver(kGetCountCall), SuccessReplyBytes(3));
}

TEST_F(MethodChannelTest, NewHandlerReplacesTheOldOne) {
  // Another wrapper of the same C messenger may clear the callback meanwhile.
  for (bool cleared_meanwhile : {false, true}) {
    SCOPED_TRACE(cleared_meanwhile ? "callback cleared" : "callback kept");
    channel.SetMethodCallHandler(ReplyWith(1));
    if (cleared_meanwhile) {
      // Goes behind the wrapper's back, so the wrapper still has its first handler while the host
      // has no callback. Setting the next handler must bind the callback again and not take it for
      // bound.
      FlutterDesktopMessengerSetCallback(
          FlutterDesktopPluginRegistrarGetMessenger(core_registrar),
          kChannelName, nullptr, nullptr);
    }
    channel.SetMethodCallHandler(ReplyWith(2));
    EXPECT_EQ(Deliver(kGetCountCall), SuccessReplyBytes(2));
  }
}

TEST_F(MethodChannelTest, RawHandlerReachesTheEngineWithItsFirstReplyOnly) {
  struct RepeatCase {
    const char* name;
    // Gives `reply` a second time, itself or through a copy.
    void (*repeat)(const flutter::BinaryReply& reply);
  };
  // Both ways must be refused, so the note that a reply was given has to be shared between copies
  // of the reply.
  const RepeatCase kRepeats[] = {
      {"the same reply again",
       [](const flutter::BinaryReply& reply) { reply(nullptr, 0); }},
      {"a copy of the reply",
       [](const flutter::BinaryReply& reply) {
         flutter::BinaryReply copy = reply;
         copy(nullptr, 0);
       }},
  };
  for (const RepeatCase& repeat_case : kRepeats) {
    SCOPED_TRACE(repeat_case.name);
    // Works on the messenger itself, below the codec, so the handler deals in raw bytes and gets
    // the engine's reply function without a method result around it.
    registrar->messenger()->SetMessageHandler(
        kChannelName,
        [&repeat_case](const uint8_t*, size_t, flutter::BinaryReply reply) {
          const Bytes first = SuccessReplyBytes(3);
          reply(first.data(), first.size());
          // An empty reply, which would differ from the first one if it reached the engine.
          repeat_case.repeat(reply);
        });

    testing::internal::CaptureStderr();
    EXPECT_EQ(Deliver(kGetCountCall), SuccessReplyBytes(3));
    // At this level a second reply is dropped without a word, unlike one given through a method
    // result.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(host.late_replies(core_registrar).empty());
  }
}

TEST_F(MethodChannelTest, DestroyedMessengerUnbindsItsChannels) {
  channel.SetMethodCallHandler(ReplyWith(3));
  registrar.reset();
  // The wrapper's destruction must clear its callbacks, because the host and its registrar live on
  // here and could still call them.
  EXPECT_FALSE(host.HasMessageCallback(core_registrar, kChannelName));
}

TEST_F(MethodChannelTest, InvokeMethodWithoutResultSendsOneWay) {
  channel.InvokeMethod("count_changed", std::make_unique<EncodableValue>(5));

  const std::vector<engine_host::SentMessage>& sent =
      host.sent_messages(core_registrar);
  // Stops the test when nothing was sent, since the lines below read the first message.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].channel, kChannelName);
  EXPECT_EQ(sent[0].bytes, kCountChangedCall);
  EXPECT_FALSE(sent[0].expects_reply);
}

TEST_F(MethodChannelTest, InvokeMethodWithResultGetsTheDecodedReply) {
  struct ReplyCase {
    Bytes reply;
    ReportedReply reported;
  };
  const ReplyCase kReplies[] = {
      {SuccessReplyBytes(3), {"success", "", EncodableValue(3)}},
      {{}, {"not implemented", "", EncodableValue()}},
      {{0x01, /* error */ 0x07, 0x03, 'b', 'a', 'd', /* "bad" */ 0x00,
        /* no message */ 0x00 /* no details */},
       {"error bad", "", EncodableValue()}},
  };
  // The three replies stand for the three outcomes of a call: a value, no bytes for a method not
  // implemented, and an error.
  for (const ReplyCase& reply_case : kReplies) {
    // Leaves this round's call as message 0, the index used below for both reading and replying.
    host.ClearSentMessages(core_registrar);
    ReportedReply reported;
    channel.InvokeMethod("get_count", nullptr, ReportingResult(&reported));
    const engine_host::SentMessage sent = host.sent_messages(core_registrar)[0];
    EXPECT_EQ(sent.bytes, kGetCountCall);
    EXPECT_TRUE(sent.expects_reply);

    // The result is told during this call, so `reported` can be checked right after it.
    host.ReplyToSentMessage(core_registrar, 0, reply_case.reply);
    EXPECT_EQ(reported, reply_case.reported);
  }
}

TEST_F(MethodChannelTest, MalformedReplyCompletesTheResultAsNotImplemented) {
  struct MalformedReply {
    const char* name;
    Bytes reply;
  };
  const MalformedReply kReplies[] = {
      {"success with a byte after the value",
       {0x00, /* success */ 0x00, /* null */ 0x00 /* extra */}},
      {"unknown envelope", {0x02}},
      {"error without its message", {0x01, /* error */ 0x07, 0x01, 'e'}},
  };
  for (const MalformedReply& malformed : kReplies) {
    SCOPED_TRACE(malformed.name);
    host.ClearSentMessages(core_registrar);
    ReportedReply reported;
    // The caller's result must be completed even when the reply makes no sense, or code waiting
    // for it would wait for good.
    channel.InvokeMethod("get_count", nullptr, ReportingResult(&reported));

    testing::internal::CaptureStderr();
    host.ReplyToSentMessage(core_registrar, 0, malformed.reply);
    // The capture encloses the reply alone, and one error line is expected for each malformed
    // reply.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to decode reply to method call on channel counter\n");
    EXPECT_EQ(reported.kind, "not implemented");
  }
}

TEST_F(MethodChannelTest, FailedBindingLeavesTheOldOneOrTheNewOne) {
  // Built before any allocation is made to fail, so that its construction does not count among the
  // numbered allocations.
  const flutter::MethodCallHandler<EncodableValue> handler = ReplyWith(2);
  // The engine copies a long name to the heap as it sets the callback, so
  // that a rebinding can fail there too.
  for (const char* name :
       {kChannelName, "counter_with_a_name_kept_on_the_heap"}) {
    SCOPED_TRACE(name);
    flutter::MethodChannel<EncodableValue> named_channel(
        registrar->messenger(), name,
        &flutter::StandardMethodCodec::GetInstance());
    // Runs first with no handler and then with one, and the second pass finds the name still bound
    // from the first.
    for (bool with_old_binding : {false, true}) {
      // The reply when only the old binding, if any, is left.
      const Bytes old_reply = with_old_binding ? SuccessReplyBytes(1) : Bytes();
      // Never unbound in between, so that a failure that left a trace shows
      // in the binding that finally succeeds.
      for (size_t failing_allocation = 1;; ++failing_allocation) {
        // Puts back the handler that answers 1, because the failed attempt of the round before may
        // have left the new one in place.
        if (with_old_binding) {
          named_channel.SetMethodCallHandler(ReplyWith(1));
        }
        // Makes one chosen allocation fail per round: the first, then the second, and so on. If
        // binding takes four allocations, rounds 1 to 4 can fail and round 5 succeeds, which ends
        // the loop.
        bool failed = allocation_hook::ThrowsWhenAllocationFails(
            failing_allocation,
            [&] { named_channel.SetMethodCallHandler(handler); });
        // Delivered outside the failing call, so the reply shows the binding that was left and is
        // not disturbed by the failure itself.
        std::optional<Bytes> reply = Deliver(kGetCountCall, name);
        if (!failed) {
          EXPECT_EQ(reply, SuccessReplyBytes(2));
          break;
        }
        // A failed binding may leave the old state or the new one but nothing between. With an old
        // handler the reply is 1 or 2; an empty reply would mean that the old binding was lost.
        EXPECT_TRUE(reply == old_reply || reply == SuccessReplyBytes(2))
            << "allocation " << failing_allocation;
      }
    }
  }
}

TEST(MethodResultFunctionsTest, CallsTheFunctionOfTheReplyWhenOneIsSet) {
  struct ReplyCase {
    const char* name;
    // Takes the interface rather than a concrete type, so that the same entry drives both the
    // reporting result and the one with empty functions.
    std::function<void(flutter::MethodResult<EncodableValue>&)> give;
    ReportedReply reported;
  };
  const ReplyCase kReplies[] = {
      {"success with a value",
       [](auto& result) { result.Success(EncodableValue(3)); },
       {"success", "", EncodableValue(3)}},
      {"success without a value",
       [](auto& result) { result.Success(); },
       {"success", "", EncodableValue()}},
      {"error",
       [](auto& result) { result.Error("bad", "too big", EncodableValue(7)); },
       {"error bad", "too big", EncodableValue(7)}},
      {"not implemented",
       [](auto& result) { result.NotImplemented(); },
       {"not implemented", "", EncodableValue()}},
  };
  for (const ReplyCase& reply_case : kReplies) {
    SCOPED_TRACE(reply_case.name);
    ReportedReply reported;
    // The temporary result lives until the end of this statement, and `reported` outlives it as it
    // must.
    reply_case.give(*ReportingResult(&reported));
    EXPECT_EQ(reported, reply_case.reported);

    // An empty function ignores the reply.
    flutter::MethodResultFunctions<EncodableValue> ignoring(nullptr, nullptr,
                                                            nullptr);
    // There is no value to check. Calling an empty std::function would throw, so coming through
    // without an exception is the test.
    reply_case.give(ignoring);
  }
}

}  // namespace
