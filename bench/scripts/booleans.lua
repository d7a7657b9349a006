local n = 0
local a = true
local b = false
for i = 1, 5000000 do
  local c = (a and not b) or (b and (i > 100))
  if c then n = n + 1 end
  b = not b
  a = a or b
end
print("Result = Integer " .. n)
