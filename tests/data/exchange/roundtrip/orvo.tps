LM=1
1 2
ID=Åland
LM=1
3 4
ID=b
