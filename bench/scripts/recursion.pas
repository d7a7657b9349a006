var k, c: Integer;
procedure Down(n: Integer);
begin
  if n > 0 then
  begin
    c := c + 1;
    Down(n - 1)
  end;
end;
begin
  c := 0;
  for k := 1 to 10000 do Down(500);
  Result := c
end.
