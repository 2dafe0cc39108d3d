#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_RESULT_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_RESULT_H_

#include <string>

namespace flutter {

class EncodableValue;

// The outcome of a method call. Exactly one of Success, Error and
// NotImplemented is called, once.
template <typename T = EncodableValue>
class MethodResult {
 public:
  MethodResult() = default;
  // Destroys the result.
  virtual ~MethodResult() = default;

  MethodResult(const MethodResult&) = delete;
  MethodResult& operator=(const MethodResult&) = delete;

  // Reports success with `result`.
  void Success(const T& result) { SuccessInternal(&result); }

  // Reports success without a value.
  void Success() { SuccessInternal(nullptr); }

  // Reports a failure with a code, a message and details.
  void Error(const std::string& error_code, const std::string& error_message,
             const T& error_details) {
    ErrorInternal(error_code, error_message, &error_details);
  }

  // Reports a failure with a code and an optional message.
  void Error(const std::string& error_code,
             const std::string& error_message = "") {
    ErrorInternal(error_code, error_message, nullptr);
  }

  // Reports that the method is not implemented.
  void NotImplemented() { NotImplementedInternal(); }

 protected:
  // Called by Success; `result` is null when there is no value.
  virtual void SuccessInternal(const T* result) = 0;

  // Called by Error; `details` is null when there are none.
  virtual void ErrorInternal(const std::string& code,
                             const std::string& message, const T* details) = 0;

  // Called by NotImplemented.
  virtual void NotImplementedInternal() = 0;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_RESULT_H_
