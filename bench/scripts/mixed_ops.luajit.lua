local band, bor, floor = bit.band, bit.bor, math.floor
local a, b, c = 1, 7, 0
local i = 3000000
while i > 0 do
  a = (a * 3 + i) % 1000003
  b = (b + floor(a / 7) + band(i, 15)) % 65536
  c = bor(c, band(b, 255))
  i = i - 1
end
print("Result = Integer " .. (a + b + c))
