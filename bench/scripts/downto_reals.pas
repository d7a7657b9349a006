var i, n: Integer; x, y: Double;
begin
  x := 1.0;
  y := 0.0;
  n := 0;
  for i := 4000000 downto 1 do
  begin
    y := y + x / i;
    if y > 2.5 then
    begin
      y := y - 2.0;
      n := n + 1
    end;
    x := 1.5 - x
  end;
  Result := n
end.
