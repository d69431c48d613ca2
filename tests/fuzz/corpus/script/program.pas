program Demo;
uses Classes, SysUtils;
const Limit: integer = 10;
      Name = 'it''s';
var total: real;
    grid: array[1..3, 0..2] of double;
    list: array of string;
function Twice(x: real): real;
begin
  Result := 2 * x
end;
procedure Add(var acc: real; const step, n);
var i: integer;
begin
  for i := 1 to n do acc := acc + step;
end;
function Beep(f, d: integer): boolean; stdcall; external 'kernel32.dll' name 'Beep';
begin
  total := Twice(Limit);
  Add(total, 0.5, 4);
  grid[1, 0] := $FF + 1.5E3 / 7 - -total div 2 mod 3;
  list := ['a'#13#10'b', "say ""hi""", #$41];
  textout(list);
end.
