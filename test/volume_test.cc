#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstdint>
#include <random>
#include <vector>

#include "registered_plugin_fixture.h"

namespace sorvane {
namespace {

constexpr int kMessages = 1000000;
// Sent messages are checked and forgotten after each batch, so that memory
// stays bounded.
constexpr int kBatch = 10000;

// Device types of announcements; an arbitrary 32-bit value is mixed in too.
constexpr DWORD kDeviceTypes[] = {DBT_DEVTYP_OEM, DBT_DEVTYP_VOLUME,
                                  DBT_DEVTYP_PORT, DBT_DEVTYP_DEVICEINTERFACE,
                                  DBT_DEVTYP_HANDLE};

// Window messages the plugin must dismiss.
constexpr UINT kOrdinaryMessages[] = {WM_SIZE, WM_MOUSEMOVE, WM_APP};
// WM_DEVICECHANGE events the plugin must dismiss.
constexpr WPARAM kIgnoredEvents[] = {DBT_DEVNODES_CHANGED,
                                     DBT_DEVICEQUERYREMOVE,
                                     DBT_DEVICEREMOVEPENDING, DBT_CUSTOMEVENT};

// Returns a random element of `choices`.
template <typename T, size_t kSize>
T Pick(const T (&choices)[kSize], std::mt19937& generator) {
  std::uniform_int_distribution<size_t> index(0, kSize - 1);
  return choices[index(generator)];
}

using VolumeTest = RegisteredPluginTest;

TEST_F(VolumeTest, EveryAnnouncementIsForwardedOnceInOrder) {
  std::mt19937 generator(20261222);
  std::uniform_int_distribution<int> percent(0, 99);
  SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  DEV_BROADCAST_HDR header = {sizeof(header), 0, 0};
  const LPARAM with_header = reinterpret_cast<LPARAM>(&header);
  std::vector<Bytes> expected;

  for (int message = 1; message <= kMessages; ++message) {
    const int kind = percent(generator);
    if (kind < 10) {
      header.dbch_devicetype = kind < 2 ? static_cast<DWORD>(generator())
                                        : Pick(kDeviceTypes, generator);
      const bool arrival = kind % 2 == 0;
      SendWindowMessage(WM_DEVICECHANGE,
                        arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                        with_header);
      expected.push_back(
          EncodeCall(arrival ? "device_added" : "device_removed",
                     std::make_unique<flutter::EncodableValue>(
                         static_cast<int32_t>(header.dbch_devicetype))));
    } else if (kind < 15) {
      SendWindowMessage(WM_DEVICECHANGE, Pick(kIgnoredEvents, generator),
                        with_header);
    } else if (kind < 20) {
      // An announcement without its header.
      SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    } else {
      SendWindowMessage(Pick(kOrdinaryMessages, generator), DBT_DEVICEARRIVAL,
                        with_header);
    }
    if (message % kBatch == 0) {
      ASSERT_EQ(TakeSentMessages(), expected)
          << "in the batch ending at message " << message;
      expected.clear();
    }
  }
}

}  // namespace
}  // namespace sorvane
