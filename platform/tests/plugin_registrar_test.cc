/*
 * Runs the Windows plugin registrar wrappers against an EngineHost and checks the order of window
 * message delegates, the lifetime of wrappers and plugins, and what is left after a failed
 * allocation. A test takes a core registrar from the host, gets its wrapper from the
 * PluginRegistrarManager singleton, and watches the effects through the host's counters, a log of
 * delegate calls or a count of destroyed plugins. The manager is shared by the tests, so wrappers
 * have to go with their registrar or host, or through Reset. Wrapper pointers are borrowed and
 * dangle once that has happened.
 */
#include <allocation_hook.h>
#include <engine_host.h>
#include <flutter/plugin_registrar.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter_plugin_registrar.h>
#include <flutter_windows.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using flutter::PluginRegistrarManager;
using flutter::PluginRegistrarWindows;

// A window message that no one else in the test program handles.
constexpr UINT kProbeMessage = WM_TIMER;

// A plugin that calls `on_destroyed` from its destructor.
class ProbePlugin : public flutter::Plugin {
 public:
  explicit ProbePlugin(std::function<void()> on_destroyed)
      : on_destroyed_(std::move(on_destroyed)) {}
  // The callback must not be empty: calling an empty std::function throws, and an exception that
  // leaves a destructor ends the program.
  ~ProbePlugin() override { on_destroyed_(); }

 private:
  std::function<void()> on_destroyed_;
};

// Returns a delegate that appends `name` to `calls` and returns `result`.
flutter::WindowProcDelegate RecordingDelegate(int name, std::vector<int>* calls,
                                              std::optional<LRESULT> result) {
  // The log is captured as a pointer, so the vector must still exist whenever a message reaches
  // the delegate; the name and the result are copied.
  return [name, calls, result](HWND, UINT, WPARAM, LPARAM) {
    calls->push_back(name);
    return result;
  };
}

class PluginRegistrarTest : public testing::Test {
 protected:
  // Returns the manager's wrapper of `registrar`.
  static PluginRegistrarWindows* WrapperOf(
      FlutterDesktopPluginRegistrarRef registrar) {
    // The first lookup for a registrar creates its wrapper and later ones return the same object,
    // which the manager owns.
    return PluginRegistrarManager::GetInstance()
        ->GetRegistrar<PluginRegistrarWindows>(registrar);
  }

  // Returns a plugin that counts its destruction in destroyed_plugins.
  std::unique_ptr<ProbePlugin> CountedPlugin() {
    return std::make_unique<ProbePlugin>([this] { ++destroyed_plugins; });
  }

  // Declared before the host, so that it outlives the plugins that the
  // host's destruction destroys.
  int destroyed_plugins = 0;
  engine_host::EngineHost host;
  // Members are initialized in the order of their declaration, so this one has to stay below the
  // host that creates it.
  FlutterDesktopPluginRegistrarRef core_registrar = host.CreateRegistrar();
};

