# The pictures of the button bar: 13 one-colour pictures of 32 x 32 pixels, each shown as 4 x 2
# tiles of 8 x 16 pixels. Drawn here with a few primitives; identical tiles are kept once.
import math

W = H = 32


class Pic:
    def __init__(self):
        self.p = [[0] * W for _ in range(H)]

    def dot(self, x, y):
        if 0 <= x < W and 0 <= y < H:
            self.p[y][x] = 1

    def clear(self, x, y):
        if 0 <= x < W and 0 <= y < H:
            self.p[y][x] = 0

    def hline(self, x1, x2, y):
        for x in range(x1, x2 + 1):
            self.dot(x, y)

    def vline(self, x, y1, y2):
        for y in range(y1, y2 + 1):
            self.dot(x, y)

    def rect(self, x1, y1, x2, y2):
        self.hline(x1, x2, y1)
        self.hline(x1, x2, y2)
        self.vline(x1, y1, y2)
        self.vline(x2, y1, y2)

    def fill(self, x1, y1, x2, y2, on=True):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                (self.dot if on else self.clear)(x, y)

    def line(self, x1, y1, x2, y2):
        n = max(abs(x2 - x1), abs(y2 - y1), 1)
        for i in range(n + 1):
            self.dot(round(x1 + (x2 - x1) * i / n), round(y1 + (y2 - y1) * i / n))

    def circle(self, cx, cy, r, filled=False):
        for y in range(H):
            for x in range(W):
                d = math.hypot(x - cx, y - cy)
                if (filled and d <= r + 0.3) or (not filled and abs(d - r) < 0.55):
                    self.dot(x, y)


def page(p, fold=True):
    # A sheet of paper with a folded corner.
    p.hline(6, 20, 2)
    p.vline(6, 2, 29)
    p.hline(6, 25, 29)
    p.vline(25, 7, 29)
    if fold:
        p.line(20, 2, 25, 7)
        p.vline(20, 2, 7)
        p.hline(20, 25, 7)


def document():
    p = Pic()
    page(p)
    for y in (11, 15, 19, 23):
        p.hline(9, 22, y)
    p.hline(9, 16, 26)
    return p


def turnovers():
    p = Pic()
    p.vline(3, 3, 28)
    p.hline(3, 29, 28)
    for x, top in ((7, 18), (13, 9), (19, 14), (25, 5)):
        p.fill(x, top, x + 3, 27)
    return p


def balance():
    p = Pic()
    p.vline(15, 4, 26)
    p.vline(16, 4, 26)
    p.fill(13, 2, 18, 4)
    p.hline(4, 27, 7)
    p.hline(4, 27, 8)
    p.fill(9, 27, 22, 29)
    for cx in (6, 25):
        p.line(cx, 8, cx - 5, 18)
        p.line(cx, 8, cx + 5, 18)
        p.hline(cx - 6, cx + 6, 19)
        p.hline(cx - 5, cx + 5, 20)
        p.hline(cx - 3, cx + 3, 21)
    return p


def accounts():
    # A ledger: an open book with ruled pages.
    p = Pic()
    p.line(2, 6, 15, 8)
    p.line(16, 8, 29, 6)
    p.vline(2, 6, 26)
    p.vline(29, 6, 26)
    p.line(2, 26, 15, 28)
    p.line(16, 28, 29, 26)
    p.vline(15, 8, 28)
    p.vline(16, 8, 28)
    for i, y in enumerate((12, 16, 20, 24)):
        p.line(5, y - 1, 12, y)
        p.line(19, y, 26, y - 1)
    return p


def tree():
    p = Pic()
    p.fill(12, 2, 19, 7)
    p.vline(15, 8, 12)
    p.vline(16, 8, 12)
    p.hline(5, 26, 12)
    for x in (5, 26):
        p.vline(x, 12, 17)
    p.fill(2, 18, 9, 23)
    p.fill(22, 18, 29, 23)
    p.vline(5, 24, 27)
    p.hline(5, 12, 27)
    p.fill(12, 25, 17, 29)
    return p


