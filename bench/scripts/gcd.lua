local function gcd(a, b)
  if b == 0 then return a end
  local r = a % b
  local g = gcd(b, r)  -- a call, not a tail call: the script's routine returns through each level
  return g
end
local s = 0
for i = 1, 1000000 do
  local g = gcd(i * 7 + 3, i + 11)
  s = s + g
end
print("Result = Integer " .. s)
