var i, n: Integer; p, q, r: Boolean;
begin
  i := 0;
  n := 0;
  p := False;
  q := True;
  repeat
    r := (p xor q) and (i mod 3 <> 0) or not (i <= 10);
    if r = p then n := n + 2 else n := n - 1;
    p := q;
    q := r;
    i := i + 1
  until i >= 3000000;
  Result := n
end.
