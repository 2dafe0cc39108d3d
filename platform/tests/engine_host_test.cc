// The engine host and the embedding's C functions, driven as the client
// wrapper and the tests of plugins drive them.

#include <engine_host.h>
#include <flutter_windows.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine_host::EngineHost;

using Bytes = std::vector<uint8_t>;

// What a message callback of these tests saw, and how it answers.
struct MessageLog {
  std::vector<std::string> channels;
  std::vector<Bytes> messages;
  std::vector<size_t> struct_sizes;
  std::vector<const FlutterDesktopMessageResponseHandle*> handles;
  // Answered during delivery when set.
  std::optional<Bytes> reply;
};

// Records the message in the MessageLog at `user_data` and answers it when
// the log says so.
void RecordMessage(FlutterDesktopMessengerRef messenger,
                   const FlutterDesktopMessage* message, void* user_data) {
  auto* log = static_cast<MessageLog*>(user_data);
  log->channels.push_back(message->channel);
  // Copied, so that a test can compare the bytes after the delivery has returned.
  log->messages.emplace_back(message->message,
                             message->message + message->message_size);
  log->struct_sizes.push_back(message->struct_size);
  log->handles.push_back(message->response_handle);
  // Without a reply the handle stays unanswered, and a test can answer it later from `handles`.
  if (log->reply) {
    FlutterDesktopMessengerSendResponse(messenger, message->response_handle,
                                        log->reply->data(), log->reply->size());
  }
}

// Gives each test a fresh host with one registrar and that registrar's messenger.
class EngineHostTest : public ::testing::Test {
 protected:
  // The order of these members matters: the registrar is created from the host and the messenger
  // is read from the registrar, and members are initialized in the order declared.
  EngineHost host;
  FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  FlutterDesktopMessengerRef messenger =
      FlutterDesktopPluginRegistrarGetMessenger(registrar);
};

// Follows one message through the whole path: the callback set for the channel sees the bytes, and
// the reply it gives during the delivery becomes the result of DeliverMessage.
TEST_F(EngineHostTest, DeliversToTheCallbackOfTheChannel) {
  MessageLog log;
  log.reply = Bytes{0x00, 0x03};
  FlutterDesktopMessengerSetCallback(messenger, "counter", RecordMessage, &log);

  EXPECT_TRUE(host.HasMessageCallback(registrar, "counter"));
  EXPECT_FALSE(host.HasMessageCallback(registrar, "other"));
  EXPECT_EQ(host.DeliverMessage(registrar, "counter", Bytes{1, 2, 3}),
            (Bytes{0x00, 0x03}));
  EXPECT_EQ(log.channels, std::vector<std::string>{"counter"});
  EXPECT_EQ(log.messages, (std::vector<Bytes>{{1, 2, 3}}));
  EXPECT_EQ(log.struct_sizes,
            std::vector<size_t>{sizeof(FlutterDesktopMessage)});
  // A handle is issued with the message, and its value is never zero.
  EXPECT_NE(log.handles.at(0), nullptr);
  // The reply was given while the delivery ran, so it went into the delivery's result and not onto
  // the late list.
  EXPECT_TRUE(host.late_replies(registrar).empty());
}

TEST_F(EngineHostTest, SettingACallbackReplacesTheOneBeforeAndNullRemovesIt) {
  MessageLog replaced;
  MessageLog current;
  FlutterDesktopMessengerSetCallback(messenger, "counter", RecordMessage,
                                     &replaced);
  FlutterDesktopMessengerSetCallback(messenger, "counter", RecordMessage,
                                     &current);
  // Both logs were set with the same function, so only the user data shows which registration is
  // in force.
  host.DeliverMessage(registrar, "counter", {7});
  EXPECT_TRUE(replaced.messages.empty());
  EXPECT_EQ(current.messages, std::vector<Bytes>{{7}});

  FlutterDesktopMessengerSetCallback(messenger, "counter", nullptr, nullptr);
  EXPECT_FALSE(host.HasMessageCallback(registrar, "counter"));
  // The engine itself answers a channel without a callback, with no bytes.
  EXPECT_EQ(host.DeliverMessage(registrar, "counter", {8}), Bytes{});
  // Still the one message from before the removal: the second delivery did not reach the old
  // callback.
  EXPECT_EQ(current.messages.size(), 1u);
}

