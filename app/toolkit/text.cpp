// Texts shared by every back end: number to text and text to number, written
// out here or taken from the C++ library's exact conversion, never from the C
// runtime's printf, so that every build gives the same text for the same value.
#include "app/toolkit/toolkit.h"

#include <array>
#include <charconv>

namespace {

// Lower case of a Latin letter, Latin-1 included; any other character as it is.
char16_t LowerCase(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    return c;
}

// The well-formed UTF-8 sequences: a lead byte gives the count of bytes that
// follow and the range of the first of them (which rules out overlong forms,
// encoded surrogates and code points above U+10FFFF); every further byte is
// 80..BF. Lead bytes C0, C1 and F5..FF and a stray 80..BF start none.
struct Utf8Lead {
    int extra;               // bytes after the lead, 0 when no sequence starts here
    unsigned char low, high; // range of the byte after the lead
};

Utf8Lead LeadOf(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF)
        return {1, 0x80, 0xBF};
    if (c == 0xE0)
        return {2, 0xA0, 0xBF};
    if (c == 0xED)
        return {2, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF)
        return {2, 0x80, 0xBF};
    if (c == 0xF0)
        return {3, 0x90, 0xBF};
    if (c == 0xF4)
        return {3, 0x80, 0x8F};
    if (c >= 0xF1 && c <= 0xF3)
        return {3, 0x80, 0xBF};
    return {0, 0, 0};
}

// The texts of 0 to SmallNumberCount - 1, the numbers a sample's text holds.
const int64_t SmallNumberCount = 1000;
struct SmallNumberText {
    char16_t digits[3];
    uint16_t length;
};

constexpr std::array<SmallNumberText, SmallNumberCount> MakeSmallNumbers() {
    std::array<SmallNumberText, SmallNumberCount> table{};
    for (int number = 0; number < SmallNumberCount; ++number) {
        SmallNumberText& text = table[static_cast<size_t>(number)];
        text.length = number < 10 ? 1 : number < 100 ? 2 : 3;
        for (int at = text.length - 1, rest = number; at >= 0; --at, rest /= 10)
            text.digits[at] = static_cast<char16_t>(u'0' + rest % 10);
    }
    return table;
}

constexpr std::array<SmallNumberText, SmallNumberCount> SmallNumbers = MakeSmallNumbers();

} // namespace

void WriteIntText(Text& text, int64_t value) {
    // A sample's value, the common case: one to three digits from the table,
    // written over the text's own characters when it has as many already.
    if (value >= 0 && value < SmallNumberCount) {
        const SmallNumberText& small = SmallNumbers[static_cast<size_t>(value)];
        if (text.size() != small.length)
            text.resize(small.length);
        // Character by character: the text is read back at once, and a
        // narrow read of a wide store would wait for it.
        char16_t* const digits = &text[0];
        digits[0] = small.digits[0];
        if (small.length > 1)
            digits[1] = small.digits[1];
        if (small.length > 2)
            digits[2] = small.digits[2];
        return;
    }
    // Work on the magnitude as unsigned so that the most negative value works.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    size_t length = value < 0 ? 2 : 1;
    for (uint64_t rest = magnitude / 10; rest != 0; rest /= 10)
        ++length;
    // Digits are written from the end straight into the text's own storage,
    // the sign before them.
    text.resize(length);
    size_t at = length;
    do {
        text[--at] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        text[0] = u'-';
}

Text IntText(int64_t value) {
    Text text;
    WriteIntText(text, value);
    return text;
}

Text FloatText(float value, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 60)
        decimals = 60;
    // std::to_chars rounds the exact binary value half to even and writes
    // "nan" and "inf" with their sign; the longest text is a sign, 39 digits,
    // the point and 60 decimals.
    char digits[128];
    std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    return Text(digits, written.ptr);
}

int32_t TextValue32(const Text& text) {
    return static_cast<int32_t>(static_cast<uint32_t>(TextValue(text)));
}

int64_t TextValue(const Text& text) {
    size_t n = text.size();
    // A sample's decimal text, the common case: one to three digits alone.
    if (n != 0 && n <= 3) {
        int64_t value = 0;
        size_t digits = 0;
        for (; digits < n && text[digits] >= u'0' && text[digits] <= u'9'; ++digits)
            value = value * 10 + (text[digits] - u'0');
        if (digits == n)
            return value;
    }
    size_t i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    uint32_t base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && text[i] == u'%') {
        base = 2;
        ++i;
    }
    // Accumulate modulo 2^64: an overlong number keeps its low bits.
    uint64_t value = 0;
    for (; i < n; ++i) {
        char16_t c = text[i];
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = static_cast<uint32_t>(c - u'0');
        else if (c >= u'a' && c <= u'f')
            digit = static_cast<uint32_t>(c - u'a' + 10);
        else if (c >= u'A' && c <= u'F')
            digit = static_cast<uint32_t>(c - u'A' + 10);
        else
            break;
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    if (negative)
        value = 0 - value;
    return static_cast<int64_t>(value);
}

bool SameTextIgnoringCase(const Text& a, const Text& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerCase(a[i]) != LowerCase(b[i]))
            return false;
    return true;
}

Text TextFromUtf8(const std::string& utf8) {
    // Each maximal ill-formed subsequence (the longest start of a well-formed
    // sequence, or else one byte) becomes one U+FFFD, as Unicode recommends:
    // the result is well-formed UTF-16 and no ASCII byte is ever swallowed.
    Text text;
    text.reserve(utf8.size());
    size_t i = 0;
    size_t n = utf8.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            text.push_back(static_cast<char16_t>(c));
            ++i;
            continue;
        }
        Utf8Lead lead = LeadOf(c);
        if (lead.extra == 0) {
            text.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        uint32_t code = c & (0x7Fu >> (lead.extra + 1));
        size_t taken = 1; // bytes of the sequence read so far
        while (taken <= static_cast<size_t>(lead.extra) && i + taken < n) {
            unsigned char next = static_cast<unsigned char>(utf8[i + taken]);
            unsigned char low = taken == 1 ? lead.low : 0x80;
            unsigned char high = taken == 1 ? lead.high : 0xBF;
            if (next < low || next > high)
                break;
            code = (code << 6) | (next & 0x3Fu);
            ++taken;
        }
        i += taken;
        if (taken <= static_cast<size_t>(lead.extra)) {
            // Cut short by a byte that does not fit, or by the end.
            text.push_back(u'\uFFFD');
        } else if (code >= 0x10000) {
            code -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
    }
    return text;
}

std::string Utf8FromText(const Text& text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD; // a lone surrogate
        }
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}
