var i, n: Integer; s, t: String;
begin
  n := 0;
  s := 'abc';
  for i := 1 to 2000000 do
  begin
    t := s + 'd';
    if t = 'abcd' then n := n + 1;
  end;
  Result := n
end.
