# Asks phenix's own Ramachandran evaluator (cctbx, Debian python3-cctbx) for
# the interpolated table value at points spread over the plane, bin centres,
# bin edges and the wrap at 180 included, for every class. Our interpolation
# on the six-digit tables must give the same numbers.
#
# Run from the repository root:
#   cctbx.python tests/reference/make_rama_eval_points.py > tests/data/ramalyze/rama_eval_points.tsv
import random
from mmtbx_validation_ramachandran_ext import rama_eval

classes = ["general", "glycine", "cis-proline", "trans-proline", "pre-proline",
           "isoleucine or valine"]
ours = ["General", "Glycine", "cis-Pro", "trans-Pro", "pre-Pro", "Ile/Val"]
r = rama_eval()
rng = random.Random(13)
points = [(-180.0, -180.0), (180.0, 180.0), (179.0, -179.0), (-179.5, 179.25),
          (-63.0, -43.0), (-62.0, -42.0), (0.0, 0.0), (-1.0, 1.0)]
points += [(rng.uniform(-180, 180), rng.uniform(-180, 180)) for _ in range(200)]
points += [(float(rng.randrange(-180, 181)), float(rng.randrange(-180, 181))) for _ in range(40)]
print("class\tphi\tpsi\tvalue")
for phenix_name, name in zip(classes, ours):
    for phi, psi in points:
        print("%s\t%r\t%r\t%r" % (name, phi, psi, r.get_score(phenix_name, phi, psi)))
