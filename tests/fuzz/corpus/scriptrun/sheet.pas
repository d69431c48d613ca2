// The sheet routines at the ends of their indices: every call is refused or
// reads an empty column, none overflows.
var big, small, i, c;
begin
  big := 9223372036854775807;
  small := -9223372036854775807 - 1;
  spreadsheet_set(1, 1, '1.5');
  spreadsheet_set(3, 1, '2,5');
  spreadsheet_set(0, 2, 'name');
  c := spreadsheet_column(1);
  textout(c);
  textout(spreadsheet_column(2));
  textout(spreadsheet_column(big));
  textout(spreadsheet_column(big - 2));
  for i := -3 to 0 do
    try textout(spreadsheet_column(i)) except textout('refused') end;
  try textout(spreadsheet_column(small)) except textout('refused') end;
  try spreadsheet_set(big, 1, 'x') except textout('refused') end;
  try spreadsheet_set(1, big, 'x') except textout('refused') end;
  try spreadsheet_set(big - 1, big - 2, 'x') except textout('refused') end;
  try spreadsheet_set(small, 1, 'x') except textout('refused') end;
  try spreadsheet_set(10000001, 1, 'x') except textout('refused') end;
  try spreadsheet_set(10000000, 1000000, 'far') except textout('refused') end;
  textout(spreadsheet_column(1000000));
end.
