var i, s: Integer;
begin
  s := 0;
  for i := 1 to 5000000 do s := ((s shl 1) and 65535) or (i and 255) xor (s shr 3);
  Result := s
end.
