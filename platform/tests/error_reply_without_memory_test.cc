// An error reply or an error event made while memory runs out: the client
// wrapper copies its code and message into values through the constructor
// that cannot throw, so that a copy that finds no memory ends the process,
// as it ends an application. Each point of the sweep runs in a child process.

#include <allocation_hook.h>
#include <child_process.h>
#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/engine_method_result.h>
#include <flutter/event_channel.h>
#include <flutter/event_sink.h>
#include <flutter/event_stream_handler_functions.h>
#include <flutter/method_call.h>
#include <flutter/method_result.h>
#include <flutter/plugin_registrar.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

using child_process::kEndedByThePlatform;
using flutter::EncodableValue;

// Too long for a string's own buffer, so that copying it needs memory.
const char kLongText[] = "a text too long for the buffer inside a string";

// What a point of the sweep found, other than the platform ending it.
constexpr char kThrewBadAlloc[] = "threw std::bad_alloc";
constexpr char kCompleted[] = "completed without a failed allocation";

// Where the error goes.
enum class ErrorPath { kMethodResult, kEventSink };

struct ErrorCase {
  const char* name;
  ErrorPath path;
  std::string code;
  std::string message;
  // Whether a failed allocation in the error ends the process somewhere.
  bool ended_by_the_platform;
};

// Gives the error of `error_case` on its path, with the `allocation`-th
// allocation of giving it and every one after it failing (none when 0), and
// returns what that found. The findings are character arrays, so that naming
// one needs no memory.
const char* ErrorAtFailingAllocation(const ErrorCase& error_case,
                                     size_t allocation) {
  const flutter::StandardMethodCodec& codec =
      flutter::StandardMethodCodec::GetInstance();
  flutter::EngineMethodResult<EncodableValue> result(
      [](const uint8_t*, size_t) {}, &codec);

  engine_host::EngineHost host;
  FlutterDesktopPluginRegistrarRef core_registrar = host.CreateRegistrar();
  flutter::PluginRegistrar registrar(core_registrar);
  flutter::EventChannel<> channel(registrar.messenger(), "test/errors", &codec);
  std::unique_ptr<flutter::EventSink<>> sink;
  channel.SetStreamHandler(std::make_unique<flutter::StreamHandlerFunctions<>>(
      [&sink](const EncodableValue*,
              std::unique_ptr<flutter::EventSink<>>&& events) {
        sink = std::move(events);
        return nullptr;
      },
      [](const EncodableValue*) { return nullptr; }));
  host.DeliverMessage(core_registrar, "test/errors",
                      *codec.EncodeMethodCall(flutter::MethodCall<>(
                          "listen", std::make_unique<EncodableValue>())));

  allocation_hook::AllocationWatch watch(allocation);
  try {
    if (error_case.path == ErrorPath::kMethodResult) {
      result.Error(error_case.code, error_case.message);
    } else {
      sink->Error(error_case.code, error_case.message);
    }
  } catch (const std::bad_alloc&) {
    return kThrewBadAlloc;
  }
  return watch.reached() ? "completed after a failed allocation" : kCompleted;
}

TEST(ErrorReplyWithoutMemoryTest, ACopyOfALongCodeOrMessageEndsTheProcess) {
  const ErrorCase kCases[] = {
      {"ResultWithALongCode", ErrorPath::kMethodResult, kLongText, "", true},
      {"ResultWithALongMessage", ErrorPath::kMethodResult, "busy", kLongText,
       true},
      {"ResultWithShortTexts", ErrorPath::kMethodResult, "busy", "not now",
       false},
      {"SinkWithALongCode", ErrorPath::kEventSink, kLongText, "", true},
      {"SinkWithALongMessage", ErrorPath::kEventSink, "busy", kLongText, true},
      {"SinkWithShortTexts", ErrorPath::kEventSink, "busy", "not now", false},
  };
  for (const ErrorCase& error_case : kCases) {
    SCOPED_TRACE(error_case.name);
    // Warms up the library's one-time state, outside the sweep.
    ASSERT_EQ(std::string(ErrorAtFailingAllocation(error_case, 0)), kCompleted);
    std::map<std::string, size_t> tally;
    for (size_t allocation = 1;; ++allocation) {
      const std::string finding = child_process::RunInChildProcess(
          [&] { return ErrorAtFailingAllocation(error_case, allocation); });
      if (finding == kCompleted) {
        break;
      }
      EXPECT_TRUE(finding == kThrewBadAlloc || finding == kEndedByThePlatform)
          << "allocation " << allocation << ": " << finding;
      ++tally[finding];
    }
    EXPECT_GT(tally[kThrewBadAlloc], 0u);
    EXPECT_EQ(tally[kEndedByThePlatform] > 0, error_case.ended_by_the_platform);
  }
}

}  // namespace
