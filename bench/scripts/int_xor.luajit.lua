local bxor = bit.bxor
local s = 0
for i = 1, 20000000 do s = bxor(s, i) end
print("Result = Integer " .. s)
