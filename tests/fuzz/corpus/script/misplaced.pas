if a then x := 1;
else x := 2
with obj do x := 1
