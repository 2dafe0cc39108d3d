/*
 * Checks a get_devices reply and words the first mismatch found as a fragment such as "it lists 2
 * devices"; an empty string means that none was found. Both public functions pass the reply
 * through ListOf, which decodes it into a value the caller holds and returns a pointer into that
 * value. One then tests the shape of the entries in turn, while the other looks up one entry by
 * name and compares its values.
 */
#include "device_list_problem.h"

#include <flutter/encodable_value.h>

#include <cstdint>
#include <variant>

#include "hid_test_device.h"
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
  // The size must match exactly, so an extra key is reported as well. The twelve are type, name,
  // two ids, two usages and the six texts below; a key added to the reply needs a new number here
  // and a check of its own.
  if (map == nullptr || map->size() != 12) {
    return "a device is no map of twelve keys";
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
    // Only a 32-bit int passes: EncodableValue keeps int32_t and int64_t apart, so an id encoded
    // as int64_t is reported whatever its value.
    if (!id.IsNull() && !std::holds_alternative<int32_t>(id)) {
      return std::string("a device's ") + key + " is neither null nor an int";
    }
  }
  for (const char* key : {"usage_page", "usage"}) {
    const EncodableValue& usage = ValueAt(*map, key);
    // Which kind is right depends on the type checked above: a "hid" entry with a null usage is
    // reported, and so is a "mouse" entry with usage 2.
    if (*type == "hid" ? !std::holds_alternative<int32_t>(usage)
                       : !usage.IsNull()) {
      return std::string("a device's ") + key +
             " is not an int for a HID device and null for the others";
    }
  }
  for (const char* key : {"manufacturer", "product", "serial_number",
                          "instance_id", "description", "container_id"}) {
    const EncodableValue& text = ValueAt(*map, key);
    if (!text.IsNull() && !std::holds_alternative<std::string>(text)) {
      return std::string("a device's ") + key + " is neither null nor text";
    }
  }
  return "";
}

// Returns the list that `reply` carries, or null after setting `problem`.
const EncodableList* ListOf(const std::optional<Bytes>& reply,
                            std::optional<EncodableValue>* value,
                            std::string* problem) {
  if (!reply.has_value()) {
    *problem = "no reply";
    return nullptr;
  }
  *value = SuccessValue(*reply);
  const auto* list =
      value->has_value() ? std::get_if<EncodableList>(&**value) : nullptr;
  if (list == nullptr) {
    *problem = "the reply is " + DescribeReply(*reply) + ", not a list";
  }
  return list;
}

}  // namespace

std::string DeviceListProblem(const std::optional<Bytes>& reply, size_t count) {
  // Owns the decoded reply that `list` points into, so it has to stay in scope until the loop is
  // done.
  std::optional<EncodableValue> value;
  std::string problem;
  const EncodableList* list = ListOf(reply, &value, &problem);
  if (list == nullptr) {
    return problem;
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

std::string HidTestDeviceListProblem(const std::optional<Bytes>& reply,
                                     const std::string& name, bool listed) {
  std::optional<EncodableValue> value;
  std::string problem;
  const EncodableList* list = ListOf(reply, &value, &problem);
  if (list == nullptr) {
    return problem;
  }
  const EncodableMap* device = nullptr;
  // Entries that are no map are passed over here, not reported. The search runs to the end, so of
  // two entries with the same name the last is the one compared.
  for (const EncodableValue& entry : *list) {
    const auto* map = std::get_if<EncodableMap>(&entry);
    if (map != nullptr && ValueAt(*map, "name") == EncodableValue(name)) {
      device = map;
    }
  }
  // For a device that should be gone, absence is the whole test; its values are not looked at.
  if (!listed) {
    return device == nullptr ? "" : "it still lists " + name;
  }
  if (device == nullptr) {
    return "it lists no device named " + name;
  }
  const EncodableMap expected = {
      {EncodableValue("type"), EncodableValue("hid")},
      {EncodableValue("vendor_id"), EncodableValue(kHidTestDeviceVendorId)},
      {EncodableValue("product_id"), EncodableValue(kHidTestDeviceProductId)},
      {EncodableValue("usage_page"), EncodableValue(kHidTestDeviceUsagePage)},
      {EncodableValue("usage"), EncodableValue(kHidTestDeviceUsage)},
  };
  // The map is ordered by key, so with several wrong values product_id is reported first and
  // vendor_id last. Equality covers the kind as well as the number.
  for (const auto& [key, expected_value] : expected) {
    if (!(ValueAt(*device, std::get<std::string>(key).c_str()) ==
          expected_value)) {
      return "its " + std::get<std::string>(key) +
             " is not the HID test device's";
    }
  }
  return "";
}

}  // namespace sorvane_demo
