# The regions a text plot cell shows, decided by phenix's own evaluator
# (cctbx, Debian python3-cctbx) at the cell's centre: ':' Favored, '.'
# Allowed, ' ' outside. Cells are `across` x `down`, phi from -180 left,
# psi from 180 at the top. The plot test draws its expected picture on this.
#
# Run from the repository root, e.g.:
#   cctbx.python tests/reference/make_plot_background.py general 20 10 > tests/data/plot/general_20x10.txt
import sys
from mmtbx_validation_ramachandran_ext import rama_eval

name, across, down = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
r = rama_eval()
for row in range(down):
    psi = 180.0 - (row + 0.5) * 360.0 / down
    line = ""
    for col in range(across):
        phi = -180.0 + (col + 0.5) * 360.0 / across
        verdict = r.evaluate_angles(name, phi, psi)  # 0 outlier, 1 allowed, 2 favored
        line += " .:"[verdict]
    print(line)
