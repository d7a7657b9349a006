local band, bor, bxor, lshift, rshift = bit.band, bit.bor, bit.bxor, bit.lshift, bit.rshift
local s = 0
for i = 1, 5000000 do s = bxor(bor(band(lshift(s, 1), 65535), band(i, 255)), rshift(s, 3)) end
print("Result = Integer " .. s)
