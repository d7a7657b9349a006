var i, n: Integer;
begin
  i := 0;
  n := 0;
  while i < 10000000 do
  begin
    if i mod 2 = 0 then n := n + 1;
    i := i + 1
  end;
  Result := n
end.
