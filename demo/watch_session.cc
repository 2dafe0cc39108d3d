#include "watch_session.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "interruption.h"
#include "shell_word.h"

namespace sorvane_demo {

namespace {

// Set by the Wine runner to the name of the virtual display it gives a
// program started without DISPLAY.
constexpr char kVirtualDisplayVariable[] = "RUN_UNDER_WINE_VIRTUAL_DISPLAY";

// Returns how to see the window when it is on the Wine runner's virtual
// display, or an empty string when it is on the caller's display.
std::string HowToSeeTheWindow() {
  const char* display = std::getenv(kVirtualDisplayVariable);
  if (display == nullptr || *display == '\0') {
    return "";
  }
  const char* authority = std::getenv("XAUTHORITY");
  return std::string(
             "DISPLAY is unset, so the window is on the virtual "
             "display ") +
         display +
         ", which no screen shows. To see it, run this from a terminal of "
         "your desktop, where DISPLAY is set. To take a picture of it "
         "meanwhile, as a PNG, run this in a second terminal:\n    "
         "DISPLAY=" +
         ShellWord(display) +
         " XAUTHORITY=" + ShellWord(authority == nullptr ? "" : authority) +
         " scripts/screenshot.sh window.png\n";
}

}  // namespace

WatchSession::WatchSession(DemoHost& host, DeviceSource device_source)
    : host_(host),
      device_source_(device_source),
      window_(host, DescribeCountedDevices(device_source)),
      application_(host, window_),
      observer_(host, [this](const PluginMessage& message) {
        application_.OnPluginMessage(message);
      }) {
  application_.Start();
}

void WatchSession::Run() {
  std::ostream& out = host_.out();
  out << "Showing the window and watching it. "
      << HowToChangeDevices(device_source_) << "\n"
      << HowToSeeTheWindow() << "Ctrl+C or closing the window ends.\n";
  out.flush();
  HWND window = host_.engine().window();
  ShowWindow(window, SW_SHOWNORMAL);
  MSG message;
  // An interrupt before the loop posted its WM_QUIT to a queue that other
  // code may have looked at meanwhile.
  while (!InterruptCame() && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Hiding a shown window makes Wine wait up to 2 s for a window manager to
  // withdraw it, which a virtual display lacks; a window that is no longer
  // marked visible is destroyed at once, with nothing left to hide.
  SetWindowLongPtrW(window, GWL_STYLE,
                    GetWindowLongPtrW(window, GWL_STYLE) & ~WS_VISIBLE);
}

}  // namespace sorvane_demo
