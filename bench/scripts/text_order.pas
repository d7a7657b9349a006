var i, n: Integer; s, l1, l2, w: String;
begin
  n := 0;
  s := 'Petrov';
  l1 := 'Petrov Petr Petrovich, Moscow';
  l2 := 'Petrov Petr Petrovich, Minsk';
  w := 'Petrova';
  for i := 1 to 1000000 do
  begin
    if s < l1 then n := n + 1;
    if l2 < l1 then n := n + 1;
    if l1 <= l2 then n := n - 5;
    if w > s then n := n + 1;
    if w >= l1 then n := n + 1;
    if l1 = l2 then n := n - 7;
  end;
  Result := n
end.
