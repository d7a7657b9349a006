local n = 0
for i = 0, 479 do
  for j = 0, 319 do
    local x = i / 160.0 - 2.0
    local y = j / 160.0 - 1.0
    local zr, zi, k = 0.0, 0.0, 0
    while k < 40 and zr * zr + zi * zi <= 4.0 do
      local t = zr * zr - zi * zi + x
      zi = 2.0 * zr * zi + y
      zr = t
      k = k + 1
    end
    n = n + k
  end
end
print("Result = Integer " .. n)
