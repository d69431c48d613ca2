m := VarArrayCreate([1, 3, 0, 2], varDouble);
k := 0;
while k < 100000 do begin
  Inc(k);
  m[k mod 3 + 1, k mod 3] := m[1, 0] + Sqrt(k) * pi;
end;
repeat Dec(k, 7) until k < 0;
s := 'a';
while true do s := s + s;
