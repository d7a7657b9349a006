local n = 0
local s = "Petrov"
local l1 = "Petrov Petr Petrovich, Moscow"
local l2 = "Petrov Petr Petrovich, Minsk"
local w = "Petrova"
for i = 1, 1000000 do
  if s < l1 then n = n + 1 end
  if l2 < l1 then n = n + 1 end
  if l1 <= l2 then n = n - 5 end
  if w > s then n = n + 1 end
  if w >= l1 then n = n + 1 end
  if l1 == l2 then n = n - 7 end
end
print("Result = Integer " .. n)
