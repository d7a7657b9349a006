local n = 0
local a, b, c = "Ivanov", " Ivan", " Ivanovich"
for i = 1, 1000000 do
  local t = a .. b
  if t == "Ivanov Ivan" then n = n + 1 end
  t = t .. "ov"
  if t == "Ivanov Ivanov" then n = n + 2 end
  t = t .. c
  if t == "Ivanov Ivanov Ivanovich" then n = n + 3 end
  if t ~= a then n = n + 1 end
end
print("Result = Integer " .. n)
