local n, prev = 0, ""
local first, last
for i = 1, 1000000 do
  if i % 3 == 0 then last = "Ivanov" else last = "Petrov" end
  if i % 4 < 2 then first = "Anna" else first = "Boris" end
  local key = last .. ", " .. first
  if key > prev then n = n + 1
  elseif key == prev then n = n + 2 end
  prev = key
end
print("Result = Integer " .. n)
