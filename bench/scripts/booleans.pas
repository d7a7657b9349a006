var i, n: Integer; a, b, c: Boolean;
begin
  n := 0;
  a := True;
  b := False;
  for i := 1 to 5000000 do
  begin
    c := (a and not b) or (b and (i > 100));
    if c then n := n + 1;
    b := not b;
    a := a or b
  end;
  Result := n
end.
