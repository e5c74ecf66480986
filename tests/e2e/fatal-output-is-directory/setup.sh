: > x.pdb
mkdir x.pdb.DHPL.txt
