function d(n): integer;
begin
  if n <= 0 then Result := 0 else Result := d(n - 1) + 1;
end;
begin
  textout(d(2000));
end.
