/*
 * Follows the plugin from registration to teardown: alone, beside a second engine, and twice on
 * one registrar. The tests ask the engine host what it still holds, such as window delegates and
 * messengers, and send window messages and calls to see which plugins answer.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include "registered_plugin_fixture.h"

namespace sorvane {
namespace {

// A header alone, whose dbch_size of 12 bytes covers no class GUID or name; its device type is all
// these tests need.
const DEV_BROADCAST_HDR kInterfaceHeader = {sizeof(DEV_BROADCAST_HDR),
                                            DBT_DEVTYP_DEVICEINTERFACE, 0};

// The message carries this address, not a copy, so the header has to outlive every send.
const LPARAM kInterfaceArrival = reinterpret_cast<LPARAM>(&kInterfaceHeader);

using LifetimeTest = RegisteredPluginTest;

TEST_F(LifetimeTest, RegistrationHooksTheWindowAndOpensTheChannel) {
  EXPECT_EQ(host_.top_level_delegate_count(), 1u);
  EXPECT_TRUE(host_.HasMessageCallback(registrar_, kChannel));
  // A success byte, a type byte and a 32-bit count make 6 bytes.
  EXPECT_EQ(Call(kCountRequest).size(), 6u);
}

TEST_F(LifetimeTest, TeardownUnhooksTheWindowAndReleasesTheMessenger) {
  for (bool activated : {false, true}) {
    SCOPED_TRACE(activated ? "after activation" : "before activation");
    engine_host::EngineHost host;
    FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
    SorvanePluginRegisterWithRegistrar(registrar);
    if (activated) {
      host.SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    }

    // Only the registrar goes; the host lives on, so it can be asked what is left and can send
    // more messages.
    host.DestroyRegistrar(registrar);

    EXPECT_EQ(host.top_level_delegate_count(), 0u);
    EXPECT_EQ(host.registrar_count(), 0u);
    EXPECT_EQ(host.messenger_count(), 0u);
    // Reaches no plugin any more.
    host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                           kInterfaceArrival);
    host.SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  }
}

TEST_F(LifetimeTest, TwoEnginesGetIndependentPlugins) {
  engine_host::EngineHost other_host;
  FlutterDesktopPluginRegistrarRef other_registrar =
      other_host.CreateRegistrar();
  SorvanePluginRegisterWithRegistrar(other_registrar);

  SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, kInterfaceArrival);
  EXPECT_EQ(TakeSentMessages().size(), 1u);
  EXPECT_TRUE(other_host.sent_messages(other_registrar).empty());

  other_host.DestroyRegistrar(other_registrar);
  SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, kInterfaceArrival);
  // Again 1, as the earlier message was already taken. The other engine's teardown must leave this
  // plugin hooked and its handler bound.
  EXPECT_EQ(TakeSentMessages().size(), 1u);
  EXPECT_EQ(Call(kCountRequest).size(), 6u);
}

TEST_F(LifetimeTest, ASecondRegistrationAddsAnIndependentPlugin) {
  SorvanePluginRegisterWithRegistrar(registrar_);

  // Both plugins see the message, on the one messenger they share.
  SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, kInterfaceArrival);
  EXPECT_EQ(TakeSentMessages().size(), 2u);
  // Only the newer plugin's handler is bound, and it replies once.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Call(kCountRequest).size(), 6u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  host_.DestroyRegistrar(registrar_);
  // Destroying the one registrar has to remove the delegates of both plugins.
  EXPECT_EQ(host_.top_level_delegate_count(), 0u);
  EXPECT_EQ(host_.messenger_count(), 0u);
}

}  // namespace
}  // namespace sorvane
