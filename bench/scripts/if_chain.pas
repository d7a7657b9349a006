var i, k, n: Integer;
begin
  n := 0;
  for i := 1 to 5000000 do
  begin
    k := i mod 7;
    if k = 0 then n := n + 1
    else if k = 1 then n := n + 2
    else if k = 2 then n := n - 1
    else if k >= 5 then n := n + 3
    else n := n - 2
  end;
  Result := n
end.