def printer():
    p = Pic()
    p.rect(9, 2, 22, 11)  # paper going in
    p.hline(11, 20, 5)
    p.hline(11, 20, 8)
    p.rect(2, 11, 29, 23)
    p.fill(3, 12, 28, 13)
    p.fill(24, 16, 26, 17)
    p.rect(7, 19, 24, 29)  # paper coming out
    p.fill(8, 20, 23, 23, on=False)
    p.hline(10, 21, 25)
    p.hline(10, 18, 27)
    return p


def leaf():
    p = Pic()
    for y in range(4, 27):
        t = (y - 4) / 22
        half = round(10 * math.sin(math.pi * t))
        cx = 16 + round(4 * math.sin(math.pi * t) - 2 * t)
        p.dot(cx - half, y)
        p.dot(cx + half, y)
    p.line(16, 4, 16, 30)
    for y in (10, 15, 20):
        p.line(16, y + 4, 9, y)
        p.line(16, y + 4, 23, y)
    return p


def new_object():
    p = Pic()
    page(p)
    for y in (15, 19, 23):
        p.hline(9, 22, y)
    p.hline(9, 16, 26)
    # a spark in the upper left; the rest of the sheet is the one of the operations picture
    p.hline(16, 22, 11)
    p.fill(11, 3, 12, 12)
    p.fill(8, 7, 15, 8)
    p.line(8, 4, 15, 11)
    p.line(15, 4, 8, 11)
    return p


def delete_object():
    p = Pic()
    # a waste basket
    p.hline(8, 23, 6)
    p.hline(8, 23, 7)
    p.fill(12, 3, 19, 5)
    p.fill(13, 4, 18, 5, on=False)
    p.line(9, 9, 11, 29)
    p.line(22, 9, 20, 29)
    p.hline(11, 20, 29)
    for x in (13, 16, 19):
        p.vline(x, 11, 26)
    return p


def edit_text():
    p = Pic()
    # a pencil writing a line
    for i in range(-2, 3):
        p.line(24 + i, 3, 8 + i, 22)
    p.line(10, 24, 5, 27)
    p.line(6, 21, 5, 27)
    p.line(11, 26, 5, 27)
    p.hline(3, 28, 30)
    return p


def calculator():
    p = Pic()
    p.rect(6, 1, 25, 30)
    p.rect(9, 4, 22, 9)
    p.fill(17, 6, 20, 7)
    for row in range(4):
        for col in range(3):
            x = 9 + col * 5
            y = 13 + row * 4
            p.fill(x, y, x + 3, y + 2)
    p.fill(24 - 1, 13, 23, 27, on=False)
    return p


def save_disk():
    p = Pic()
    p.rect(3, 3, 28, 28)
    p.line(25, 3, 28, 6)
    p.rect(9, 3, 22, 11)
    p.fill(17, 5, 19, 9)
    p.rect(7, 16, 24, 28)
    p.hline(10, 21, 20)
    p.hline(10, 21, 24)
    return p


def help_sign():
    p = Pic()
    p.circle(16, 10, 7)
    p.circle(16, 10, 6)
    p.fill(9, 11, 15, 17, on=False)
    p.fill(15, 16, 17, 20)
    p.fill(15, 24, 17, 26)
    return p


# In the order of the button bar: Alt-2, Alt-3, Alt-8, Alt-5, Alt-6, F5, F6, F7, F8, F4, F3, F2, F1.
PICTURES = [document, turnovers, balance, accounts, tree, printer, leaf, new_object,
            delete_object, edit_text, calculator, save_disk, help_sign]


def tiles_of(pic):
    # The 8 tiles in the order top row left to right, then bottom row; each 16 bytes.
    out = []
    for ty in range(2):
        for tx in range(4):
            t = []
            for y in range(16):
                b = 0
                for x in range(8):
                    if pic.p[ty * 16 + y][tx * 8 + x]:
                        b |= 0x80 >> x
                t.append(b)
            out.append(tuple(t))
    return out


def build():
    # -> (list of unique tiles, per picture the 8 tile indexes)
    unique = []
    index = {}
    table = []
    for make in PICTURES:
        row = []
        for t in tiles_of(make()):
            if t not in index:
                index[t] = len(unique)
                unique.append(t)
            row.append(index[t])
        table.append(row)
    return unique, table


if __name__ == '__main__':
    unique, table = build()
    print(len(unique), 'tiles')
    for make in PICTURES:
        pic = make()
        print(make.__name__)
        for r in pic.p:
            print(''.join('#' if v else '.' for v in r))
