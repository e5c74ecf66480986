: > x.pdb
i=0
while [ $i -lt 200 ]; do
    printf 'an old run of the program, line %d\r\n' $i
    i=$((i + 1))
done > x.pdb.DHPL.txt
