local n, a, b = 0, false, true
local i = 0
while i < 3000000 do
  local c = (i % 3 == 0) or (i % 5 == 0)
  local d = not (a and c) and (b or not c)
  if d and not a then n = n + 1
  elseif c ~= b then n = n - 1 end
  a = b
  b = c ~= d
  i = i + 1
end
print("Result = Integer " .. n)
