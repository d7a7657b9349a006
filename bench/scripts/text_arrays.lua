local n = 0
local s = "Kuznetsov"
local t = "Kuznetsov Kuzma Kuzmich"
local b = {3, "Kuznetsov", "Kuznetsov Kuzma Kuzmich", "KuznetsovKuznetsov"}
local function same(x, y)
  if #x ~= #y then return false end
  for k = 1, #x do if x[k] ~= y[k] then return false end end
  return true
end
for i = 1, 500000 do
  local a = {3, s, t, s .. s}
  if same(a, b) then n = n + 1 end
end
print("Result = Integer " .. n)
