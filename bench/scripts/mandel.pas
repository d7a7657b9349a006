var i, j, k, n: Integer; x, y, zr, zi, t: Double;
begin
  n := 0;
  for i := 0 to 479 do
    for j := 0 to 319 do
    begin
      x := i / 160.0 - 2.0;
      y := j / 160.0 - 1.0;
      zr := 0.0;
      zi := 0.0;
      k := 0;
      while (k < 40) and (zr * zr + zi * zi <= 4.0) do
      begin
        t := zr * zr - zi * zi + x;
        zi := 2.0 * zr * zi + y;
        zr := t;
        k := k + 1
      end;
      n := n + k
    end;
  Result := n
end.
