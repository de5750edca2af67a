-- Loaded by the binding generator (-L) before it reads the declaration files.
--
-- "#define NAME VALUE" in a declaration file registers the constant with the value written
-- there, so the generated code does not depend on where (or whether) a header defines NAME.
-- A "#define NAME" without a value keeps the generator's own behaviour (the C++ name).

function parser_hook(s)
  local b, e, name, value = string.find(s, "^%s*#define%s+([%w_]+)[ \t]+([^\n]-)%s*\n%s*")
  if b and value ~= "" then
    local define = Define(name)
    define.value = value
    return string.sub(s, e + 1)
  end
  return nil
end

local registerDefine = classDefine.register
function classDefine:register(pre)
  if not self.value then
    return registerDefine(self, pre)
  end
  output((pre or '') .. 'tolua_constant(tolua_S,"' .. self.lname .. '",(lua_Number)(' .. self.value .. '));')
end
