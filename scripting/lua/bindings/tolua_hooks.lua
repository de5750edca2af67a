-- Loaded by the binding generator (-L) before it reads the declaration files.
--
-- "#define NAME VALUE" in a declaration file registers the constant with the value written
-- there, so the generated code does not depend on where (or whether) a header defines NAME.
-- A "#define NAME" without a value keeps the generator's own behaviour (the C++ name).
--
-- "register_modules NAME;" calls the C function NAME(tolua_S) at that place of the
-- registration: a package hands part of its order to code compiled elsewhere.

function parser_hook(s)
  local rb, re, opener = string.find(s, "^%s*register_modules%s+([%w_]+)%s*;")
  if rb then
    Verbatim(" " .. opener .. "(tolua_S);\n", "r")
    return string.sub(s, re + 1)
  end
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
