#!/usr/bin/env python3
"""Builds the screen's fonts as C++ data:

  src/screen/font8x16.inc   the 8 x 16 text font, 256 glyphs in CP866 order
  src/screen/graphfont.inc  the 88 picture tiles of the button bar (codes 65..152)
  src/screen/pictures.inc   for each of the 13 bar buttons its 8 tile codes

The text font is taken from FullCyrSlav-VGA16.psf.gz of Debian's console-setup-linux package
(/usr/share/consolefonts/), see SOURCE.md for its origin and licence. Its glyphs are in their own
order, so each CP866 code is looked up through the font's Unicode table. The program's own
drawing pieces (glyphs.py) and the button pictures (pictures.py) are ours.

Run from anywhere: tools/font/make_font.py [PSF-FILE]
"""
import gzip
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import glyphs  # noqa: E402
import pictures  # noqa: E402

PSF = '/usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz'

# CP866 as the screen shows it: standard CP866, the control codes as the PC's symbols, and the
# system's own letters at F0h..F9h, a middle dot at FAh and a check mark at FEh.
LOW = [0x2400, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
       0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
       0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]
HIGH = bytes(range(0x80, 0x100)).decode('cp866')
SYSTEM_LETTERS = 'ЁёҐґЄєЎўЇї'

# Where the font lacks a symbol, a near one.
FALLBACK = {0x25BA: [0x25B6], 0x25C4: [0x25C0], 0x2302: [0x25B3], 0x221F: [0x2514],
            0x25D8: [0x2588], 0x25D9: [0x25CB], 0x263A: [0x263B], 0x2642: [0x2191],
            0x2640: [0x2193], 0x266A: [0x266B], 0x203C: [0x0021], 0x25AC: [0x2584],
            0x21A8: [0x2195], 0x263C: [0x00A4]}


def unicode_of(code):
    if code < 0x20:
        return LOW[code]
    if code == 0x7F:
        return 0x2302
    if code < 0x80:
        return code
    if 0xF0 <= code <= 0xF9:
        return ord(SYSTEM_LETTERS[code - 0xF0])
    if code == 0xFA:
        return 0x00B7
    if code == 0xFE:
        return 0x221A
    if code == 0xFF:
        return 0x25A0  # a small square instead of the invisible no-break space
    return ord(HIGH[code - 0x80])


def read_psf(path):
    data = gzip.open(path).read()
    if data[0:2] != b'\x36\x04':
        sys.exit('%s: not a PSF1 font' % path)
    mode, height = data[2], data[3]
    if height != 16:
        sys.exit('%s: glyphs are %d rows high, 16 expected' % (path, height))
    count = 512 if mode & 1 else 256
    glyph_data = data[4:4 + count * 16]
    table = {}
    if mode & 2:
        pos = 4 + count * 16
        for index in range(count):
            in_sequence = False
            while True:
                u = data[pos] | data[pos + 1] << 8
                pos += 2
                if u == 0xFFFF:
                    break
                if u == 0xFFFE:
                    in_sequence = True
                if not in_sequence:
                    table.setdefault(u, index)
    return glyph_data, table


def text_font(psf_path):
    glyph_data, table = read_psf(psf_path)
    out = []
    for code in range(256):
        if code in glyphs.GLYPHS:
            rows = glyphs.GLYPHS[code]
            out.extend(sum(0x80 >> i for i, ch in enumerate(r) if ch == '#') for r in rows)
            continue
        u = unicode_of(code)
        if u == 0x2400 or code == 0x20:
            out.extend([0] * 16)
            continue
        u = next((v for v in [u] + FALLBACK.get(u, []) if v in table), u)
        if u not in table:
            sys.exit('the font has no glyph for U+%04X (code %02Xh)' % (u, code))
        i = table[u]
        out.extend(glyph_data[i * 16:(i + 1) * 16])
    return out


def write_inc(path, comment, values):
    with open(path, 'w') as f:
        f.write('// %s\n// Made by tools/font/make_font.py; do not edit.\n' % comment)
        for i in range(0, len(values), 16):
            f.write(' '.join('0x%02X,' % v for v in values[i:i + 16]) + '\n')


def main():
    psf = sys.argv[1] if len(sys.argv) > 1 else PSF
    screen = os.path.join(ROOT, 'src', 'screen')
    write_inc(os.path.join(screen, 'font8x16.inc'), 'The 8 x 16 text font in CP866 order.',
              text_font(psf))
    tiles, table = pictures.build()
    if len(tiles) > 88:
        sys.exit('%d picture tiles, at most 88 fit' % len(tiles))
    tiles += [(0,) * 16] * (88 - len(tiles))
    write_inc(os.path.join(screen, 'graphfont.inc'), 'The picture tiles, codes 65..152.',
              [b for t in tiles for b in t])
    with open(os.path.join(screen, 'pictures.inc'), 'w') as f:
        f.write('// Tile codes of the 13 bar buttons (Alt-2, Alt-3, Alt-8, Alt-5, Alt-6, F5, F6, F7,\n'
                '// F8, F4, F3, F2, F1): top row left to right, then the bottom row.\n'
                '// Made by tools/font/make_font.py; do not edit.\n')
        for row in table:
            f.write('{' + ', '.join(str(65 + i) for i in row) + '},\n')


if __name__ == '__main__':
    main()
