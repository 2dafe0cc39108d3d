// sorvane_demo: a host that does with the plugin what a Flutter Windows
// application does, and shows every message on the channel.

#include <iostream>
#include <memory>
#include <string>

#include "command_line.h"
#include "demo_host.h"
#include "device_source.h"
#include "interactive_session.h"
#include "interruption.h"
#include "plugin_library.h"
#include "scripted_session.h"
#ifdef _WIN32
#include <claim.h>
#include <host_line_ends.h>

#include "test_device_events.h"
#include "watch_session.h"
#include "whole_line_buffer.h"
#endif

namespace {

// Exit status of a session whose replies differed from the contract.
constexpr int kRepliesDiffered = 1;
// Exit status when the demo could not run the session at all.
constexpr int kCannotRun = 2;
// Exit status when another run held the test device throughout the wait.
constexpr int kTestDeviceInUse = 3;

#ifdef _WIN32

// Takes the test device for the scripted session before the window exists,
// so that the window is told of no other run's device. Returns the exit
// status when the session cannot have it, or 0.
int ClaimTestDevice() {
  std::string message;
  const test_device::ClaimResult result = test_device::TakeClaimOrSayWhy(
      [](const std::string& holder) {
        std::cout << "Waiting up to " << test_device::kClaimTimeout.count()
                  << " s: " << holder << "\n";
        std::cout.flush();
      },
      &message);
  switch (result) {
    case test_device::ClaimResult::kClaimed:
      return 0;
    case test_device::ClaimResult::kInUse:
      std::cerr << "sorvane_demo: " << message << "; waited "
                << test_device::kClaimTimeout.count() << " s\n";
      return kTestDeviceInUse;
    case test_device::ClaimResult::kFailed:
      break;
  }
  std::cerr << "sorvane_demo: " << message << "\n";
  return kCannotRun;
}

#endif

}  // namespace

int main(int argument_count, char** arguments) {
  using sorvane_demo::Mode;
#ifdef _WIN32
  test_device::EndLinesAsTheHostDoes();
  // So that an interrupt's line, which another thread writes, cuts none.
  sorvane_demo::WriteWholeLines();
#endif
  std::string error;
  std::optional<sorvane_demo::CommandLine> command_line =
      sorvane_demo::ParseCommandLine(argument_count, arguments, &error);
  if (!command_line.has_value()) {
    std::cerr << "sorvane_demo: " << error << "\n" << sorvane_demo::UsageText();
    return kCannotRun;
  }
  if (command_line->mode == Mode::kHelp) {
    std::cout << sorvane_demo::HelpText();
    return 0;
  }
#ifndef _WIN32
  if (command_line->mode == Mode::kWatch) {
    std::cerr << "sorvane_demo: --watch needs Windows, where the window and "
                 "its device notifications are real; here, try "
                 "--interactive.\n";
    return kCannotRun;
  }
#endif
#ifdef _WIN32
  // The watch ends as the window's closing ends it, unplugging what a person
  // plugged in meanwhile.
  if (command_line->mode == Mode::kWatch) {
    sorvane_demo::QuitMessageLoopOnInterrupt();
  } else {
    sorvane_demo::EndOnInterrupt();
  }
  if (command_line->mode == Mode::kScripted) {
    if (const int status = ClaimTestDevice(); status != 0) {
      return status;
    }
  }
#else
  sorvane_demo::EndOnInterrupt();
#endif

  const sorvane_demo::DeviceSource device_source =
      sorvane_demo::SetUpDeviceSource();
  std::cout << sorvane_demo::DescribeDeviceSource(device_source,
                                                  command_line->mode)
            << "\n";
  const std::filesystem::path plugin_path =
      command_line->plugin_path.empty()
          ? sorvane_demo::PluginLibrary::DefaultPath()
          : command_line->plugin_path;
  std::unique_ptr<sorvane_demo::PluginLibrary> plugin =
      sorvane_demo::PluginLibrary::Load(plugin_path, &error);
  if (plugin == nullptr) {
    std::cerr << "sorvane_demo: " << error << "\n";
    return kCannotRun;
  }
  sorvane_demo::DemoHost host(plugin->register_with_registrar(), std::cout);
  std::cout << "Loaded " << plugin->path().string()
            << " and registered it through "
               "SorvanePluginRegisterWithRegistrar.\n";
  if (command_line->mode == Mode::kInteractive) {
    sorvane_demo::RunInteractiveSession(host, std::cin);
    return 0;
  }
#ifdef _WIN32
  if (command_line->mode == Mode::kWatch) {
    sorvane_demo::WatchSession(host, device_source).Run();
    host.DestroyRegistrar();
    if (device_source == sorvane_demo::DeviceSource::kWineTestDevice) {
      sorvane_demo::UnplugAfterWatching(std::cout);
    }
    // Also for an interrupt after the window's closing.
    return sorvane_demo::InterruptCame() ? sorvane_demo::kInterruptedExitStatus
                                         : 0;
  }
#endif
  return sorvane_demo::RunScriptedSession(host, device_source)
             ? 0
             : kRepliesDiffered;
}
