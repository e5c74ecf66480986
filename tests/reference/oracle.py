#!/usr/bin/env python3
"""Independent reference implementation of a whole phipsiplot run.

Written from the program's documented rules of input and output, without
looking at the program's sources. It produces the bytes that a run must write, so that
end-to-end cases can be made and checked against the rules.

Usage:
    oracle.py <pdbfile-or-none> <answers-file> <outdir>

<pdbfile-or-none> is the coordinate file that the file-name answer names
("none": no such file exists). The oracle writes into <outdir>:
    console.expected       everything the run writes to standard output
    exit-status.expected   the exit status and a line feed
    <name>.DHPL.txt.expected
                           the output file, when the run creates one, with
                           the 40 date characters after " > DATE " as '#'

Standard library only. Single precision is emulated by rounding every
+, -, *, /, sqrt result to the nearest float32.
"""

import math
import os
import struct
import sys
from decimal import Decimal, ROUND_HALF_UP

# ---------------------------------------------------------------- float32


def f32(x):
    """Round a Python float (double) to the nearest IEEE single value."""
    if x != x or x in (math.inf, -math.inf):
        return x
    try:
        return struct.unpack('<f', struct.pack('<f', x))[0]
    except OverflowError:
        return math.inf if x > 0 else -math.inf


def fadd(a, b):
    return f32(a + b)


def fsub(a, b):
    return f32(a - b)


def fmul(a, b):
    return f32(a * b)


def fdiv(a, b):
    if b == 0:
        if a == 0 or a != a:
            return math.nan
        neg = (math.copysign(1.0, a) < 0) != (math.copysign(1.0, b) < 0)
        return -math.inf if neg else math.inf
    return f32(a / b)


def fsqrt(a):
    if a != a or a < 0:
        return math.nan
    if a == math.inf:
        return a
    return f32(math.sqrt(a))


INT_MIN = -2147483648
INT_MAX = 2147483647


def rounded(v):
    """Nearest integer, halves going up: floor(v + 0.5) computed exactly.
    Not a number or out of the 32-bit range gives the most negative int."""
    if v != v or v in (math.inf, -math.inf):
        return INT_MIN
    r = math.floor(Decimal(v) + Decimal('0.5'))
    if r < INT_MIN or r > INT_MAX:
        return INT_MIN
    return int(r)


# ---------------------------------------------------------------- text fields

CRLF = '\r\n'


def ifmt(n, w):
    s = str(n)
    return '*' * w if len(s) > w else s.rjust(w)


def ffmt(v, w, d):
    """Fixed point, width w, d decimals: half away from zero on the exact
    binary value; 0 before the point only when there is room; a negative
    value (negative zero included) keeps its minus sign."""
    if v != v or v in (math.inf, -math.inf):
        return '*' * w
    neg = v < 0 or (v == 0 and math.copysign(1.0, v) < 0)
    q = Decimal(abs(v)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)
    s = format(q, '.%df' % d)
    if neg:
        s = '-' + s
    if len(s) > w:
        if neg and s.startswith('-0.'):
            s = '-' + s[2:]
        elif s.startswith('0.'):
            s = s[1:]
    if len(s) > w:
        return '*' * w
    return s.rjust(w)


def numtext(value):
    """The 4 bytes of the residue number text held in the 32-bit value."""
    m = abs(value)
    return ''.join(chr((m >> (8 * i)) & 0xFF) for i in range(4))


def maketext(n):
    """Residue number text: magnitude as 4 left-justified characters as value."""
    m = abs(n)
    t = '****' if m >= 10000 else str(m).ljust(4)
    v = sum(ord(c) << (8 * i) for i, c in enumerate(t))
    return -v if n < 0 else v


# ---------------------------------------------------------------- run ends


class Fatal(Exception):
    pass


class EndRun(Exception):
    def __init__(self, status):
        super().__init__(status)
        self.status = status


# ---------------------------------------------------------------- scanner


