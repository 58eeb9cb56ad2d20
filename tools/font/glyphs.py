# The program's own drawing pieces: 8 x 16 glyphs, '#' a set pixel, '.' a clear one.
# Each entry: code -> 16 rows of 8 characters.

def g(*rows):
    assert len(rows) == 16, rows
    for r in rows:
        assert len(r) == 8, r
    return rows

E = '........'
F = '########'

def rows(top, body, bottom=(), count=16):
    out = list(top) + [body] * (count - len(top) - len(bottom)) + list(bottom)
    return g(*out)

def halves(*rows):
    # Two glyphs from 16-pixel-wide rows.
    assert len(rows) == 16 and all(len(r) == 16 for r in rows), rows
    return g(*(r[:8] for r in rows)), g(*(r[8:] for r in rows))


CLOSE_BOX = halves(
    '................',
    '................',
    '.##############.',
    '.#............#.',
    '.#..##....##..#.',
    '.#...##..##...#.',
    '.#....####....#.',
    '.#.....##.....#.',
    '.#....####....#.',
    '.#...##..##...#.',
    '.#..##....##..#.',
    '.#............#.',
    '.#............#.',
    '.##############.',
    '................',
    '................',
)

GLYPHS = {
    # Raised window frame: thick top, left and bottom edges, a thin right edge.
    0xC9: rows(['########', '########', '########'], '###.....'),            # top-left
    0xCA: rows(['########', '########', '########'], '.......#'),            # top-right
    0xCB: rows([], '.......#', ['.......#', '########', '########', '########']),  # bottom-right
    0xCC: rows([], '###.....', ['###.....', '########', '########', '########']),  # bottom-left
    0xCD: rows(['########', '########', '########'], E),                     # top edge
    0x06: rows([], '###.....'),                                               # left edge
    0xCF: rows([], '.......#'),                                               # right edge
    0xD0: rows([], E, ['........', '########', '########', '########']),     # bottom edge
    # Separators of the raised frame: a thin line across, joining the thick left edge and the
    # thin right edge.
    0xC8: rows(['###.....'] * 7 + ['########'], '###.....'),                  # left T
    0xCE: rows(['.......#'] * 7 + ['########'], '.......#'),                  # right T
    # Buttons: the edges hug the picture, leaving a margin between neighbouring buttons.
    0xD1: g(E, E, E, E, E, E, E, E, E, E, E, E,
        '......##', '.....###', '....####', '....###.'),                      # top-left
    0x02: g(E, E, E, E, E, E, E, E, E, E, E, E,
            '##......', '###.....', '####....', '.###....'),                  # top-right
    0x03: g('.###....', '####....', '###.....', '##......',
            E, E, E, E, E, E, E, E, E, E, E, E),                              # bottom-right
    0xD3: g('....###.', '....####', '.....###', '......##',
            E, E, E, E, E, E, E, E, E, E, E, E),                              # bottom-left
    0xD4: g(*([E] * 12 + ['########', '########', '########', E])),              # top edge
    0xD2: g(*([E, '########', '########', '########'] + [E] * 12)),           # bottom edge
    0xD5: rows([], '....###.'),                                               # left edge
    0x07: rows([], '.###....'),                                               # right edge
    # Short bars of the hot points: a vertical bar and the separator of the keypad labels.
    0x08: g(E, E, E, '...##...', '...##...', '...##...', '...##...', '...##...',
            '...##...', '...##...', '...##...', '...##...', '...##...', E, E, E),
    0x0C: g(E, '...#....', '...#....', '...#....', '...#....', '...#....', '...#....', '...#....',
            '...#....', '...#....', '...#....', '...#....', '...#....', '...#....', '...#....', E),
    # Balloons: thin frame with rounded corners; the inside of the corners is filled at run
    # time from pixel (5, 8) of the cell.
    0xC6: g('...#####', '.##.....', '#.......', '#.......', '#.......', '#.......', '#.......', '#.......',
            '#.......', '#.......', '#.......', '#.......', '#.......', '#.......', '#.......', '#.......'),
    0x01: g('#####...', '.....##.', '.......#', '.......#', '.......#', '.......#', '.......#', '.......#',
            '.......#', '.......#', '.......#', '.......#', '.......#', '.......#', '.......#', '.......#'),
    # The bottom row of a balloon is a solid band (DBh); its corners are solid too, rounded
    # outside, with the two pixels the corner fill paints left open.
    0xC7: g(F, F, F, F, F, F, F, F, '####..##', F, F, F, F, '.#######', '..######', '....####'),
    0x04: g(F, F, F, F, F, F, F, F, '####..##', F, F, F, F, '#######.', '######..', '####....'),
    0x09: rows([], '#.......'),                                               # left edge
    0x05: rows([], '.......#'),                                               # right edge
    0xD8: g(F, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E),                  # top edge
    # The close box: a framed cross over two cells (left half D6h, right half D7h).
    0xD6: CLOSE_BOX[0],
    0xD7: CLOSE_BOX[1],
    # The arrow pointer.
    0x0B: g('#.......', '##......', '#.#.....', '#..#....', '#...#...', '#....#..', '#.....#.',
            '#......#', '#....###', '#.#..#..', '##.#..#.', '#..#..#.', '....#..#', '....#..#',
            '.....##.', E),
    # The check mark.
    0xFE: g(E, E, E, E, '.......#', '......##', '.....##.', '#...##..',
            '##.##...', '.###....', '..#.....', E, E, E, E, E),
}
