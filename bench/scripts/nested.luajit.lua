local bxor = bit.bxor
local s = 0
for i = 1, 4000 do
  for j = 1, 2500 do s = bxor(s, j) end
end
print("Result = Integer " .. s)
