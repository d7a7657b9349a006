local n = 0
for i = 1, 5000000 do
  local k = i % 7
  if k == 0 then n = n + 1
  elseif k == 1 then n = n + 2
  elseif k == 2 then n = n - 1
  elseif k >= 5 then n = n + 3
  else n = n - 2 end
end
print("Result = Integer " .. n)
