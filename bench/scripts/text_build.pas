var i: Integer; s, t, u: String;
begin
  s := '';
  t := '';
  u := '';
  for i := 1 to 30000 do
  begin
    s := s + 'name';
    s := s + '; ';
    u := u + 'name; ';
    if i mod 2 = 0 then t := t + 'x';
  end;
  Result := (s = u) and (s + t <> t + s)
end.
