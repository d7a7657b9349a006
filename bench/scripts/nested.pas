var i, j, s: Integer;
begin
  s := 0;
  for i := 1 to 4000 do
    for j := 1 to 2500 do s := s xor j;
  Result := s
end.
