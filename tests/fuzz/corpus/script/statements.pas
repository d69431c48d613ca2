// a bare statement list
x := 0; s := '';
{ block comment }
(* other comment *)
for i := 10 downto 1 do begin
  if i mod 2 = 0 then continue else s := s + inttostr(i);
  case i of
    1: x := x + 1;
    2, 3: x := x shl 1;
    4..6, 8: x := x xor i;
  else
    x := not x; break
  end
end;
while (x > 0) and not (x = 5) do x := x - 1;
repeat x := x + 1 until x >= 3;
try
  v := vector(3); v[1] := 1.0; v[2][1] := 2;
  Button1.Caption := 'Run';
  if v[1] <> 1 then raise Exception.Create('bad');
except
  raise
end;
try drawline(0, 0, 1, 1, red) finally redraw end;
exit
