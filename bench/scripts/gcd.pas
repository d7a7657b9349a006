var i, g, s: Integer;
function Gcd(a, b: Integer): Integer;
var r: Integer;
begin
  if b = 0 then Result := a
  else
  begin
    r := a mod b;
    Result := Gcd(b, r)
  end
end;
begin
  s := 0;
  for i := 1 to 1000000 do
  begin
    g := Gcd(i * 7 + 3, i + 11);
    s := s + g
  end;
  Result := s
end.
