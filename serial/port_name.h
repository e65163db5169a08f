// Port names as the Linux viewer shows and opens them. A device below /dev
// shows without "/dev/" (ttyACM0, pts/3), short enough for PortCombo; a name
// that does not begin with "/" opens below /dev, and a typed absolute path
// opens as it is.
#pragma once

#include <string>

// The device a port name opens: "/dev/" and the name, or the name itself
// when it begins with "/"; empty for an empty name.
std::string DeviceForPortName(const std::string& name);
// The name a device shows under: the path without "/dev/", or the whole path
// when it lies elsewhere.
std::string PortNameForDevice(const std::string& device);
