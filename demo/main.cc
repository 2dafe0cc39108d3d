// sorvane_demo: a host that does with the plugin what a Flutter Windows
// application does, and shows every message on the channel.

#include <iostream>
#include <memory>
#include <string>

#include "command_line.h"
#include "demo_host.h"
#include "device_source.h"
#include "interactive_session.h"
#include "plugin_library.h"
#include "scripted_session.h"
#ifdef _WIN32
#include "watch_session.h"
#endif

namespace {

// Exit status of a session whose replies differed from the contract.
constexpr int kRepliesDiffered = 1;
// Exit status when the demo could not run the session at all.
constexpr int kCannotRun = 2;

}  // namespace

int main(int argument_count, char** arguments) {
  using sorvane_demo::Mode;
  std::string error;
  std::optional<sorvane_demo::CommandLine> command_line =
      sorvane_demo::ParseCommandLine(argument_count, arguments, &error);
  if (!command_line.has_value()) {
    std::cerr << "sorvane_demo: " << error << "; see --help.\n";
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
  std::cout << "Loaded " << plugin_path.string()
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
    return 0;
  }
#endif
  return sorvane_demo::RunScriptedSession(host, device_source)
             ? 0
             : kRepliesDiffered;
}
