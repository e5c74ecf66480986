mkdir d.pdb