TEST_F(EngineHostTest, RepliesAfterDeliveryAreLateInTheOrderGiven) {
  MessageLog log;
  FlutterDesktopMessengerSetCallback(messenger, "counter", RecordMessage, &log);
  // A callback that returns without answering gives nullopt, unlike a channel without a callback,
  // which gives empty bytes.
  EXPECT_EQ(host.DeliverMessage(registrar, "counter", {1}), std::nullopt);
  EXPECT_EQ(host.DeliverMessage(registrar, "counter", {2}), std::nullopt);
  ASSERT_EQ(log.handles.size(), 2u);
  // Each delivery gets a handle of its own, so two open messages can be answered independently.
  EXPECT_NE(log.handles[0], log.handles[1]);

  const Bytes second_reply{0x20};
  const Bytes first_reply{0x10, 0x11};
  // The second message is answered first, so that the order of the replies differs from the order
  // of the deliveries and the check below can tell them apart.
  FlutterDesktopMessengerSendResponse(messenger, log.handles[1],
                                      second_reply.data(), second_reply.size());
  FlutterDesktopMessengerSendResponse(messenger, log.handles[0],
                                      first_reply.data(), first_reply.size());

  EXPECT_EQ(host.late_replies(registrar),
            (std::vector<Bytes>{second_reply, first_reply}));
}

TEST_F(EngineHostTest, AnsweringAHandleTwiceOrAnUnknownOneAborts) {
  MessageLog log;
  log.reply = Bytes{1};
  FlutterDesktopMessengerSetCallback(messenger, "counter", RecordMessage, &log);
  // The callback answers during this delivery, which uses up the handle.
  host.DeliverMessage(registrar, "counter", {});
  const FlutterDesktopMessageResponseHandle* answered = log.handles.at(0);
  const Bytes reply{2};

  // EXPECT_DEATH runs the call in a child process and matches its stderr, so the abort leaves this
  // test's messenger as it was.
  EXPECT_DEATH(FlutterDesktopMessengerSendResponse(messenger, answered,
                                                   reply.data(), reply.size()),
               "already answered or never issued");
  // The address of the log serves as a handle that was never issued. It is only compared with the
  // known handles, not read through.
  const auto* unknown =
      reinterpret_cast<const FlutterDesktopMessageResponseHandle*>(&log);
  EXPECT_DEATH(FlutterDesktopMessengerSendResponse(messenger, unknown,
                                                   reply.data(), reply.size()),
               "already answered or never issued");
}

// Records the reply to a sent message in the vector of replies at
// `user_data`.
void RecordReply(const uint8_t* data, size_t data_size, void* user_data) {
  // Appends instead of overwriting, so a reply handed on twice would show as two entries.
  static_cast<std::vector<Bytes>*>(user_data)->emplace_back(data,
                                                            data + data_size);
}

// Sends one message each way, with and without a reply function, then plays the Dart side by
// answering through the host.
TEST_F(EngineHostTest, RecordsSentMessagesAndHandsOnTheirReply) {
  const Bytes one_way{0x07, 0x01};
  const Bytes asking{0x07, 0x02};
  std::vector<Bytes> replies;
  EXPECT_TRUE(FlutterDesktopMessengerSend(messenger, "counter", one_way.data(),
                                          one_way.size()));
  EXPECT_TRUE(FlutterDesktopMessengerSendWithReply(
      messenger, "other", asking.data(), asking.size(), RecordReply, &replies));

  const std::vector<engine_host::SentMessage>& sent =
      host.sent_messages(registrar);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].channel, "counter");
  EXPECT_EQ(sent[0].bytes, one_way);
  EXPECT_FALSE(sent[0].expects_reply);
  EXPECT_EQ(sent[1].channel, "other");
  EXPECT_EQ(sent[1].bytes, asking);
  EXPECT_TRUE(sent[1].expects_reply);

  // The 1 is the message's index in the sent messages, which are kept in the order sent.
  host.ReplyToSentMessage(registrar, 1, {0x00, 0x01});
  EXPECT_EQ(replies, (std::vector<Bytes>{{0x00, 0x01}}));
  // The two refusals differ: message 1 expected a reply and has been given it above, while message
  // 0 was sent without a reply function.
  EXPECT_DEATH(host.ReplyToSentMessage(registrar, 1, {}), "has had it");
  EXPECT_DEATH(host.ReplyToSentMessage(registrar, 0, {}), "expects no reply");

  host.ClearSentMessages(registrar);
  EXPECT_TRUE(host.sent_messages(registrar).empty());
}

