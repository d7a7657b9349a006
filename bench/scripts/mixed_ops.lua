local a, b, c = 1, 7, 0
local i = 3000000
while i > 0 do
  a = (a * 3 + i) % 1000003
  b = (b + a // 7 + (i & 15)) % 65536
  c = c | (b & 255)
  i = i - 1
end
print("Result = Integer " .. (a + b + c))
