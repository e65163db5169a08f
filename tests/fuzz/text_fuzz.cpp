// The number texts against references: FloatText against C's exact printing
// of the float's binary value, IntText against std::to_string, TextValue
// against strtoull on the digits it should take and, for numbers too long
// for that, against the wrap of its digits split in two.
#include "app/toolkit/toolkit.h"
#include "tests/fuzz/check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Text Ascii(const std::string& text) {
    return Text(text.begin(), text.end());
}

void CheckFloatText(FuzzedDataProvider& input) {
    float value = input.ConsumeFloatingPoint<float>();
    if (input.ConsumeBool()) {
        // Any bit pattern, NaNs and subnormals included.
        uint32_t bits = input.ConsumeIntegral<uint32_t>();
        static_assert(sizeof bits == sizeof value, "a float has 32 bits");
        std::memcpy(&value, &bits, sizeof value);
    }
    // Beyond the range FloatText takes (0 to 60 decimals) it clamps.
    int decimals = input.ConsumeIntegralInRange<int>(-3, 64);
    int expectedDecimals = decimals < 0 ? 0 : decimals > 60 ? 60 : decimals;
    // glibc prints the exact binary value, rounded half to even; a float
    // converts to double without change.
    char expected[512];
    std::snprintf(expected, sizeof expected, "%.*f", expectedDecimals, static_cast<double>(value));
    FUZZ_CHECK(FloatText(value, decimals) == Ascii(expected));
}

void CheckIntText(FuzzedDataProvider& input) {
    int64_t value = input.ConsumeIntegral<int64_t>();
    FUZZ_CHECK(IntText(value) == Ascii(std::to_string(value)));
    FUZZ_CHECK(TextValue(IntText(value)) == value);
}

// A text over the characters TextValue cares about, and now and then any
// UTF-16 unit.
Text NumberishText(FuzzedDataProvider& input) {
    static const char16_t alphabet[] = u" \t+-$%0123456789abcdefABCDEFxX\n.";
    const size_t letters = sizeof alphabet / sizeof alphabet[0] - 1;
    Text text;
    size_t length = input.ConsumeIntegralInRange<size_t>(0, 120);
    for (size_t i = 0; i < length && input.remaining_bytes() > 0; ++i) {
        uint8_t pick = input.ConsumeIntegral<uint8_t>();
        if (pick < 6 * letters)
            text.push_back(alphabet[pick % letters]);
        else
            text.push_back(input.ConsumeIntegral<char16_t>());
    }
    return text;
}

uint32_t DigitOf(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return static_cast<uint32_t>(c - u'0');
    if (c >= u'a' && c <= u'z')
        return static_cast<uint32_t>(c - u'a' + 10);
    if (c >= u'A' && c <= u'Z')
        return static_cast<uint32_t>(c - u'A' + 10);
    return 99;
}

void CheckTextValue(FuzzedDataProvider& input) {
    Text text = NumberishText(input);
    int64_t value = TextValue(text);

    // Take the text apart as the contract reads it.
    size_t i = text.find_first_not_of(u" \t");
    if (i == Text::npos)
        i = text.size();
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && (text[i] == u'$' || text[i] == u'%'))
        base = text[i++] == u'$' ? 16 : 2;
    std::string digits;
    while (i < text.size() && DigitOf(text[i]) < static_cast<uint32_t>(base))
        digits.push_back(static_cast<char>(text[i++]));

    // Digits that fit in 64 bits: strtoull is the reference.
    const size_t fitting = base == 10 ? 19 : base == 16 ? 16 : 64;
    if (digits.size() <= fitting) {
        uint64_t magnitude = digits.empty() ? 0 : std::strtoull(digits.c_str(), nullptr, base);
        uint64_t expected = negative ? 0 - magnitude : magnitude;
        FUZZ_CHECK(static_cast<uint64_t>(value) == expected);
        return;
    }
    // Longer: the value of head and tail, modulo 2^64.
    size_t tailLength = fitting / 2;
    std::string head = digits.substr(0, digits.size() - tailLength);
    std::string tail = digits.substr(digits.size() - tailLength);
    const char* prefix = base == 16 ? "$" : base == 2 ? "%" : "";
    uint64_t headValue = static_cast<uint64_t>(TextValue(Ascii(prefix + head)));
    uint64_t tailValue = std::strtoull(tail.c_str(), nullptr, base);
    uint64_t scale = 1;
    for (size_t k = 0; k < tailLength; ++k)
        scale *= static_cast<uint64_t>(base);
    uint64_t magnitude = headValue * scale + tailValue;
    FUZZ_CHECK(static_cast<uint64_t>(value) == (negative ? 0 - magnitude : magnitude));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        CheckFloatText(input);
        break;
    case 1:
        CheckIntText(input);
        break;
    default:
        CheckTextValue(input);
        break;
    }
    return 0;
}
