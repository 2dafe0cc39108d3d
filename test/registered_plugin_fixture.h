#ifndef TEST_REGISTERED_PLUGIN_FIXTURE_H_
#define TEST_REGISTERED_PLUGIN_FIXTURE_H_

// The registered plugin as a GoogleTest fixture, whose helpers check what
// crosses the channel as they go.

#include <engine_host.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "registered_plugin.h"

namespace sorvane {

// Returns the bytes of every message sent to the Dart side through
// `registrar` of `host` so far, and forgets them; each must have gone one-way
// on the channel.
inline std::vector<Bytes> TakeSentMessages(
    engine_host::EngineHost& host, FlutterDesktopPluginRegistrarRef registrar) {
  std::vector<Bytes> messages;
  for (const engine_host::SentMessage& sent : host.sent_messages(registrar)) {
    EXPECT_EQ(sent.channel, kChannel);
    EXPECT_FALSE(sent.expects_reply);
    messages.push_back(sent.bytes);
  }
  host.ClearSentMessages(registrar);
  return messages;
}

// A test of the plugin registered on its own engine.
class RegisteredPluginTest : public testing::Test, public RegisteredPlugin {
 protected:
  // Delivers `message` on the channel and returns the reply, which must come
  // before delivery returns.
  Bytes Call(const Bytes& message) {
    std::optional<Bytes> reply = Deliver(message);
    EXPECT_TRUE(reply.has_value()) << "no reply before the handler returned";
    return reply.value_or(Bytes{});
  }

  // Returns the bytes of every message sent to the Dart side so far, and
  // forgets them; each must have gone one-way on the channel.
  std::vector<Bytes> TakeSentMessages() {
    return sorvane::TakeSentMessages(host_, registrar_);
  }
};

}  // namespace sorvane

#endif  // TEST_REGISTERED_PLUGIN_FIXTURE_H_
