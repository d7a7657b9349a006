var i, n: Integer; a, b, c, d: Boolean;
begin
  i := 0;
  n := 0;
  a := False;
  b := True;
  while i < 3000000 do
  begin
    c := (i mod 3 = 0) or (i mod 5 = 0);
    d := not (a and c) and (b or not c);
    if d and not a then n := n + 1
    else if c xor b then n := n - 1;
    a := b;
    b := c xor d;
    i := i + 1
  end;
  Result := n
end.
