local i, n = 0, 0
while i < 10000000 do
  if i % 2 == 0 then n = n + 1 end
  i = i + 1
end
print("Result = Integer " .. n)
