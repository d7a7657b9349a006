var i, n: Integer; first, last, key, prev: String;
begin
  n := 0;
  prev := '';
  for i := 1 to 1000000 do
  begin
    if i mod 3 = 0 then last := 'Ivanov' else last := 'Petrov';
    if i mod 4 < 2 then first := 'Anna' else first := 'Boris';
    key := last + ', ' + first;
    if key > prev then n := n + 1
    else if key = prev then n := n + 2;
    prev := key
  end;
  Result := n
end.
