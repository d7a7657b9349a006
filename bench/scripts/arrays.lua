local n = 0
for i = 1, 1000000 do
  local a = {i, i + 1, i + 2}
  n = n + 1
end
print("Result = Integer " .. n)
