// The registry calls of port discovery over an in-memory serial device map.
#include "tests/support/fakes/fake_serial.h"

#include "serial/registry.h"

#include <cstring>

namespace {

struct Value {
    Text name;
    uint32_t type;
    std::vector<uint8_t> data;
};

std::vector<Value> Values;
bool KeyMissing = false;
bool KeyOpen = false;
fake::RegistryRecord RegistryLog;

} // namespace

namespace fake {

void ResetRegistry() {
    Values.clear();
    KeyMissing = false;
    KeyOpen = false;
    RegistryLog = RegistryRecord();
}

void SetKeyMissing(bool missing) {
    KeyMissing = missing;
}

void AddValue(const Text& name, uint32_t type, const std::vector<uint8_t>& data) {
    Values.push_back(Value{name, type, data});
}

std::vector<uint8_t> TextBytes(const Text& text) {
    std::vector<uint8_t> bytes(text.size() * sizeof(char16_t));
    // An empty vector's data() may be null, which memcpy must not be given.
    if (!bytes.empty())
        std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

void AddStringValue(const Text& name, const Text& text) {
    std::vector<uint8_t> data = TextBytes(text);
    data.push_back(0);
    data.push_back(0);
    AddValue(name, TypeString, data);
}

const RegistryRecord& Registry() {
    return RegistryLog;
}

} // namespace fake

long RegistryOpenSerialComm() {
    ++RegistryLog.opens;
    if (KeyMissing)
        return fake::RegistryNotFound;
    KeyOpen = true;
    return fake::RegistryOk;
}

long RegistryEnumValueName(uint32_t index, char16_t* name, uint32_t* capacity) {
    ++RegistryLog.enumCalls;
    RegistryLog.enumCapacities.push_back(*capacity);
    if (!KeyOpen) {
        RegistryLog.callWhileClosed = true;
        return fake::RegistryBadHandle;
    }
    if (index >= Values.size())
        return fake::RegistryNoMoreItems;
    const Text& valueName = Values[index].name;
    // The name and its terminator must fit.
    if (valueName.size() + 1 > *capacity)
        return fake::RegistryMoreData;
    std::memcpy(name, valueName.data(), valueName.size() * sizeof(char16_t));
    name[valueName.size()] = 0;
    *capacity = static_cast<uint32_t>(valueName.size());
    return fake::RegistryOk;
}

long RegistryQueryValue(const char16_t* name, uint8_t* data, uint32_t* capacity) {
    ++RegistryLog.queryCalls;
    RegistryLog.queryCapacities.push_back(*capacity);
    RegistryLog.queriedNames.push_back(Text(name));
    if (!KeyOpen) {
        RegistryLog.callWhileClosed = true;
        return fake::RegistryBadHandle;
    }
    for (const Value& value : Values) {
        // Value names are compared without regard to case, as the registry
        // does.
        if (SameTextIgnoringCase(value.name, Text(name))) {
            if (value.data.size() > *capacity) {
                *capacity = static_cast<uint32_t>(value.data.size());
                return fake::RegistryMoreData;
            }
            // Exactly the stored bytes: nothing is added after them. Empty
            // data has no buffer to copy from.
            if (!value.data.empty())
                std::memcpy(data, value.data.data(), value.data.size());
            *capacity = static_cast<uint32_t>(value.data.size());
            return fake::RegistryOk;
        }
    }
    return fake::RegistryNotFound;
}

void RegistryClose() {
    ++RegistryLog.closes;
    if (!KeyOpen)
        RegistryLog.callWhileClosed = true;
    KeyOpen = false;
}
