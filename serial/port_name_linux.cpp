// Port names and the devices they stand for on Linux.
#include "serial/port_name.h"

namespace {

const std::string DeviceFolder = "/dev/";

} // namespace

std::string DeviceForPortName(const std::string& name) {
    if (name.empty() || name[0] == '/')
        return name;
    return DeviceFolder + name;
}

std::string PortNameForDevice(const std::string& device) {
    if (device.size() > DeviceFolder.size() &&
        device.compare(0, DeviceFolder.size(), DeviceFolder) == 0)
        return device.substr(DeviceFolder.size());
    return device;
}
