var i, n: Integer; s, line: String;
begin
  s := '';
  n := 0;
  for i := 1 to 20000 do
  begin
    line := 'Sidorov' + ' ' + 'Sidor';
    s := s + line + ''#13#10;
    if line = 'Sidorov Sidor' then n := n + 1;
  end;
  Result := n
end.
