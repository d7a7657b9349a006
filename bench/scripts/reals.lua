local x = 0.0
local y = 1.5
for i = 1, 5000000 do
  x = x * 0.5 + y * 2.0 - i / 4.0
  y = y + 0.25
end
print("Result = Double " .. x)
