// The serial operations beneath the link: one port open at a time, read only.
//
// Back ends, chosen by the build: port_win32.cpp (kernel32), port_linux.cpp
// (termios; a plain file plays as a recording, serial/recording.h) or
// tests/support/fakes/fake_port.cpp (an in-memory port).
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstdint>

// Non-zero on success, 0 on failure.
int OpenPort(const Text& name, int32_t baud);
void ClosePort();
// Why the last OpenPort failed: one line for the user naming the device and
// the reason; empty after a success, and always empty where a failed open is
// kept silent (Windows).
Text LastOpenFailure();
// WaitingBytes' result when the port can no longer be asked (device gone).
const uint32_t PortLost = 0xFFFFFFFFu;
// Received bytes not yet read; 0 when no port is open; PortLost when the
// status query failed.
uint32_t WaitingBytes();
// Bytes read into buffer, at most count; 0 when the read fails.
uint32_t ReadPort(uint8_t* buffer, uint32_t count);

// The open port's descriptor, for a wait on its input (WaitForInput); -1 when
// no port is open or the platform has none to wait on (Windows).
int PortDescriptor();

// The Linux viewer tells on every pass whether the pause toggle is down:
// while it is, a recording being played stands still (its bytes wait where
// they are); a port of a device takes no notice. Not on Windows, which plays
// no recordings.
void HoldPlayback(bool hold);