// Covers both directions after a shutdown. A second registrar is created to show that every
// messenger of the engine becomes unavailable, not just the one in use.
TEST_F(EngineHostTest, AShutDownEngineDeliversAndSendsNothing) {
  FlutterDesktopPluginRegistrarRef other_registrar = host.CreateRegistrar();
  MessageLog log;
  FlutterDesktopMessengerSetCallback(messenger, "counter", RecordMessage, &log);
  // Leaves one handle unanswered for the reply attempted after the shutdown.
  host.DeliverMessage(registrar, "counter", {1});

  host.ShutDownEngine();

  EXPECT_FALSE(FlutterDesktopMessengerIsAvailable(messenger));
  EXPECT_FALSE(FlutterDesktopMessengerIsAvailable(
      FlutterDesktopPluginRegistrarGetMessenger(other_registrar)));
  // Even with a callback set, the result is nullopt and the log does not grow, so the callback was
  // not called.
  EXPECT_EQ(host.DeliverMessage(registrar, "counter", {2}), std::nullopt);
  EXPECT_EQ(log.messages.size(), 1u);
  const Bytes bytes{1};
  EXPECT_FALSE(FlutterDesktopMessengerSend(messenger, "counter", bytes.data(),
                                           bytes.size()));
  EXPECT_TRUE(host.sent_messages(registrar).empty());
  // A reply to the message delivered before is dropped, not an error.
  FlutterDesktopMessengerSendResponse(messenger, log.handles.at(0),
                                      bytes.data(), bytes.size());
  // FlutterDesktopMessengerSendResponse returns on an unavailable messenger before it looks up the
  // handle, so nothing is recorded as late.
  EXPECT_TRUE(host.late_replies(registrar).empty());
}

// The registrars whose destruction was reported, in order.
std::vector<FlutterDesktopPluginRegistrarRef> destroyed_registrars;

// Records the registrar the engine reports destroyed.
void RecordDestroyedRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  destroyed_registrars.push_back(registrar);
}

// One registrar is destroyed explicitly and the other by the host's destructor; the list must end
// up with each of them exactly once.
TEST(EngineHostDestructionTest, ReportsEachRegistrarDestroyedOnce) {
  // The list is a global, so entries from an earlier run in the same process would otherwise
  // remain.
  destroyed_registrars.clear();
  // Declared outside the block so that the pointers can still be compared after the host is gone.
  // They are not dereferenced there.
  FlutterDesktopPluginRegistrarRef first = nullptr;
  FlutterDesktopPluginRegistrarRef second = nullptr;
  {
    EngineHost host;
    first = host.CreateRegistrar();
    second = host.CreateRegistrar();
    FlutterDesktopPluginRegistrarSetDestructionHandler(
        first, RecordDestroyedRegistrar);
    FlutterDesktopPluginRegistrarSetDestructionHandler(
        second, RecordDestroyedRegistrar);

    host.DestroyRegistrar(first);
    EXPECT_EQ(destroyed_registrars,
              std::vector<FlutterDesktopPluginRegistrarRef>{first});
    EXPECT_EQ(host.registrar_count(), 1u);
    // Nobody else referenced the first messenger, so it went with its registrar and only the
    // second one's is left.
    EXPECT_EQ(host.messenger_count(), 1u);
  }
  EXPECT_EQ(destroyed_registrars,
            (std::vector<FlutterDesktopPluginRegistrarRef>{first, second}));
}

// The availability of the registrar's messenger when its destruction was
// reported.
bool messenger_available_when_destroyed = false;

// Records whether the destroyed registrar's messenger was still available.
void RecordMessengerAvailability(FlutterDesktopPluginRegistrarRef registrar) {
  // The messenger is read through the registrar, which therefore must still be intact while the
  // handler runs.
  messenger_available_when_destroyed = FlutterDesktopMessengerIsAvailable(
      FlutterDesktopPluginRegistrarGetMessenger(registrar));
}

// Traces the reference count: 1 from the engine, 2 after AddRef, 1 after the registrar is
// destroyed, and 0 after the final Release.
TEST_F(EngineHostTest, AReferencedMessengerOutlivesItsRegistrar) {
  FlutterDesktopPluginRegistrarSetDestructionHandler(
      registrar, RecordMessengerAvailability);
  EXPECT_EQ(FlutterDesktopMessengerAddRef(messenger), messenger);
  EXPECT_EQ(FlutterDesktopMessengerLock(messenger), messenger);
  FlutterDesktopMessengerUnlock(messenger);

  host.DestroyRegistrar(registrar);

  // The handler runs before the messenger is marked unavailable, so a plugin can still use it
  // while cleaning up.
  EXPECT_TRUE(messenger_available_when_destroyed);
  EXPECT_EQ(host.registrar_count(), 0u);
  // The test's own reference keeps the messenger alive and counted although no registrar is left.
  EXPECT_EQ(host.messenger_count(), 1u);
  EXPECT_FALSE(FlutterDesktopMessengerIsAvailable(messenger));
  FlutterDesktopMessengerRelease(messenger);
  EXPECT_EQ(host.messenger_count(), 0u);
}

