// The Windows device a port name stands for.
#include "serial/device_path.h"

Text DevicePath(const Text& name) {
    const size_t PortNameChars = 59;
    return u"\\\\.\\" + name.substr(0, PortNameChars);
}
