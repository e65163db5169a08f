// The serial devices of a Linux system, as port discovery offers them.
#pragma once

#include <string>
#include <vector>

// The serial devices below root ("/" on a real system) in the order they are
// offered: the virtual board's ports first, then USB adapters and boards, then
// on-board ports with hardware behind them.
std::vector<std::string> ListSerialDevices(const std::string& root);
