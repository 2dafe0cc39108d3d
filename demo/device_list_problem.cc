/*
 * Checks a get_devices reply from the outside in: that there is one, that it decodes to a list,
 * that the list has the expected length, then each device in it. The first problem found ends the
 * check and is returned as text for a person to read, and an empty string means that none was
 * found. Within a device, the type is checked first because it decides what the usage keys must
 * hold.
 */
#include "device_list_problem.h"

#include <flutter/encodable_value.h>

#include <cstdint>
#include <variant>

#include "success_value.h"

namespace sorvane_demo {

namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// Returns what is wrong with `device`, one map of the get_devices reply, or
// an empty string: every key is there, with a value of its kind.
std::string DeviceProblem(const EncodableValue& device) {
  const auto* map = std::get_if<EncodableMap>(&device);
  // The lookups below ask only for known keys, so the count is what catches an additional one.
  if (map == nullptr || map->size() != 6) {
    return "a device is no map of six keys";
  }
  const auto* type = std::get_if<std::string>(&ValueAt(*map, "type"));
  if (type == nullptr ||
      (*type != "mouse" && *type != "keyboard" && *type != "hid")) {
    return "a device's type is none of mouse, keyboard and hid";
  }
  const auto* name = std::get_if<std::string>(&ValueAt(*map, "name"));
  if (name == nullptr || name->empty()) {
    return "a device's name is no text";
  }
  for (const char* key : {"vendor_id", "product_id"}) {
    const EncodableValue& id = ValueAt(*map, key);
    // Null is allowed, but an int64_t is refused even if its value would fit 32 bits.
    if (!id.IsNull() && !std::holds_alternative<int32_t>(id)) {
      return std::string("a device's ") + key + " is neither null nor an int";
    }
  }
  for (const char* key : {"usage_page", "usage"}) {
    const EncodableValue& usage = ValueAt(*map, key);
    // The rule turns on the type: a "hid" device must have an int32_t, and 0 will do, while a
    // mouse or keyboard must have null, so 0 fails there.
    if (*type == "hid" ? !std::holds_alternative<int32_t>(usage)
                       : !usage.IsNull()) {
      return std::string("a device's ") + key +
             " is not an int for a HID device and null for the others";
    }
  }
  return "";
}

}  // namespace

std::string DeviceListProblem(const std::optional<Bytes>& reply, size_t count) {
  if (!reply.has_value()) {
    return "no reply";
  }
  const std::optional<EncodableValue> value = SuccessValue(*reply);
  const auto* list =
      value.has_value() ? std::get_if<EncodableList>(&*value) : nullptr;
  if (list == nullptr) {
    // DescribeReply decodes the bytes afresh, so an error or a malformed reply is shown as what it
    // is.
    return "the reply is " + DescribeReply(*reply) + ", not a list";
  }
  if (list->size() != count) {
    return "it lists " + std::to_string(list->size()) + " devices";
  }
  for (const EncodableValue& device : *list) {
    const std::string problem = DeviceProblem(device);
    if (!problem.empty()) {
      return problem;
    }
  }
  return "";
}

}  // namespace sorvane_demo
