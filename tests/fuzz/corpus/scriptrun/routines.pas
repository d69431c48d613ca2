program routines;
const n = 10;
var a: array[1..n] of integer;
    s: string;
function fact(k: integer): integer;
begin
  if k <= 1 then Result := 1 else Result := k * fact(k - 1);
end;
procedure fill(var x; v);
begin
  x := v;
end;
var i;
begin
  for i := 1 to n do fill(a[i], fact(i));
  for i := n downto 1 do begin
    if i mod 2 = 0 then continue;
    s := s + IntToStr(a[i]) + ',';
    if Length(s) > 40 then break;
  end;
  textout(s);
  case a[3] of 1..5: textout('small'); 6: textout('six') else textout('?') end;
end.