// An empty result passes the message on and a value ends the run. Delegate 1 passes, delegate 2
// answers 42, and delegate 3 with its 7 is not asked.
TEST_F(PluginRegistrarTest, DelegatesRunInIdOrderUntilOneReturnsAResult) {
  PluginRegistrarWindows* registrar = WrapperOf(core_registrar);
  std::vector<int> calls;
  EXPECT_EQ(registrar->RegisterTopLevelWindowProcDelegate(
                RecordingDelegate(1, &calls, std::nullopt)),
            1);
  EXPECT_EQ(registrar->RegisterTopLevelWindowProcDelegate(
                RecordingDelegate(2, &calls, 42)),
            2);
  EXPECT_EQ(registrar->RegisterTopLevelWindowProcDelegate(
                RecordingDelegate(3, &calls, 7)),
            3);

  EXPECT_EQ(host.SendWindowMessage(kProbeMessage, 0, 0), 42);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

// Id 1 is free again after the removal, yet the next delegate gets 2. A stale id kept by a plugin
// therefore cannot remove a delegate registered later.
TEST_F(PluginRegistrarTest, IdsAreNeverReused) {
  PluginRegistrarWindows* registrar = WrapperOf(core_registrar);
  std::vector<int> calls;
  int first = registrar->RegisterTopLevelWindowProcDelegate(
      RecordingDelegate(1, &calls, std::nullopt));
  registrar->UnregisterTopLevelWindowProcDelegate(first);
  EXPECT_EQ(registrar->RegisterTopLevelWindowProcDelegate(
                RecordingDelegate(2, &calls, std::nullopt)),
            2);
}

TEST_F(PluginRegistrarTest,
       EngineCallbackIsRegisteredExactlyWhileDelegatesExist) {
  PluginRegistrarWindows* registrar = WrapperOf(core_registrar);
  std::vector<int> calls;
  int first = registrar->RegisterTopLevelWindowProcDelegate(
      RecordingDelegate(1, &calls, std::nullopt));
  int second = registrar->RegisterTopLevelWindowProcDelegate(
      RecordingDelegate(2, &calls, std::nullopt));
  // Two delegates share one engine callback, so the host counts 1 and not 2.
  EXPECT_EQ(host.top_level_delegate_count(), 1u);

  registrar->UnregisterTopLevelWindowProcDelegate(first);
  EXPECT_EQ(host.top_level_delegate_count(), 1u);
  // Removing the last delegate also removes the engine callback; removing the first one above had
  // to leave it in place for the second.
  registrar->UnregisterTopLevelWindowProcDelegate(second);
  EXPECT_EQ(host.top_level_delegate_count(), 0u);

  registrar->RegisterTopLevelWindowProcDelegate(
      RecordingDelegate(3, &calls, std::nullopt));
  EXPECT_EQ(host.top_level_delegate_count(), 1u);
  // The callback registered anew must reach the new delegate alone, so the log holds 3 and neither
  // of the removed delegates.
  host.SendWindowMessage(kProbeMessage, 0, 0);
  EXPECT_EQ(calls, std::vector<int>{3});
}

TEST_F(PluginRegistrarTest, PluginsGoFirstThenDelegatesThenTheMessenger) {
  PluginRegistrarWindows* registrar = WrapperOf(core_registrar);
  std::vector<int> calls;
  registrar->RegisterTopLevelWindowProcDelegate(
      RecordingDelegate(1, &calls, std::nullopt));
  registrar->messenger()->SetMessageHandler(
      "probe", [](const uint8_t*, size_t, flutter::BinaryReply reply) {
        reply(nullptr, 0);
      });
  bool plugin_destroyed = false;
  // Runs inside Reset, while the captured locals still exist. The plugin's destructor must find
  // the delegate still registered and the messenger still able to send, because a plugin may use
  // both while it shuts down.
  registrar->AddPlugin(std::make_unique<ProbePlugin>([&] {
    plugin_destroyed = true;
    EXPECT_EQ(host.top_level_delegate_count(), 1u);
    const uint8_t goodbye[] = {0x00};
    registrar->messenger()->Send("goodbye", goodbye, sizeof(goodbye));
  }));

  // The wrapper is gone after this call, so the checks below ask the host and no longer touch the
  // registrar pointer.
  PluginRegistrarManager::GetInstance()->Reset();
  EXPECT_TRUE(plugin_destroyed);
  // Stops the test when nothing was sent, since the next line reads element 0.
  ASSERT_EQ(host.sent_messages(core_registrar).size(), 1u);
  EXPECT_EQ(host.sent_messages(core_registrar)[0].channel, "goodbye");
  EXPECT_EQ(host.top_level_delegate_count(), 0u);
  EXPECT_FALSE(host.HasMessageCallback(core_registrar, "probe"));
}

TEST_F(PluginRegistrarTest, ManagerKeepsOneWrapperPerRegistrar) {
  FlutterDesktopPluginRegistrarRef other_core_registrar =
      host.CreateRegistrar();
  PluginRegistrarWindows* registrar = WrapperOf(core_registrar);
  EXPECT_EQ(WrapperOf(core_registrar), registrar);
  EXPECT_NE(WrapperOf(other_core_registrar), registrar);
}

TEST_F(PluginRegistrarTest, EngineDestroyingTheRegistrarDestroysItsWrapper) {
  WrapperOf(core_registrar)->AddPlugin(CountedPlugin());
  // Set again on the next lookup, whoever replaced it meanwhile.
  FlutterDesktopPluginRegistrarSetDestructionHandler(core_registrar, nullptr);
  // This lookup has to install the destruction handler again. Without it the host could not tell
  // the manager about the destruction below, and the plugin would not be counted.
  WrapperOf(core_registrar);
  EXPECT_EQ(destroyed_plugins, 0);

  host.DestroyRegistrar(core_registrar);
  EXPECT_EQ(destroyed_plugins, 1);
  EXPECT_EQ(host.messenger_count(), 0u);
}

TEST_F(PluginRegistrarTest, ResetDestroysEveryWrapper) {
  PluginRegistrarWindows* registrar = WrapperOf(core_registrar);
  registrar->AddPlugin(CountedPlugin());
  registrar->AddPlugin(CountedPlugin());

  PluginRegistrarManager::GetInstance()->Reset();
  EXPECT_EQ(destroyed_plugins, 2);
  // The core registrar survived Reset, so the lookup builds a new wrapper for it. The third plugin
  // lives on there and the count stays at 2.
  WrapperOf(core_registrar)->AddPlugin(CountedPlugin());
  EXPECT_EQ(destroyed_plugins, 2);
}

// Fails the first allocation of a lookup, then the second, and so on, with a fresh registrar each
// time, until a lookup gets through without failing.
TEST_F(PluginRegistrarTest, FailedGetRegistrarKeepsNoWrapper) {
  for (size_t failing_allocation = 1;; ++failing_allocation) {
    FlutterDesktopPluginRegistrarRef fresh = host.CreateRegistrar();
    bool failed = allocation_hook::ThrowsWhenAllocationFails(
        failing_allocation, [&] { WrapperOf(fresh); });
    // Looks up the same registrar again with allocations working. An entry left half built by the
    // failure would show here as a null wrapper or a null messenger.
    PluginRegistrarWindows* registrar = WrapperOf(fresh);
    ASSERT_NE(registrar, nullptr) << "allocation " << failing_allocation;
    EXPECT_NE(registrar->messenger(), nullptr);
    host.DestroyRegistrar(fresh);
    // The one messenger left belongs to the fixture's core registrar; a 2 would mean that the
    // failed lookup kept a reference to the fresh one.
    EXPECT_EQ(host.messenger_count(), 1u)
        << "allocation " << failing_allocation;
    if (!failed) {
      break;
    }
  }
}

TEST_F(PluginRegistrarTest, FailedDelegateRegistrationKeepsNothingOfIt) {
  // The first delegate also needs the engine callback and a later one does not, so the two cases
  // can fail at different steps.
  for (bool with_earlier_delegate : {false, true}) {
    for (size_t failing_allocation = 1;; ++failing_allocation) {
      engine_host::EngineHost fresh_host;
      PluginRegistrarWindows* registrar =
          WrapperOf(fresh_host.CreateRegistrar());
      std::vector<int> calls;
      if (with_earlier_delegate) {
        registrar->RegisterTopLevelWindowProcDelegate(
            RecordingDelegate(1, &calls, std::nullopt));
      }
      // Built outside the hooked call, so that making the delegate uses up none of the counted
      // allocations.
      const flutter::WindowProcDelegate delegate =
          RecordingDelegate(2, &calls, std::nullopt);
      bool failed = allocation_hook::ThrowsWhenAllocationFails(
          failing_allocation,
          [&] { registrar->RegisterTopLevelWindowProcDelegate(delegate); });
      if (!failed) {
        break;
      }
      EXPECT_EQ(fresh_host.top_level_delegate_count(),
                with_earlier_delegate ? 1u : 0u)
          << "allocation " << failing_allocation;
      // What a failure left behind would show in the next registration.
      registrar->RegisterTopLevelWindowProcDelegate(
          RecordingDelegate(3, &calls, std::nullopt));
      fresh_host.SendWindowMessage(kProbeMessage, 0, 0);
      // Delegate 2 failed to register and must not appear: the log is 1, 3 with an earlier
      // delegate and 3 without one.
      const std::vector<int> expected_calls =
          with_earlier_delegate ? std::vector<int>{1, 3} : std::vector<int>{3};
      EXPECT_EQ(calls, expected_calls) << "allocation " << failing_allocation;
    }
  }
}

TEST_F(PluginRegistrarTest, FailedAddPluginDestroysThePlugin) {
  PluginRegistrarWindows* registrar = WrapperOf(core_registrar);
  for (size_t failing_allocation = 1;; ++failing_allocation) {
    std::unique_ptr<ProbePlugin> plugin = CountedPlugin();
    bool failed = allocation_hook::ThrowsWhenAllocationFails(
        failing_allocation, [&] { registrar->AddPlugin(std::move(plugin)); });
    if (!failed) {
      break;
    }
    // The local pointer is still in scope here, so a count of 1 shows that the failed call took
    // the plugin over and destroyed it. The count then restarts for the next pass.
    EXPECT_EQ(destroyed_plugins, 1);
    destroyed_plugins = 0;
  }
  EXPECT_EQ(destroyed_plugins, 0);
  // The plugin from the pass that succeeded is the only one left, so Reset brings the count from 0
  // to exactly 1.
  PluginRegistrarManager::GetInstance()->Reset();
  EXPECT_EQ(destroyed_plugins, 1);
}

}  // namespace
