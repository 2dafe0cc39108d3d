#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_CALL_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_CALL_H_

#include <memory>
#include <string>

namespace flutter {

class EncodableValue;

// A method call on a channel: the method's name and its arguments.
template <typename T = EncodableValue>
class MethodCall {
 public:
  // Creates a call of `method_name` that owns `arguments` (which may be null).
  MethodCall(const std::string& method_name, std::unique_ptr<T> arguments)
      : method_name_(method_name), arguments_(std::move(arguments)) {}
  // Destroys the call and its arguments.
  virtual ~MethodCall() = default;

  MethodCall(const MethodCall&) = delete;
  MethodCall& operator=(const MethodCall&) = delete;

  // Returns the name of the method called.
  const std::string& method_name() const { return method_name_; }

  // Returns the arguments, or null when the call was made without any.
  const T* arguments() const { return arguments_.get(); }

 private:
  std::string method_name_;
  std::unique_ptr<T> arguments_;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_CALL_H_
