: > x.pdb
