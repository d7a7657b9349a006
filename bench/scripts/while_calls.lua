local function step(a, b)
  if a > b then return a - b else return b - a + 1 end
end
local x, y, k = 7, 3, 0
while k < 1000000 do
  x = step(x, y) + k % 11
  y = (y + x) % 97
  k = k + 1
end
print("Result = Integer " .. (x + y))
