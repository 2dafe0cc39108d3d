#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_RESULT_FUNCTIONS_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_RESULT_FUNCTIONS_H_

// A method result made of three functions, for results that need no class of
// their own.

#include <functional>
#include <string>
#include <utility>

#include "method_result.h"

namespace flutter {

class EncodableValue;

// Called on success; `result` is null when there is no value.
template <typename T>
using ResultHandlerSuccess = std::function<void(const T* result)>;

// Called on failure; `error_details` is null when there are none.
template <typename T>
using ResultHandlerError = std::function<void(const std::string& error_code,
                                              const std::string& error_message,
                                              const T* error_details)>;

// Called when the method is not implemented.
template <typename T>
using ResultHandlerNotImplemented = std::function<void()>;

// A method result that calls the function of the outcome; an empty function
// ignores its outcome.
template <typename T = EncodableValue>
class MethodResultFunctions : public MethodResult<T> {
 public:
  // Creates the result; any of the functions may be empty.
  MethodResultFunctions(ResultHandlerSuccess<T> on_success,
                        ResultHandlerError<T> on_error,
                        ResultHandlerNotImplemented<T> on_not_implemented)
      : on_success_(std::move(on_success)),
        on_error_(std::move(on_error)),
        on_not_implemented_(std::move(on_not_implemented)) {}

  // Destroys the result.
  virtual ~MethodResultFunctions() = default;

  MethodResultFunctions(const MethodResultFunctions&) = delete;
  MethodResultFunctions& operator=(const MethodResultFunctions&) = delete;

 protected:
  // Calls `on_success`.
  void SuccessInternal(const T* result) override {
    if (on_success_) {
      on_success_(result);
    }
  }

  // Calls `on_error`.
  void ErrorInternal(const std::string& code, const std::string& message,
                     const T* details) override {
    if (on_error_) {
      on_error_(code, message, details);
    }
  }

  // Calls `on_not_implemented`.
  void NotImplementedInternal() override {
    if (on_not_implemented_) {
      on_not_implemented_();
    }
  }

 private:
  // Called on success; may be empty.
  ResultHandlerSuccess<T> on_success_;
  // Called on failure; may be empty.
  ResultHandlerError<T> on_error_;
  // Called when the method is not implemented; may be empty.
  ResultHandlerNotImplemented<T> on_not_implemented_;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_RESULT_FUNCTIONS_H_
