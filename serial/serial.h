// Serial acquisition as the main loop sees it: finding the ports at start-up,
// and the serial link that reads every waiting byte into RxBuffer and hands
// it to the plot mode.
//
// Back ends, chosen by the build:
//   port discovery:    ports_registry.cpp (the registry's serial device map,
//                      serial/registry.h) or ports_linux.cpp (the device
//                      list, serial/device_list.h)
//   the link:          link.cpp, over the serial operations of serial/port.h
#pragma once

#include "app/toolkit/toolkit.h"

// ---- port discovery ---------------------------------------------------------
// Finds the ports at start-up, by the back end's own step: ScanComPorts reads
// the registry's COM ports into PortList; on Linux ReadDeviceList lists the
// serial devices, and again each time PortCombo's list opens.
void FindPorts();
// One item per port found in PortCombo, the first selected.
void FillPortCombo();

// ---- the link ---------------------------------------------------------------
// Opens or closes the link so that it follows ConnectButton.
void UpdateLink();
// While connected: reads the waiting bytes and hands them to the plot mode.
// Otherwise: waits 3 ms.
void PollLink();
// Plays the recording at path as the port (serial/recording.h): the link
// closes if it is open, PortCombo gets the path and the link connects. A
// file that cannot be played is told in a message box, and nothing changes.
void PlayRecording(const Text& path);
