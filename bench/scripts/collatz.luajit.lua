local floor = math.floor
local steps = 0
for i = 1, 60000 do
  local m = i
  while m ~= 1 do
    if m % 2 == 0 then m = floor(m / 2)
    else m = 3 * m + 1 end
    steps = steps + 1
  end
end
print("Result = Integer " .. steps)