def alan(line, ic1, ic2):
    """The free-format number scanner. Returns (val[10], nval)."""
    val = [0.0] * 10
    nval = 0
    st = {'acc': 0.0, 'sign': 1.0, 'points': 0, 'dec': 0, 'taken': 0}

    def reset():
        st.update(acc=0.0, sign=1.0, points=0, dec=0, taken=0)

    def end():
        nonlocal nval
        nval += 1
        if nval == 11:
            return True
        p, b, u = 1.0, 10.0, st['dec']
        while True:
            if u % 2 == 1:
                p = fmul(p, b)
            u //= 2
            if u == 0:
                break
            b = fmul(b, b)
        val[nval - 1] = fdiv(fmul(st['sign'], st['acc']), p)
        reset()
        return False

    for col in range(ic1, ic2 + 1):
        ch = line[col - 1]
        if ch == ',':
            if end():
                return val, nval
        elif ch == ' ':
            if st['taken'] > 0:
                if end():
                    return val, nval
        elif '0' <= ch <= '9':
            if st['points'] > 0:
                st['dec'] += 1
            st['acc'] = fadd(fmul(st['acc'], 10.0), float(ord(ch) - 48))
            st['taken'] += 1
        elif ch == '.':
            st['points'] += 1
            if st['points'] == 2:
                return val, nval
            st['taken'] += 1
        else:
            if st['taken'] > 0:
                if end():
                    return val, nval
            elif ch == '-':
                st['sign'] = -1.0
                st['taken'] += 1
    if st['taken'] > 0:
        end()
    return val, nval


# ---------------------------------------------------------------- console


class Console:
    """Answers: LF, CR or CR LF end a line; a CR ends it at once and an LF
    right after it is skipped at the next read; the last line without a
    line end counts; no character left is the end of input."""

    def __init__(self, data, out):
        self.data = data
        self.pos = 0
        self.skiplf = False
        self.out = out

    def answer(self):
        d = self.data
        if self.skiplf and self.pos < len(d) and d[self.pos] == '\n':
            self.pos += 1
        self.skiplf = False
        if self.pos >= len(d):
            raise Fatal('end of console input')
        start = self.pos
        while self.pos < len(d) and d[self.pos] not in '\r\n':
            self.pos += 1
        text = d[start:self.pos]
        if self.pos < len(d):
            if d[self.pos] == '\r':
                self.skiplf = True
            self.pos += 1
        return text[:80].ljust(80)


# ---------------------------------------------------------------- tables

NA = ['ALA', 'GLU', 'GLN', 'ASP', 'ASN', 'LEU', 'GLY', 'LYS', 'SER', 'VAL', 'ARG',
      'THR', 'PRO', 'ILE', 'MET', 'PHE', 'TYR', 'CYS', 'TRP', 'HIS', 'HYP', 'AIB']
IAC = 'AEQDNLGKSVRTPIMFYCWHOB'
ABSENT = 99999.0

# Region outline segments: phi1, psi1, phi2, psi2, a, b
SEGMENTS = [
    (-80, 77, -80, 18, 0, 0),
    (-41, -21, -41, -79, 0, 0),
    (-44, 180, -44, 94, 0, 0),
    (-44, -170, -44, -180, 0, 0),
    (57, 102, 57, 21, 0, 0),
    (43, 84, 43, 21, 0, 0),
    (-152, 18, -80, 18, 0, 18),
    (-160, -51, -134, -51, 0, -51),
    (-180, -79, -41, -79, 0, -79),
    (-105, -21, -41, -21, 0, -21),
    (43, 21, 57, 21, 0, 21),
    (-180, -170, -44, -170, 0, -170),
    (-180, 35, -152, 18, -0.60714, -74.28571),
    (-80, 77, -44, 94, 0.47222, 114.77778),
    (-180, -37, -160, -51, -0.7, -163),
    (-134, -51, -105, -21, 1.03448, 87.62068),
    (43, 84, 57, 102, 1.28571, 28.71429),
]
SEGMENTS = [tuple(f32(float(v)) for v in s) for s in SEGMENTS]


# ---------------------------------------------------------------- PDB lines


def pdblines(data):
    """Lines of the coordinate file as 80-character texts."""
    pos = 0
    n = len(data)
    while pos < n:
        nl = data.find('\n', pos)
        if nl < 0:
            line = data[pos:]
            if line.endswith('\r'):
                line = line[:-1]
            pos = n
        else:
            line = data[pos:nl]
            if line.endswith('\r'):
                line = line[:-1]
            pos = nl + 1
        yield line[:80].ljust(80)


def pack(text, limit):
    out = [c for c in text if c != ' '][:limit]
    return ''.join(out).ljust(4)


# ---------------------------------------------------------------- geometry


