local function Sum(a, b) return a + b end
local x
for i = 1, 1000000 do x = Sum(i, 1) end
print("Result = Integer " .. x)
