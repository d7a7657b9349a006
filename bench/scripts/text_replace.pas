var i, n: Integer; p, q, name, dir: String;
begin
  n := 0;
  p := '+7 (495) 123-45-67';
  name := 'C:\Base\Contacts\phones.alz';
  for i := 1 to 300000 do
  begin
    q := ReplaceText(p, '-', '');
    if q = '+7 (495) 1234567' then n := n + 1;
    dir := ExtractFilePath(name);
    if dir = 'C:\Base\Contacts\' then n := n + 1;
  end;
  Result := n
end.
