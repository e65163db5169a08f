// The registry as port discovery uses it: the serial device map
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, opened, read value by
// value and closed again.
//
// Back ends, chosen by the build: registry_win32.cpp (advapi32) or
// tests/support/fakes/fake_registry.cpp (an in-memory device map).
#pragma once

#include <cstdint>

// Each returns 0 on success, non-zero otherwise, like the advapi32 calls.
// Opens the serial device map for KEY_QUERY_VALUE.
long RegistryOpenSerialComm();
// Name of value number index into name; capacity in characters (terminator
// included) in, length without terminator out.
long RegistryEnumValueName(uint32_t index, char16_t* name, uint32_t* capacity);
// Data of the named value into data; capacity in bytes in, size out.
long RegistryQueryValue(const char16_t* name, uint8_t* data, uint32_t* capacity);
void RegistryClose();