def vsub(p, q):
    return [fsub(p[0], q[0]), fsub(p[1], q[1]), fsub(p[2], q[2])]


def inprod(u, v):
    s = 0.0
    for i in range(3):
        s = fadd(s, fmul(u[i], v[i]))
    return s


def exprod(u, v):
    return [fsub(fmul(u[1], v[2]), fmul(u[2], v[1])),
            fsub(fmul(u[2], v[0]), fmul(u[0], v[2])),
            fsub(fmul(u[0], v[1]), fmul(u[1], v[0]))]


def sqdist(p, q):
    d = vsub(q, p)
    return fadd(fadd(fmul(d[0], d[0]), fmul(d[1], d[1])), fmul(d[2], d[2]))


def dihedral(p1, p2, p3, p4):
    q23 = sqdist(p2, p3)
    d23 = fsqrt(q23)
    if not (1.0 <= d23 <= 3.0):
        return 1000.0
    d12 = fsqrt(sqdist(p1, p2))
    if not (1.0 <= d12 <= 3.0):
        return 1000.0
    d34 = fsqrt(sqdist(p3, p4))
    if not (1.0 <= d34 <= 3.0):
        return 1000.0
    a = vsub(p2, p1)
    c = vsub(p3, p2)
    b = vsub(p4, p3)
    cos1 = fdiv(inprod(a, c), fmul(d12, d23))
    sin1 = fsqrt(fsub(1.0, fmul(cos1, cos1)))
    cos2 = -fdiv(inprod(c, b), fmul(d23, d34))
    sin2 = fsqrt(fsub(1.0, fmul(cos2, cos2)))
    if not (sin1 > 0) or not (sin2 > 0):
        return 1000.0
    g = exprod(a, c)
    h = exprod(c, b)
    den = fmul(fmul(fmul(fmul(d12, q23), d34), sin1), sin2)
    cs = fdiv(inprod(g, h), den)
    if cs != cs:
        return 1000.0
    if cs > 1.0:
        cs = 1.0
    if cs < -1.0:
        cs = -1.0
    ang = fdiv(fmul(f32(math.acos(cs)), 180.0), f32(3.1415927))
    if ang != ang or ang in (math.inf, -math.inf):
        return 1000.0
    m = exprod(g, h)
    if c[0] != 0:
        if fmul(m[0], c[0]) < 0:
            ang = -ang
    else:
        if inprod(m, c) < 0:
            ang = -ang
    return ang


def torsion(xyz):
    """xyz[pos][atom] = [x, y, z]; pos 0 previous, 1 middle, 2 newest;
    atom 0 N, 1 CA, 2 C."""
    phi = dihedral(xyz[0][2], xyz[1][0], xyz[1][1], xyz[1][2])
    psi = dihedral(xyz[1][0], xyz[1][1], xyz[1][2], xyz[2][0])
    omega = dihedral(xyz[1][1], xyz[1][2], xyz[2][0], xyz[2][1])
    return phi, psi, omega


def atomcode(name):
    code = 0
    for ch in name:
        if ch == ' ':
            continue
        if 'A' <= ch <= 'Z':
            v = ord(ch) - 64
        elif 'a' <= ch <= 'z':
            v = ord(ch) - 96
        else:
            v = 27
        code = code * 30 + v
    return code


IDATOM = [14, 91, 3]


# ---------------------------------------------------------------- the run


