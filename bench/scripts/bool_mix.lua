local i, n = 0, 0
local p, q = false, true
repeat
  local r = ((p ~= q) and (i % 3 ~= 0)) or not (i <= 10)
  if r == p then n = n + 2 else n = n - 1 end
  p = q
  q = r
  i = i + 1
until i >= 3000000
print("Result = Integer " .. n)
