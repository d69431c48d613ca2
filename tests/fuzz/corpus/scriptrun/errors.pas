try
  x := 1 div 0;
except
  textout(ExceptionMessage);
end;
try
  fails(3, 2);
finally
  textout('finally');
end;
