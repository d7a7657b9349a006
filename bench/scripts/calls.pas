var i, x: Integer;
function Sum(a, b: Integer): Integer;
begin
  Result := a + b
end;
begin
  for i := 1 to 1000000 do x := Sum(i, 1);
  Result := x
end.
