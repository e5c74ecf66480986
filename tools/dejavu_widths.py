#!/usr/bin/python3
"""Prints the advance widths of printable ASCII in DejaVu Sans and DejaVu Sans
Bold, in thousandths of an em, as the C++ arrays of src/figure/text_width.cpp.
Run with Debian's python3 (fonttools) where fonts-dejavu-core is installed."""
from fontTools.ttLib import TTFont

for name, path in [("regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                   ("bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")]:
    font = TTFont(path)
    em = font["head"].unitsPerEm
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    widths = [-(-hmtx[cmap[c]][0] * 1000 // em) for c in range(32, 127)]  # rounded up
    extra = {c: -(-hmtx[cmap[c]][0] * 1000 // em) for c in (0x3C6, 0x3C8, 0xB7)}
    print(f"// {name}: ' ' to '~'; phi {extra[0x3C6]}, psi {extra[0x3C8]}, middle dot {extra[0xB7]}")
    print(f"constexpr std::array<std::uint16_t, 95> {name}{{")
    for i in range(0, 95, 16):
        print("    " + ", ".join(str(w) for w in widths[i:i + 16]) + ",")
    print("};")
