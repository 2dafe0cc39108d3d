#include "message_pump.h"

#include <windows.h>

#include <algorithm>

namespace sorvane_demo {

namespace {

// How long to wait at most before looking at `done` again, for what changes
// without a message: what Windows counts.
constexpr std::chrono::milliseconds kLookAgain{50};

// Dispatches every message waiting for this thread; sent ones are delivered
// by PeekMessageW itself.
void DispatchWaitingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

bool PumpMessagesUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  DispatchWaitingMessages();
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    MsgWaitForMultipleObjectsEx(
        0, nullptr, static_cast<DWORD>(std::min(left, kLookAgain).count()),
        QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    DispatchWaitingMessages();
  }
  return true;
}

}  // namespace sorvane_demo
