var i, a, b, c: Integer;
begin
  a := 1;
  b := 7;
  c := 0;
  i := 3000000;
  while i > 0 do
  begin
    a := (a * 3 + i) mod 1000003;
    b := (b + (a div 7) + (i and 15)) mod 65536;
    c := c or (b and 255);
    i := i - 1
  end;
  Result := a + b + c
end.
