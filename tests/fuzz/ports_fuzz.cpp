// Port discovery against a model of its listing rules: a fake registry with
// fuzzed value names, types and data, scanned at start-up through the
// headless back end. The model, value by value in enumeration order:
//   - an empty name, or one of 255 characters or more, ends the scan;
//   - the data is that of the first value of the same name, case ignored
//     (the name as far as its first NUL); more than 255 bytes skip the value;
//   - whatever the type, the data is UTF-16 text up to its first NUL, an odd
//     last byte left out;
//   - a text that begins with "com" in any case gives one port: the number
//     of the text with every "com" taken out, left to right, low 32 bits;
// and PortCombo lists "COM<number>" for each, the first selected.
#include "app/app.h"
#include "tests/fuzz/check.h"
#include "tests/support/fakes/fake_serial.h"
#include "tests/support/fresh_machine.h"
#include "tests/support/toolkit/probe.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

namespace {

struct Value {
    Text name;
    uint32_t type;
    std::vector<uint8_t> data;
};

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c | 0x20) : c;
}

Text LowerText(const Text& text) {
    Text lower;
    for (char16_t c : text)
        lower.push_back(Lower(c));
    return lower;
}

// Names and texts over the letters that matter, now and then any unit.
Text FuzzedText(FuzzedDataProvider& input, size_t longest) {
    static const char16_t alphabet[] = u"CcOoMm0123456789 $%-+xX\\Devic";
    const size_t letters = sizeof alphabet / sizeof alphabet[0] - 1;
    Text text;
    // Now and then a long run, to reach the limits of 255.
    if (input.ConsumeIntegral<uint8_t>() < 8)
        text.assign(input.ConsumeIntegralInRange<size_t>(250, 300), u'a');
    size_t length = input.ConsumeIntegralInRange<size_t>(0, longest);
    for (size_t i = 0; i < length && input.remaining_bytes() > 0; ++i) {
        uint8_t pick = input.ConsumeIntegral<uint8_t>();
        if (pick < 8 * letters)
            text.push_back(alphabet[pick % letters]);
        else if (pick < 244)
            text.push_back(0);
        else
            text.push_back(input.ConsumeIntegral<char16_t>());
    }
    return text;
}

std::vector<Value> FuzzedValues(FuzzedDataProvider& input) {
    std::vector<Value> values;
    size_t count = input.ConsumeIntegralInRange<size_t>(0, 12);
    for (size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        Value value;
        value.name = FuzzedText(input, 12);
        value.type = input.ConsumeIntegralInRange<uint32_t>(0, 7);
        if (input.ConsumeBool()) {
            // Text data, with or without its terminator.
            value.data = fake::TextBytes(FuzzedText(input, 20));
            if (input.ConsumeBool()) {
                value.data.push_back(0);
                value.data.push_back(0);
            }
        } else {
            value.data = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 260));
        }
        values.push_back(value);
    }
    return values;
}

std::vector<int32_t> ModelPorts(const std::vector<Value>& values) {
    std::vector<int32_t> ports;
    for (const Value& value : values) {
        if (value.name.empty() || value.name.size() >= 255)
            break;
        Text key = value.name.substr(0, value.name.find(u'\0'));
        const Value* found = nullptr;
        for (const Value& other : values)
            if (found == nullptr && LowerText(other.name) == LowerText(key))
                found = &other;
        if (found == nullptr || found->data.size() > 255)
            continue;
        Text text;
        for (size_t i = 0; i + 1 < found->data.size(); i += 2)
            text.push_back(static_cast<char16_t>(found->data[i] | found->data[i + 1] << 8));
        text = text.substr(0, text.find(u'\0'));
        Text lower = LowerText(text);
        if (lower.compare(0, 3, u"com") != 0)
            continue;
        Text number;
        for (size_t i = 0; i < text.size();)
            if (lower.compare(i, 3, u"com") == 0)
                i += 3;
            else
                number.push_back(text[i++]);
        ports.push_back(static_cast<int32_t>(static_cast<uint32_t>(TextValue(number))));
    }
    return ports;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    ResetFreshMachine();
    bool keyMissing = input.ConsumeIntegral<uint8_t>() == 0xFF;
    fake::SetKeyMissing(keyMissing);
    std::vector<Value> values = FuzzedValues(input);
    for (const Value& value : values)
        fake::AddValue(value.name, value.type, value.data);

    StartUp();
    std::vector<int32_t> expected = keyMissing ? std::vector<int32_t>() : ModelPorts(values);
    FUZZ_CHECK(App.PortList == expected);
    std::vector<Text> items;
    for (int32_t port : expected)
        items.push_back(u"COM" + IntText(port));
    FUZZ_CHECK(ProbeControlItems(PortCombo) == items);
    FUZZ_CHECK(ProbeSelectedItem(PortCombo) == (items.empty() ? -1 : 0));
    FUZZ_CHECK(ControlText(PortCombo) == (items.empty() ? Text() : items[0]));

    // The key is opened once and closed once, used only while open, and every
    // call is given the sizes of the work text.
    const fake::RegistryRecord& registry = fake::Registry();
    FUZZ_CHECK(registry.opens == 1);
    FUZZ_CHECK(registry.closes == (keyMissing ? 0 : 1));
    FUZZ_CHECK(!registry.callWhileClosed);
    for (uint32_t capacity : registry.enumCapacities)
        FUZZ_CHECK(capacity == 255);
    for (uint32_t capacity : registry.queryCapacities)
        FUZZ_CHECK(capacity == 255);
    ShutDown();
    return 0;
}
