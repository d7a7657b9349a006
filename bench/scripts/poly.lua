local s = 0.0
for i = 1, 60000 do
  local x = i / 60000.0
  local p = 0.0
  for j = 1, 100 do p = p * x + 1.0 / j end
  s = s + p
end
-- The shortest text that reads back as the same number, as the script prints it.
local text
for digits = 15, 17 do
  text = string.format("%." .. digits .. "g", s)
  if tonumber(text) == s then break end
end
print("Result = Double " .. text)
