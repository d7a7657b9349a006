local band, bxor, lshift = bit.band, bit.bxor, bit.lshift
local h = 5381
for i = 0, 999 do
  for j = 0, 2999 do
    h = band(lshift(h, 5) + h + bxor(i, j), 16777215)
  end
end
print("Result = Integer " .. h)
