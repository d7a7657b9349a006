var i, n: Integer; a: Variant;
begin
  n := 0;
  for i := 1 to 1000000 do
  begin
    a := [i, i + 1, i + 2];
    n := n + 1
  end;
  Result := n
end.
