-- Lists what the client registers for Lua, for the API reference (api_reference.py runs the
-- client with this as the game's main script). It walks the global table as the client
-- leaves it after its registration: class tables with their own functions, fields and
-- constants, other tables of functions, global functions, variables and constants; Lua's own
-- library is left out. One line each, sorted, into the file "listing.txt" beside this script:
--   class NAME BASE                     (BASE "-" for none)
--   function OWNER NAME                 (OWNER "-" for the global table)
--   field OWNER NAME get|get/set
--   constant OWNER NAME
--   table NAME                          (a table of functions that is no class)

local LUA_LIBRARY = {}
for name in ([[assert collectgarbage dofile error gcinfo getfenv getmetatable ipairs load loadfile
    loadstring module newproxy next pairs pcall print rawequal rawget rawset require select setfenv
    setmetatable tonumber tostring type unpack xpcall coroutine debug io jit math os package string table
    bit _G _VERSION]]):gmatch("%S+") do
  LUA_LIBRARY[name] = true
end

local registry = debug.getregistry()
local lines = {}
local function add(...)
  lines[#lines + 1] = table.concat({ ... }, " ")
end

-- Entries of a class table that are the runtime's machinery, not something a script calls.
local function isMachinery(key)
  return key:sub(1, 1) == "." or key:sub(1, 2) == "__" or key == "tolua_ubox"
end

local function listFields(owner, name)
  local getters, setters = rawget(owner, ".get"), rawget(owner, ".set")
  if type(getters) ~= "table" then return end
  for field in pairs(getters) do
    if type(field) == "string" then
      add("field", name, field, (type(setters) == "table" and rawget(setters, field)) and "get/set" or "get")
    end
  end
end

local function listMembers(owner, name)
  for key, value in pairs(owner) do
    if type(key) == "string" and not isMachinery(key) then
      if type(value) == "function" then
        add("function", name, key)
      elseif type(value) == "number" then
        add("constant", name, key)
      end
    end
  end
  listFields(owner, name)
end

for name, value in pairs(_G) do
  if type(name) == "string" and not LUA_LIBRARY[name] then
    if type(value) == "function" then
      add("function", "-", name)
    elseif type(value) == "number" then
      add("constant", "-", name)
    elseif type(value) == "table" and registry[name] == value then
      local base = getmetatable(value) and registry[getmetatable(value)]
      add("class", name, (base and base ~= "tolua_commonclass") and base or "-")
      listMembers(value, name)
    elseif type(value) == "table" then
      add("table", name)
      listMembers(value, name)
    end
  end
end
-- Global variables live in the global table's own accessors.
listFields(getmetatable(_G) or {}, "-")

table.sort(lines)
local here = debug.getinfo(1, "S").source:match("^@(.*)[/\\]") or "."
local out = assert(io.open(here .. "/listing.txt", "w"))
out:write(table.concat(lines, "\n"), "\n")
out:close()
