local x, y, n = 1.0, 0.0, 0
for i = 4000000, 1, -1 do
  y = y + x / i
  if y > 2.5 then
    y = y - 2.0
    n = n + 1
  end
  x = 1.5 - x
end
print("Result = Integer " .. n)