TEST(EngineHostLifetimeTest, AReferencedMessengerOutlivesItsHost) {
  FlutterDesktopMessengerRef messenger = nullptr;
  {
    EngineHost host;
    // Without this reference the messenger would be freed with the host, and the calls after the
    // block would use freed memory.
    messenger = FlutterDesktopMessengerAddRef(
        FlutterDesktopPluginRegistrarGetMessenger(host.CreateRegistrar()));
  }
  EXPECT_FALSE(FlutterDesktopMessengerIsAvailable(messenger));
  // Drops the last reference. The engine's set of messengers is gone by now, so the release must
  // free the object without touching that set.
  FlutterDesktopMessengerRelease(messenger);
}

// Uses the same channel name on both hosts, so any state shared between them would let the second
// host reach the first one's callback.
TEST(EngineHostIsolationTest, TwoHostsShareNothing) {
  EngineHost first_host;
  EngineHost second_host;
  FlutterDesktopPluginRegistrarRef first = first_host.CreateRegistrar();
  FlutterDesktopPluginRegistrarRef second = second_host.CreateRegistrar();
  MessageLog log;
  FlutterDesktopMessengerSetCallback(
      FlutterDesktopPluginRegistrarGetMessenger(first), "counter",
      RecordMessage, &log);

  EXPECT_NE(first_host.window(), second_host.window());
  EXPECT_FALSE(second_host.HasMessageCallback(second, "counter"));
  EXPECT_EQ(second_host.DeliverMessage(second, "counter", {1}), Bytes{});
  EXPECT_TRUE(log.messages.empty());
  // Shutting down one engine must leave the other's messenger available.
  first_host.ShutDownEngine();
  EXPECT_TRUE(FlutterDesktopMessengerIsAvailable(
      FlutterDesktopPluginRegistrarGetMessenger(second)));
}

// Asks for registrars under different plugin names, on the same engine and on another one, and
// compares the pointers.
TEST(EngineHostPluginRegistrarTest, OneRegistrarServesEveryPluginOfAnEngine) {
  EngineHost host;
  EngineHost other_host;
  FlutterDesktopPluginRegistrarRef registrar =
      FlutterDesktopEngineGetPluginRegistrar(host.engine(), "CounterPlugin");
  ASSERT_NE(registrar, nullptr);
  EXPECT_EQ(FlutterDesktopEngineGetPluginRegistrar(host.engine(), "Other"),
            registrar);
  // Two requests have been made so far, but only the first created a registrar.
  EXPECT_EQ(host.registrar_count(), 1u);
  EXPECT_NE(
      FlutterDesktopEngineGetPluginRegistrar(other_host.engine(), "Other"),
      registrar);

  // A registrar of the host like the others: messages reach it.
  MessageLog log;
  FlutterDesktopMessengerSetCallback(
      FlutterDesktopPluginRegistrarGetMessenger(registrar), "counter",
      RecordMessage, &log);
  host.DeliverMessage(registrar, "counter", {1});
  EXPECT_EQ(log.messages, std::vector<Bytes>{{1}});

  // Once destroyed, the next request gets a registrar of its own.
  host.DestroyRegistrar(registrar);
  EXPECT_EQ(host.registrar_count(), 0u);
  // The count is checked and not the pointer, since a new registrar may be allocated at the
  // address of the old one.
  FlutterDesktopEngineGetPluginRegistrar(host.engine(), "CounterPlugin");
  EXPECT_EQ(host.registrar_count(), 1u);
}

TEST_F(EngineHostTest, TheViewIsTheHostWindow) {
  FlutterDesktopViewRef view = FlutterDesktopPluginRegistrarGetView(registrar);
  ASSERT_NE(view, nullptr);
  // Checked on its own, because two null windows would also compare equal in the next check.
  EXPECT_NE(host.window(), nullptr);
  EXPECT_EQ(FlutterDesktopViewGetHWND(view), host.window());
  EXPECT_NE(FlutterDesktopRegistrarGetTextureRegistrar(registrar), nullptr);
}

