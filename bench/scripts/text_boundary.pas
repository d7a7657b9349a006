var i, n: Integer; a, b, c, t: String;
begin
  n := 0;
  a := 'Ivanov';
  b := ' Ivan';
  c := ' Ivanovich';
  for i := 1 to 1000000 do
  begin
    t := a + b;
    if t = 'Ivanov Ivan' then n := n + 1;
    t := t + 'ov';
    if t = 'Ivanov Ivanov' then n := n + 2;
    t := t + c;
    if t = 'Ivanov Ivanov Ivanovich' then n := n + 3;
    if t <> a then n := n + 1;
  end;
  Result := n
end.
