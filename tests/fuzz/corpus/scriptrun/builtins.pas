textout(Copy('hello', 2, 3) + UpperCase('x') + Trim('  y ') + Chr(233));
textout(Pos('l', 'hello') + Ord('A') + Round(2.5) + Trunc(-1.5) + Abs(-3));
textout(FloatToStr(Frac(2.25) + Int(1.5) + Exp(1) + Ln(2) + Sin(1) + Cos(1) + ArcTan(1)));
textout(StrToInt('$ff') + StrToFloat('1.5'));
textout(VarArrayHighBound([1, 2, 3], 1) + VarArrayLowBound([4], 1) + VarArrayDimCount(0));
textout(VarIsArray([]) or VarIsEmpty(zz) or VarIsNull(Null));
Randomize; x := Random(6) + Random;
ShowMessage(VarToStr(x)); MessageDlg('q', mtConfirmation, mbYesNo, 0);
raise Exception.Create('end');
