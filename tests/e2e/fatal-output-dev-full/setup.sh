: > x.pdb
ln -s /dev/full x.pdb.DHPL.txt
