var h, i, j: Integer;
begin
  h := 5381;
  for i := 0 to 999 do
    for j := 0 to 2999 do
      h := ((h shl 5) + h + (i xor j)) and 16777215;
  Result := h
end.
