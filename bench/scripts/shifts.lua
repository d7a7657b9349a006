local h = 5381
for i = 0, 999 do
  for j = 0, 2999 do
    h = ((h << 5) + h + (i ~ j)) & 16777215
  end
end
print("Result = Integer " .. h)