// The message the window tests send; no one else sends it.
constexpr UINT kTestMessage = WM_APP + 1;

// What a window-procedure callback of these tests does with kTestMessage.
struct WindowProcBehaviour {
  std::string name;
  // Every callback appends its name when offered the message.
  std::vector<std::string>* offered = nullptr;
  // The result it handles the message with; empty passes it on.
  std::optional<LRESULT> result;
  // The window it was last offered the message for.
  HWND window = nullptr;
};

// A window-procedure callback; each `Id` is a function of its own, since the
// engine tells callbacks apart by their function.
template <int Id>
bool BehaveInWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                        void* user_data, LRESULT* result) {
  auto* behaviour = static_cast<WindowProcBehaviour*>(user_data);
  // Other messages are passed on before `behaviour` is read. The values 3 and 4 are those that
  // Send() uses, so a message that arrived with changed parameters would not be recorded.
  if (message != kTestMessage || wparam != 3 || lparam != 4) {
    return false;
  }
  // Recorded before the choice to handle or pass on, so the list also names callbacks that passed
  // the message on.
  behaviour->offered->push_back(behaviour->name);
  behaviour->window = window;
  if (!behaviour->result) {
    return false;
  }
  *result = *behaviour->result;
  // Returning true ends the offering, and `*result` becomes the window procedure's result.
  return true;
}

// The window procedure's result, and the callbacks offered the message.
using Offering = std::pair<LRESULT, std::vector<std::string>>;

// Adds two callbacks with separate functions and a shared list of names, from which a test reads
// who was offered the message and in what order.
class TopLevelWindowProcTest : public EngineHostTest {
 protected:
  // Sends kTestMessage to the window and returns how it was offered.
  Offering Send() {
    // Starts each sending with an empty list, so the names returned belong to this message alone.
    offered.clear();
    LRESULT result = host.SendWindowMessage(kTestMessage, 3, 4);
    return {result, offered};
  }

  // Registers `first`'s callback, then `second`'s.
  void RegisterFirstThenSecond() {
    FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
        registrar, BehaveInWindowProc<1>, &first);
    FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
        registrar, BehaveInWindowProc<2>, &second);
  }

  std::vector<std::string> offered;
  // Both pass the message on until a test sets `result`.
  WindowProcBehaviour first{"first", &offered, std::nullopt};
  WindowProcBehaviour second{"second", &offered, std::nullopt};
};

// Goes through three cases: nobody handles the message, the last callback does, and the first one
// does.
TEST_F(TopLevelWindowProcTest, OffersInRegistrationOrderUntilOneHandles) {
  RegisterFirstThenSecond();
  EXPECT_EQ(host.top_level_delegate_count(), 2u);

  // Unhandled, the message gets the default window procedure's 0.
  EXPECT_EQ(Send(), (Offering{0, {"first", "second"}}));
  EXPECT_EQ(first.window, host.window());

  // The first callback still passes the message on, so both are offered it and the result is the
  // second's 42.
  second.result = 42;
  EXPECT_EQ(Send(), (Offering{42, {"first", "second"}}));

  // Now the first handles it with 7, and the second is not offered it although it would have
  // returned 42.
  first.result = 7;
  EXPECT_EQ(Send(), (Offering{7, {"first"}}));
}

TEST_F(TopLevelWindowProcTest, RegisteringAgainMovesToTheEndWithTheNewData) {
  // Handles the message with 9, so being listed after "second" shows that it was moved behind it;
  // left in first place, it would have ended the offering at once.
  WindowProcBehaviour first_again{"first again", &offered, 9, nullptr};
  RegisterFirstThenSecond();
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
      registrar, BehaveInWindowProc<1>, &first_again);

  // The count stays at 2 because the same function replaces its entry and does not add one.
  EXPECT_EQ(host.top_level_delegate_count(), 2u);
  EXPECT_EQ(Send(), (Offering{9, {"second", "first again"}}));
}

TEST_F(TopLevelWindowProcTest, UnregisteringRemovesByFunction) {
  // Makes a callback that was not removed easy to see: the result would be 7 and the list would
  // hold only "first".
  first.result = 7;
  RegisterFirstThenSecond();

  // Only the function is given, without the user data it was registered with.
  FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
      registrar, BehaveInWindowProc<1>);

  EXPECT_EQ(host.top_level_delegate_count(), 1u);
  // The second callback passes the message on, so the result is the default 0.
  EXPECT_EQ(Send(), (Offering{0, {"second"}}));
}

}  // namespace
