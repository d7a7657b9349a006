local n = 0
local s = "abc"
for i = 1, 2000000 do
  local t = s .. "d"
  if t == "abcd" then n = n + 1 end
end
print("Result = Integer " .. n)
