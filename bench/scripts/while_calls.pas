var x, y, k: Integer;
function Step(a, b: Integer): Integer;
begin
  if a > b then Result := a - b
  else Result := b - a + 1
end;
var d: Integer;
begin
  x := 7;
  y := 3;
  k := 0;
  while k < 1000000 do
  begin
    d := Step(x, y);
    x := d + k mod 11;
    y := (y + x) mod 97;
    k := k + 1
  end;
  Result := x + y
end.
