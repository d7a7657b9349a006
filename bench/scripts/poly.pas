var i, j: Integer; x, p, s: Double;
begin
  s := 0.0;
  for i := 1 to 60000 do
  begin
    x := i / 60000.0;
    p := 0.0;
    for j := 1 to 100 do p := p * x + 1.0 / j;
    s := s + p
  end;
  Result := s
end.
