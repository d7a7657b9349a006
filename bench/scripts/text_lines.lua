local s, n = "", 0
for i = 1, 20000 do
  local line = "Sidorov" .. " " .. "Sidor"
  s = s .. line .. "\r\n"
  if line == "Sidorov Sidor" then n = n + 1 end
end
print("Result = Integer " .. n)
