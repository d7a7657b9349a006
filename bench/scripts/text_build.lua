local s, t, u = "", "", ""
for i = 1, 30000 do
  s = s .. "name"
  s = s .. "; "
  u = u .. "name; "
  if i % 2 == 0 then t = t .. "x" end
end
print("Result = Boolean " .. ((s == u and s .. t ~= t .. s) and "True" or "False"))
