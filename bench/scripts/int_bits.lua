local s = 0
for i = 1, 5000000 do s = (((s << 1) & 65535) | (i & 255)) ~ (s >> 3) end
print("Result = Integer " .. s)
