#include "simulated_device_events.h"

#include <dbt.h>

namespace sorvane_demo {

std::vector<Bytes> SimulatedDeviceEvents::Arrive(std::string* description) {
  *description = "the arrival";
  return host_.ChangeDevice(DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE);
}

std::vector<Bytes> SimulatedDeviceEvents::Remove(std::string* description) {
  *description = "the removal";
  return host_.ChangeDevice(DBT_DEVICEREMOVECOMPLETE,
                            DBT_DEVTYP_DEVICEINTERFACE);
}

}  // namespace sorvane_demo
