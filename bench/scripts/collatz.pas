var i, m, steps: Integer;
begin
  steps := 0;
  for i := 1 to 60000 do
  begin
    m := i;
    while m <> 1 do
    begin
      if m mod 2 = 0 then m := m div 2
      else m := 3 * m + 1;
      steps := steps + 1
    end
  end;
  Result := steps
end.
