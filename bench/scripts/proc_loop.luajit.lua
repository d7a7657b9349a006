local bxor = bit.bxor
local total = 0
local function add(k) total = total + k % 5 end
for i = 1, 1000000 do
  local j = bxor(i, 3)
  add(j)
end
print("Result = Integer " .. total)