class Run:
    def __init__(self, pdbdata, answers):
        self.con = []
        self.fil = None
        self.iout = 'con'
        self.pdbdata = pdbdata
        self.console = Console(answers, self.con)
        self.outname = None
        # residue table, slots 1..2000 (index 0 unused)
        self.phi = [0.0] * 2001
        self.psi = [0.0] * 2001
        self.omega = [0.0] * 2001
        self.resnum = [0] * 2001
        self.label = ['    '] * 2001
        self.code = [' '] * 2001
        self.nres = 0
        self.nuse = 0
        self.ichain = self.ifirst = self.ilast = 0
        self.title = ' ' * 80
        self.mk = list('+23456789*G')

    # output helpers
    def c(self, text):
        self.con.append(text)

    def cl(self, text=''):
        self.con.append(text + CRLF)

    def o(self, text=''):
        """One line to iout."""
        if self.iout == 'con':
            self.con.append(text + CRLF)
        else:
            self.fil.append(text + CRLF)

    # ------------------------------------------------------------ run driver
    def drive(self):
        self.cl()
        self.cl()
        self.cl(' ' * 9 + '+' * 34)
        self.cl(' ' * 10 + 'R A M A C H A N D R A N  P L O T')
        self.cl(' ' * 10 + '   O N  L I N E  P R I N T E R')
        self.cl(' ' * 9 + '+' * 34)
        self.cl(' ' * 15 + 'r47 version 18-JAN-2002')
        self.cl()
        self.cl()
        self.c(' > Input PDB file: ')
        fname = self.console.answer().rstrip(' ')
        if fname == '' or self.pdbdata is None:
            raise Fatal('cannot open coordinate file ' + fname)
        self.c(' > Chain id (number) to plot? [CR=all]: ')
        val, _ = alan(self.console.answer(), 1, 80)
        self.ichain = rounded(val[0])
        self.c(' > Residue number to plot? start & end [CR=all]: ')
        val, _ = alan(self.console.answer(), 1, 80)
        self.ifirst = rounded(val[0])
        self.ilast = rounded(val[1])

        taken, filled, known = self.assemble()

        self.cl()
        self.cl('\t\tRead ' + ifmt(taken, 5) + ' atoms')
        self.cl('\t\t' + ' ' * 5 + ifmt(filled, 5) + ' residues')
        self.cl()
        self.cl('\t\t Use ' + ifmt(known, 5) + ' residues')
        self.nres = filled
        self.nuse = known
        for k in range(1, self.nres + 1):
            self.resnum[k] = maketext(self.resnum[k])

        self.cl()
        self.c(' > Output to file? [*Yes/No]: ')
        ans = self.console.answer()
        if ans[0] in 'nN':
            self.iout = 'con'
        else:
            self.iout = 'file'
            self.outname = fname + '.DHPL.txt'
            self.fil = []
            self.cl()
            self.cl(' >> Outout file is ' + self.outname)
            self.o(' N O N - G R A P H I C A L   R A M A C H A N D R A N   P L O T     v.18-JAN-2002')
            self.o(' > Outout file is ' + self.outname)
            self.o(' > DATE ' + '#' * 40)
            self.o(' > Use mono-space font to print')
            self.o()
            self.o()
        self.cl()
        self.c(' > Any title/comment: ')
        self.title = self.console.answer()
        self.c(' > Do you need table of phi-psi? [Yes or No*]: ')
        ans = self.console.answer()
        if ans[0] in 'yY':
            self.o()
            self.o('   List of all torsional angles:')
            self.o()
            self.o('   Residue    phi    psi ' * 5)
            self.o()
            if self.nuse == 0:
                self.o()
            else:
                line = ''
                for k in range(1, self.nuse + 1):
                    line += self.entry(k)
                    if k % 5 == 0 or k == self.nuse:
                        self.o(line)
                        line = ''
            self.o()
            self.o('   *The degree of 1000 and 2000 means the error of '
                   'distance and lack of main chain atom, respectively.')
            self.o('    The first and last residues are not included to the calculation')
            self.o()
            self.o()

        self.ramada()

        self.cl()
        self.cl()
        self.c(' >> OK? ')
        self.console.answer()

    def entry(self, k):
        return ('  ' + self.label[k] + numtext(self.resnum[k]) + ' ' +
                ffmt(self.phi[k], 7, 1) + ffmt(self.psi[k], 7, 1))

    # ------------------------------------------------------------ residue assembly
    def assemble(self):
        taken = 0
        n = 0
        known = 0
        prev = None
        skip = False
        mcount = 0
        xyz = [[[ABSENT] * 3 for _ in range(3)] for _ in range(3)]
        ended = False
        lines = pdblines(self.pdbdata)
        while True:
            compute = False
            line = next(lines, None)
            if line is None or line[:4] == 'END ':
                ended = True
                compute = True
            elif line[:4] not in ('ATOM', 'HETA'):
                continue
            if not ended:
                # record items
                v, _ = alan(line, 23, 29)
                resno = rounded(v[0])
                coords = []
                for lo in (31, 39, 47):
                    v, nv = alan(line, lo, lo + 7)
                    if nv == 0:
                        self.cl(' PDB_CHECK> ' + line[:70])
                        self.cl(' PDB_XYZ> ' + ''.join(ffmt(v[i], 12, 4) for i in range(3)))
                    coords.append(v[0])
                aname = pack(line[12:16], 4)
                rtext = pack(line[16:22], 4)
                # residue assembly
                if self.ilast != 0 and (resno < self.ifirst or resno > self.ilast):
                    continue
                newres = taken == 0 or resno != prev
                if newres and n == 2000:
                    self.cl('     Residue table is full: only the first 2000 residues are read')
                    ended = True
                    compute = True
                else:
                    taken += 1
                    if newres:
                        skip = False
                        n += 1
                        self.phi[n] = 2000.0
                        self.psi[n] = 2000.0
                        prev = resno
                        mcount = 0
                        self.label[n] = rtext
                        self.resnum[n] = abs(resno)
                        self.code[n] = 'O'
                        name = rtext[:3]
                        if name not in NA:
                            skip = True
                            continue
                        i = NA.index(name)
                        self.code[n] = IAC[i]
                        known = n
                        if name == 'GLY':
                            self.resnum[n] = -self.resnum[n]
                        xyz = [xyz[1], xyz[2], [[ABSENT] * 3 for _ in range(3)]]
                    if skip:
                        continue
                    code = atomcode(aname)
                    if code not in IDATOM:
                        continue
                    k = IDATOM.index(code)
                    mcount += 1
                    if mcount > 3:
                        self.cl('     Too many main-chain atoms in one residue: ' + aname + ' ' +
                                rtext + ''.join(ffmt(x, 9, 3) for x in coords))
                        raise EndRun(0)
                    xyz[2][k] = list(coords)
                    if mcount == 3:
                        compute = True
            if compute and n >= 3:
                p, s, o = torsion(xyz)
                self.phi[n - 1] = p
                self.psi[n - 1] = s
                self.omega[n - 1] = o
            if ended:
                return taken, n, known

    # ------------------------------------------------------------ plot
    def column(self, phi, ncol):
        t = fdiv(fadd(phi, 180.0), 360.0)
        c = math.trunc(fadd(fmul(float(ncol), t), 0.5))
        if c < 1:
            c = 1
        if c > ncol:
            c = ncol
        return c

    def border(self, lower, upper, ncol):
        m = fdiv(fadd(lower, upper), 2.0)
        cols = []
        for (phi1, psi1, phi2, psi2, a, b) in SEGMENTS:
            if psi1 == psi2:
                hit = lower < psi1 <= upper
            elif psi1 < psi2:
                hit = psi1 <= m < psi2
            else:
                hit = psi2 < m <= psi1
            if not hit:
                continue
            if a != 0:
                cols.append(self.column(fdiv(fsub(m, b), a), ncol))
            elif b == 0:
                cols.append(self.column(phi1, ncol))
            else:
                c1 = self.column(phi1, ncol)
                c2 = self.column(phi2, ncol)
                if c1 > c2:
                    c1, c2 = c2, c1
                cols.extend(range(c1, c2 + 1))
        return cols

    def ramada(self):
        mk = self.mk
        self.cl()
        self.c(' >> Plotting simbol? [1.one letter AA code*' + ' or 2.other single simbol]: ')
        val, _ = alan(self.console.answer(), 1, 80)
        mode = rounded(val[0])
        if mode not in (1, 2):
            mode = 1
        if mode == 2:
            self.c(' >> Single simbol? [CR=' + mk[0] + ']: ')
            ans = self.console.answer()
            if ans[0] != ' ':
                mk[0] = ans[0]
        self.c(' >> Remove glycine residue? [Yes* or No]: ')
        ans = self.console.answer()
        glyoff = 0 if ans[0] in 'nN' else 1
        if glyoff == 0 and mode == 2:
            self.c(' >> Sepcial simbol for glycine? [CR=' + mk[10] + ']: ')
            ans = self.console.answer()
            if ans[0] != ' ':
                mk[10] = ans[0]
        self.c(' >> How many columns for horizontal axis?')
        self.cl()
        self.c('     [CR=124 for 16H x 8V pitch]: ')
        val, _ = alan(self.console.answer(), 1, 80)
        ncol = rounded(val[0])
        if ncol <= 0:
            ncol = 124
        if ncol % 2 == 1:
            ncol += 1
        if ncol > 250:
            ncol = 250
        self.c(' >> How many rows for vertical?')
        self.cl()
        self.c('     [CR=auto ratio depending on horizontal pitch]: ')
        val, _ = alan(self.console.answer(), 1, 80)
        nrow = rounded(val[0])
        if nrow <= 20:
            nrow = rounded(fdiv(float(ncol), f32(2.1)))
        if nrow % 2 == 1:
            nrow += 1
        vstep = fdiv(360.0, float(nrow))
        hstep = fdiv(360.0, float(ncol))

        self.o('  psi' + ' ' * 10 + self.title)
        frame = ['-'] * (ncol + 2)
        frame[0] = '+'
        frame[ncol + 1] = '+'
        for col in (ncol // 4, ncol // 2, 3 * ncol // 4):
            frame[col] = '+'  # cell col+1, 0-based index col
        frame = ''.join(frame)
        self.o('  180' + frame)

        for j in range(1, nrow + 1):
            lower = fsub(180.0, fmul(float(j), vstep))
            upper = fadd(lower, vstep)
            cells = [' '] * (ncol + 2)
            for k in range(1, self.nuse + 1):
                p = self.phi[k]
                s = self.psi[k]
                if not (abs(p) <= 180 and abs(s) <= 180):
                    continue
                if glyoff == 1 and self.resnum[k] < 0:
                    continue
                if not (lower <= s < upper):
                    continue
                cidx = self.column(p, ncol)  # plot column = 0-based cell index
                if mode == 1:
                    mk[0] = self.code[k]
                cur = cells[cidx]
                if cur == ' ':
                    cells[cidx] = mk[10] if self.resnum[k] < 0 else mk[0]
                elif cur == mk[9]:
                    pass
                else:
                    for m in range(2, 10):
                        if cur == mk[m - 1]:
                            cells[cidx] = mk[m]
                            break
                    else:
                        cells[cidx] = mk[1]
            left = '+' if j in (nrow // 4, 3 * nrow // 4) else '|'
            cells[0] = left
            if j == nrow // 2:
                cells[0] = '+'
                cells = ['.' if ch == ' ' else ch for ch in cells]
                cells[ncol + 1] = '+'
                self.o('    0' + ''.join(cells))
            else:
                cells[ncol + 1] = left
                mid = ncol // 2
                if cells[mid] == ' ':
                    cells[mid] = '.'
                for col in self.border(lower, upper, ncol):
                    if cells[col] == ' ':
                        cells[col] = '+'
                self.o('     ' + ''.join(cells))

        self.o(' -180' + frame)
        self.o('   -180' + ' ' * max(0, ncol // 2 - 2) + '0' + ' ' * max(0, ncol // 2 - 1) + '180')
        self.o(' ' * (7 + max(0, ncol // 2 - 2) + 1 + max(0, ncol // 2 - 1)) + 'phi')

        self.o()
        self.o('    *Number of residues is indicated by 2-9, and residues'
               ' more than 10 are represented by ' + mk[9] + '.')
        self.o('    *Resolution: horizontal =' + ffmt(hstep, 7, 3) + ' degree' + ' ' * 3 +
               'vertical =' + ffmt(vstep, 7, 3) + ' degree (' + ifmt(ncol, 4) + ' x' +
               ifmt(nrow, 4) + ' columns)')
        self.o('    *Total' + ifmt(self.nres, 5) + ' residues are read from input')
        if self.ichain == 0:
            self.o('    *All chains are plotted')
        else:
            self.o('    *Chain' + ifmt(self.ichain, 3) + ' is chosed to plot')
        if self.ilast == 0:
            self.o('    *All' + ifmt(self.nuse, 5) + ' AA-residues are plotted')
        else:
            self.o('    *Plotted' + ifmt(self.nuse, 5) + ' AA-residues are from' +
                   ifmt(self.ifirst, 5) + ' to' + ifmt(self.ilast, 5))
        self.badlist(glyoff)

    # ------------------------------------------------------------ reports
    def badlist(self, glyoff):
        count = 0
        for k in range(1, self.nuse + 1):
            if -160 <= self.omega[k] <= 160 and self.phi[k] <= 999 and self.psi[k] <= 999:
                count += 1
                if count == 1:
                    self.o()
                    self.o()
                    self.o('   List of non_trans peptide:')
                    self.o()
                    self.o('   Residue    phi    psi   OMEGA')
                self.o('   ' + self.label[k][:3] + numtext(self.resnum[k]) + ' ' +
                       ffmt(self.phi[k], 7, 1) + ffmt(self.psi[k], 7, 1) +
                       ffmt(self.omega[k], 7, 1))
        m = 0
        for k in range(1, self.nuse + 1):
            p = self.phi[k]
            s = self.psi[k]
            if p > 999 or s > 999:
                continue
            if self.resnum[k] < 0 and glyoff > 0:
                continue
            ok = ((p < -50 and s > 100) or
                  (p < -86 and 24 < s <= 100) or
                  (40 < p < 55 and 23 < s < 82) or
                  (p < -120 and -75 < s < -40) or
                  (-120 <= p < -45 and -75 < s < -23) or
                  (p < -45 and s < -175))
            if ok:
                continue
            m += 1
            self.resnum[m] = abs(self.resnum[k])
            self.label[m] = self.label[k]
            self.phi[m] = p
            self.psi[m] = s
        if m == 0:
            raise EndRun(0)
        self.o()
        self.o()
        self.o('   List of residues with bad angle:')
        self.qsort(m)
        quads = [
            (-180, 0, 0, 180, '[[ UPPER LEFT ]] -180 < phi < 0, 0 < psi < 180'),
            (0, 180, 0, 180, '[[ UPPER RIGHT ]] 0 < phi < 180, 0 < psi < 180'),
            (-180, 0, -180, 0, '[[ LOWER LEFT ]] -180 < phi < 0, -180 < psi < 0'),
            (0, 180, -180, 0, '[[ LOWER RIGHT ]] 0 < phi < 180, -180 < psi < 0'),
        ]
        for (plo, phiL, slo, psiL, head) in quads:
            buf = []
            fill = 0
            for k in range(1, m + 1):
                if not (plo <= self.phi[k] < phiL and slo <= self.psi[k] < psiL):
                    continue
                fill += 1
                if fill == 1:
                    self.o()
                    self.o('   ' + head)
                    self.o('   Residue    phi    psi ' * 5)
                if fill == 6:
                    self.o(''.join(buf))
                    buf = []
                    fill = 1
                buf.append('  ' + self.label[k] + numtext(self.resnum[k]) + ' ' +
                           ffmt(self.phi[k], 7, 1) + ffmt(self.psi[k], 7, 1))
            if fill > 0:
                self.o(''.join(buf))

    # ------------------------------------------------------------ sort by phi
    def qsort(self, n):
        phi, psi, rn, lab, code = self.phi, self.psi, self.resnum, self.label, self.code

        def swap(i, j):
            for arr in (phi, psi, rn, lab, code):
                arr[i], arr[j] = arr[j], arr[i]

        stack = [(1, n)]
        while stack:
            L, R = stack.pop()
            while True:
                i, j = L, R
                x = phi[(L + R) // 2]
                while True:
                    while phi[i] < x:
                        i += 1
                    while x < phi[j]:
                        j -= 1
                    if i <= j:
                        swap(i, j)
                        i += 1
                        j -= 1
                    if not i <= j:
                        break
                if i < R:
                    stack.append((i, R))
                R = j
                if not L < R:
                    break


# ---------------------------------------------------------------- main


def simulate(pdbdata, answers):
    """Returns (status, console text, output file name or None, file text)."""
    run = Run(pdbdata, answers)
    try:
        run.drive()
        status = 0
    except EndRun as e:
        status = e.status
    except Fatal:
        status = 2
    filetext = ''.join(run.fil) if run.fil is not None else None
    return status, ''.join(run.con), run.outname, filetext


def main(argv):
    if len(argv) != 4:
        sys.stderr.write('usage: oracle.py <pdbfile-or-none> <answers-file> <outdir>\n')
        return 64
    pdbpath, answerpath, outdir = argv[1:]
    pdbdata = None
    if pdbpath != 'none':
        with open(pdbpath, 'rb') as f:
            pdbdata = f.read().decode('latin-1')
    with open(answerpath, 'rb') as f:
        answers = f.read().decode('latin-1')
    status, console, outname, filetext = simulate(pdbdata, answers)
    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, 'console.expected'), 'wb') as f:
        f.write(console.encode('latin-1'))
    with open(os.path.join(outdir, 'exit-status.expected'), 'wb') as f:
        f.write(b'%d\n' % status)
    if outname is not None:
        with open(os.path.join(outdir, outname + '.expected'), 'wb') as f:
            f.write(filetext.encode('latin-1'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
