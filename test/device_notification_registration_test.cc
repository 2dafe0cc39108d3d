/*
 * Checks when the plugin registers its window for device interface notifications: at the first
 * WM_ACTIVATE, and at no later one. The tests send messages to an engine host's window and then
 * read the registrations that user32_simulation recorded. That record outlives a single test, so
 * the fixture clears it before and after each one.
 */
#include <gtest/gtest.h>
#include <user32_simulation.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <array>

#include "registered_plugin_fixture.h"

namespace sorvane {
namespace {

// The filter for device interfaces of every class: a 32-byte
// DEV_BROADCAST_DEVICEINTERFACE_W with only its size and type set.
const std::array<uint8_t, 32> kEveryInterfaceFilter = {
    0x20, 0x00, 0x00, 0x00,  // dbcc_size 32
    0x05, 0x00, 0x00, 0x00,  // dbcc_devicetype DBT_DEVTYP_DEVICEINTERFACE
};

class DeviceNotificationRegistrationTest : public RegisteredPluginTest {
 protected:
  DeviceNotificationRegistrationTest() { user32_simulation::Reset(); }
  ~DeviceNotificationRegistrationTest() override { user32_simulation::Reset(); }
};

TEST_F(DeviceNotificationRegistrationTest, FirstActivationOfAnyKindRegisters) {
  for (WPARAM activation : {WA_INACTIVE, WA_ACTIVE, WA_CLICKACTIVE}) {
    SCOPED_TRACE(activation);
    // Drops the previous pass's entry; without this the second pass would find two registrations
    // where exactly one is expected.
    user32_simulation::Reset();
    engine_host::EngineHost host;
    FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
    SorvanePluginRegisterWithRegistrar(registrar);

    EXPECT_EQ(host.SendWindowMessage(WM_ACTIVATE, activation, 0), 0);

    const auto& registrations =
        user32_simulation::DeviceNotificationRegistrations();
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].recipient, host.window());
    EXPECT_EQ(registrations[0].filter, kEveryInterfaceFilter);
    EXPECT_EQ(registrations[0].flags, 4u);
  }
}

TEST_F(DeviceNotificationRegistrationTest, LaterActivationsRegisterNothing) {
  // Uses up the first activation with WA_INACTIVE, so the three that follow, one of them a repeat
  // of it, must leave the count at 1.
  SendWindowMessage(WM_ACTIVATE, WA_INACTIVE, 0);
  for (WPARAM activation : {WA_ACTIVE, WA_CLICKACTIVE, WA_INACTIVE}) {
    EXPECT_EQ(SendWindowMessage(WM_ACTIVATE, activation, 0), 0);
  }
  EXPECT_EQ(user32_simulation::DeviceNotificationRegistrations().size(), 1u);
}

TEST_F(DeviceNotificationRegistrationTest, AFailedRegistrationIsNotRetried) {
  user32_simulation::FailNextRegisterDeviceNotification(ERROR_INVALID_HANDLE);
  SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  // The one entry is the failed attempt; a retry at the second activation would make it two.
  EXPECT_EQ(user32_simulation::DeviceNotificationRegistrations().size(), 1u);
}

TEST_F(DeviceNotificationRegistrationTest, OtherMessagesRegisterNothing) {
  SendWindowMessage(WM_SIZE, 0, 0);
  SendWindowMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  EXPECT_TRUE(user32_simulation::DeviceNotificationRegistrations().empty());
}

}  // namespace
}  // namespace sorvane
