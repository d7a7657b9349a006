local n = 0
local p = "+7 (495) 123-45-67"
local name = "C:\\Base\\Contacts\\phones.alz"
local function extractFilePath(f) return f:match("^(.*[\\/:])") or "" end
for i = 1, 300000 do
  local q = p:gsub("%-", "")
  if q == "+7 (495) 1234567" then n = n + 1 end
  local dir = extractFilePath(name)
  if dir == "C:\\Base\\Contacts\\" then n = n + 1 end
end
print("Result = Integer " .. n)
