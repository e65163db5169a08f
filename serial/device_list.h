// The serial devices of a Linux system, as port discovery offers them.
#pragma once

#include <string>
#include <vector>

// The serial devices below root ("/" on a real system) in the order they are
// offered: the virtual board's ports first, then USB adapters and boards, then
// on-board ports with hardware behind them.
std::vector<std::string> ListSerialDevices(const std::string& root);

// What the system tells of a device below root, for the open port list: the
// product name of the USB device behind it (its sysfs "product"), "virtuelle
// Platine" for a pseudo-terminal (the list offers those of virtual boards
// only), or nothing.
std::string DescribeSerialDevice(const std::string& root, const std::string& device);
