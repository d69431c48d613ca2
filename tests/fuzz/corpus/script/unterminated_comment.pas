x := 1;
{ open
more
