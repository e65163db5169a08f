// The UTF-8 and UTF-16 conversions of the back ends' edges: whatever comes
// in, what goes out is well-formed; well-formed input comes back unchanged;
// every ASCII byte survives in order; each broken piece becomes U+FFFD.
#include "app/toolkit/toolkit.h"
#include "tests/fuzz/check.h"

#include <string>
#include <vector>

namespace {

bool IsSurrogate(uint32_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

// Decodes well-formed UTF-8 the long way round: count the lead byte's ones,
// gather the payload, then reject what is overlong, a surrogate or beyond
// U+10FFFF. False for any ill-formed input.
bool DecodeUtf8(const std::string& bytes, std::vector<uint32_t>& codes) {
    codes.clear();
    for (size_t i = 0; i < bytes.size();) {
        unsigned char lead = static_cast<unsigned char>(bytes[i]);
        int ones = 0;
        while (ones < 8 && (lead & (0x80 >> ones)) != 0)
            ++ones;
        if (ones == 0) {
            codes.push_back(lead);
            ++i;
            continue;
        }
        if (ones == 1 || ones > 4 || i + static_cast<size_t>(ones) > bytes.size())
            return false;
        uint32_t code = lead & ((1u << (7 - ones)) - 1);
        for (int k = 1; k < ones; ++k) {
            unsigned char next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[ones] || code > 0x10FFFF || IsSurrogate(code))
            return false;
        codes.push_back(code);
        i += static_cast<size_t>(ones);
    }
    return true;
}

// True when every high surrogate is followed by a low one and every low one
// follows a high one.
bool WellFormedUtf16(const Text& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= 0xDC00 && text[i] <= 0xDFFF)
            return false;
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

Text Utf16Of(const std::vector<uint32_t>& codes) {
    Text text;
    for (uint32_t code : codes) {
        if (code >= 0x10000) {
            text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
    }
    return text;
}

void CheckFromUtf8(const std::string& bytes) {
    Text text = TextFromUtf8(bytes);
    FUZZ_CHECK(WellFormedUtf16(text));
    // The ASCII bytes in, the ASCII units out: the same, in the same order.
    std::string asciiIn, asciiOut;
    for (char byte : bytes)
        if (static_cast<unsigned char>(byte) < 0x80)
            asciiIn.push_back(byte);
    for (char16_t unit : text)
        if (unit < 0x80)
            asciiOut.push_back(static_cast<char>(unit));
    FUZZ_CHECK(asciiIn == asciiOut);
    // Never more units than bytes.
    FUZZ_CHECK(text.size() <= bytes.size());

    std::vector<uint32_t> codes;
    if (DecodeUtf8(bytes, codes)) {
        FUZZ_CHECK(text == Utf16Of(codes));
        FUZZ_CHECK(Utf8FromText(text) == bytes);
    } else {
        FUZZ_CHECK(text.find(u'\uFFFD') != Text::npos);
        // Converting back gives well-formed UTF-8 that converts to the same text.
        std::string again = Utf8FromText(text);
        FUZZ_CHECK(DecodeUtf8(again, codes));
        FUZZ_CHECK(TextFromUtf8(again) == text);
    }
}

void CheckToUtf8(const Text& text) {
    std::string bytes = Utf8FromText(text);
    std::vector<uint32_t> codes;
    FUZZ_CHECK(DecodeUtf8(bytes, codes));
    // Model: each lone surrogate becomes U+FFFD, pairs and the rest stay.
    Text expected;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            expected.push_back(unit);
            expected.push_back(text[++i]);
        } else {
            expected.push_back(IsSurrogate(unit) ? u'\uFFFD' : unit);
        }
    }
    FUZZ_CHECK(Utf16Of(codes) == expected);
    FUZZ_CHECK(TextFromUtf8(bytes) == expected);
    if (WellFormedUtf16(text))
        FUZZ_CHECK(expected == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckFromUtf8(bytes);
    // The same bytes read as UTF-16 units, low byte first.
    Text text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    CheckToUtf8(text);
    return 0;
}
