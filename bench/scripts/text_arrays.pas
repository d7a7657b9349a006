var i, n: Integer; a, b: Variant; s, t: String;
begin
  n := 0;
  s := 'Kuznetsov';
  t := 'Kuznetsov Kuzma Kuzmich';
  b := ['Kuznetsov', 'Kuznetsov Kuzma Kuzmich', 'KuznetsovKuznetsov'];
  for i := 1 to 500000 do
  begin
    a := [s, t, s + s];
    if a = b then n := n + 1;
  end;
  Result := n
end.
