#ifndef DEMO_MESSAGE_PUMP_H_
#define DEMO_MESSAGE_PUMP_H_

#include <chrono>
#include <functional>

namespace sorvane_demo {

// Dispatches the messages of this thread, the ones other processes send
// included, until `done` returns true or `timeout` has passed; asks `done`
// after each message and at least every 50 ms. Returns whether `done`
// returned true. Windows only.
bool PumpMessagesUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout);

}  // namespace sorvane_demo

#endif  // DEMO_MESSAGE_PUMP_H_
