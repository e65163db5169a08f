#!/usr/bin/env python3
"""Writes the bitmap font the view draws its texts with, plot/glyph_table.cpp,
from the X11 misc-fixed font 6x13 (ISO 10646 encoding) of Debian's package
xfonts-base, which its authors put in the public domain ("Public domain font.
Share and enjoy.", font-misc-misc/COPYING).

    apt-get install xfonts-base
    python3 scripts/make-glyphs.py [path/to/6x13.pcf.gz]

The font is read from its PCF file with the standard library only; the table is
committed, so the build needs neither the font nor Python.
"""
import gzip
import os
import struct
import sys

FONT = "/usr/share/fonts/X11/misc/6x13.pcf.gz"
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "plot",
                      "glyph_table.cpp")
CELL_WIDTH = 6
CELL_HEIGHT = 13

# Printable ASCII, all of Latin-1's printable upper half (umlauts, sharp s,
# micro sign, degree sign, plus-minus, ...) and the few marks of readouts and
# German texts beyond it.
CODES = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + [
    0x0394,  # Greek capital delta
    0x03A9,  # Greek capital omega
    0x03BC,  # Greek small mu
    0x2013,  # en dash
    0x2014,  # em dash
    0x2018, 0x2019, 0x201A,  # single quotation marks
    0x201C, 0x201D, 0x201E,  # double quotation marks
    0x2026,  # ellipsis
    0x20AC,  # euro sign
    0x2212,  # minus sign
])

PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8
PCF_BYTE_MASK = 1 << 2
PCF_BIT_MASK = 1 << 3
PCF_COMPRESSED_METRICS = 0x100


class Table:
    """One table of a PCF file: its format and a reader of its numbers in the
    table's byte order."""

    def __init__(self, data, offset):
        self.data = data
        self.format = struct.unpack_from("<I", data, offset)[0]
        self.order = ">" if self.format & PCF_BYTE_MASK else "<"
        self.pos = offset + 4

    def read(self, kind):
        value = struct.unpack_from(self.order + kind, self.data, self.pos)[0]
        self.pos += struct.calcsize(kind)
        return value


def read_tables(data):
    if data[:4] != b"\x01fcp":
        raise SystemExit("not a PCF font")
    count = struct.unpack_from("<I", data, 4)[0]
    tables = {}
    for i in range(count):
        kind, _format, _size, offset = struct.unpack_from("<IIII", data, 8 + 16 * i)
        tables[kind] = offset
    return tables


def read_metrics(data, offset):
    table = Table(data, offset)
    metrics = []
    if table.format & PCF_COMPRESSED_METRICS:
        for _ in range(table.read("H")):
            left, right, width, ascent, descent = (table.read("B") - 0x80 for _ in range(5))
            metrics.append((left, right, width, ascent, descent))
    else:
        for _ in range(table.read("I")):
            left, right, width, ascent, descent = (table.read("h") for _ in range(5))
            table.read("H")
            metrics.append((left, right, width, ascent, descent))
    return metrics


def read_bitmaps(data, offset):
    """The glyphs' bitmap bytes and the padding of their rows."""
    table = Table(data, offset)
    count = table.read("I")
    offsets = [table.read("I") for _ in range(count)]
    sizes = [table.read("I") for _ in range(4)]
    pad = 1 << (table.format & 3)
    unit = 1 << ((table.format >> 4) & 3)
    start = table.pos
    blob = bytearray(data[start:start + sizes[table.format & 3]])
    # Rows are stored as units of `unit` bytes in the table's byte order; the
    # bits run most significant first only if the bit order says so.
    if unit > 1 and bool(table.format & PCF_BYTE_MASK) != bool(table.format & PCF_BIT_MASK):
        for i in range(0, len(blob) - unit + 1, unit):
            blob[i:i + unit] = blob[i:i + unit][::-1]
    msb_first = bool(table.format & PCF_BIT_MASK)
    return blob, offsets, pad, msb_first


def read_encodings(data, offset):
    table = Table(data, offset)
    first2, last2, first1, last1, _default = (table.read("h") for _ in range(5))
    indices = {}
    for byte1 in range(first1, last1 + 1):
        for byte2 in range(first2, last2 + 1):
            index = table.read("H")
            if index != 0xFFFF:
                indices[byte1 * 256 + byte2] = index
    return indices


def read_ascent(data, offset):
    table = Table(data, offset)
    for _ in range(8):
        table.read("B")
    return table.read("i")


def glyph_rows(code, indices, metrics, bitmaps, font_ascent):
    """The glyph of code in the 6x13 cell: one byte a row, its highest bit the
    leftmost pixel."""
    blob, offsets, pad, msb_first = bitmaps
    index = indices[code]
    left, right, _width, ascent, descent = metrics[index]
    width = right - left
    stride = (width + 8 * pad - 1) // (8 * pad) * pad
    rows = [0] * CELL_HEIGHT
    for row in range(ascent + descent):
        y = font_ascent - ascent + row
        for column in range(width):
            byte = blob[offsets[index] + row * stride + column // 8]
            bit = 7 - column % 8 if msb_first else column % 8
            x = left + column
            if byte >> bit & 1:
                if not (0 <= x < CELL_WIDTH and 0 <= y < CELL_HEIGHT):
                    raise SystemExit("glyph U+%04X leaves the cell" % code)
                rows[y] |= 0x80 >> x
    return rows


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else FONT
    with gzip.open(path, "rb") if path.endswith(".gz") else open(path, "rb") as f:
        data = f.read()
    tables = read_tables(data)
    metrics = read_metrics(data, tables[PCF_METRICS])
    bitmaps = read_bitmaps(data, tables[PCF_BITMAPS])
    indices = read_encodings(data, tables[PCF_BDF_ENCODINGS])
    font_ascent = read_ascent(data, tables[PCF_BDF_ACCELERATORS])
    for code in CODES:
        if code not in indices:
            raise SystemExit("the font has no glyph for U+%04X" % code)
        if metrics[indices[code]][2] != CELL_WIDTH:
            raise SystemExit("glyph U+%04X is not %d pixels wide" % (code, CELL_WIDTH))

    lines = [
        "// Generated by scripts/make-glyphs.py: do not edit.",
        "// The glyphs of the X11 misc-fixed font 6x13 (ISO 10646 encoding) from",
        "// Debian's package xfonts-base, public domain (\"Public domain font. Share",
        "// and enjoy.\", font-misc-misc/COPYING). Each row is a byte, its highest",
        "// bit the leftmost of the cell's six pixels; sorted by code.",
        '#include "plot/glyph_table.h"',
        "",
        "const Glyph Glyphs[] = {",
    ]
    for code in CODES:
        rows = glyph_rows(code, indices, metrics, bitmaps, font_ascent)
        name = chr(code) if chr(code).isprintable() and code not in (0x5C, 0xA0, 0xAD) else ""
        comment = " // %s" % name if name.strip() else ""
        lines.append("    {0x%04X, {%s}},%s" % (code, ", ".join("0x%02X" % r for r in rows), comment))
    lines.append("};")
    lines.append("const int GlyphCount = sizeof(Glyphs) / sizeof(Glyphs[0]);")
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("%d glyphs written to %s" % (len(CODES), os.path.normpath(OUTPUT)))


if __name__ == "__main__":
    main()
