local c = 0
local function down(n)
  if n > 0 then
    c = c + 1
    down(n - 1)
  end
end
for k = 1, 10000 do down(500) end
print("Result = Integer " .. c)
