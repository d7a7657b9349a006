var total, i: Integer;
procedure Add(k: Integer);
begin
  total := total + k mod 5
end;
var j: Integer;
begin
  total := 0;
  for i := 1 to 1000000 do
  begin
    j := i xor 3;
    Add(j)
  end;
  Result := total
end.
