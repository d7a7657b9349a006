var i: Integer; x, y: Double;
begin
  x := 0.0;
  y := 1.5;
  for i := 1 to 5000000 do
  begin
    x := x * 0.5 + y * 2.0 - i / 4.0;
    y := y + 0.25
  end;
  Result := x
end.
