-- The binding fuzzer's driver, run as the game's main script by fuzz_bindings (see
-- fuzz/BindingFuzzHost.cpp). It walks everything registered for Lua -- each class table's
-- functions, field getters and setters, and every global function and module table that is
-- not part of Lua's own library -- and calls them with generated arguments: nil, booleans,
-- numbers at the edges, empty and long strings, tables, functions, class tables, userdata of
-- the wrong class, live and destroyed engine objects, the receiver itself, its parent and
-- child. Calls happen in steps between frames; every few steps a fresh scene replaces the
-- running one. Every call is named to the host before it is made, so a crash names it.

local settings = BINDING_FUZZ
BINDING_FUZZ = nil
local note = settings.note
if settings.trace then
  local quiet = note
  note = function(index, text)
    io.stderr:write(index, " ", text, "\n")
    quiet(index, text)
  end
end
local callLimit = settings.calls
local resources = settings.resources

math.randomseed(settings.seed)
local random = math.random

local CALLS_PER_STEP = 250
local STEPS_PER_SCENE = 20
local POOL_SIZE = 512       -- userdata kept for later calls (live or destroyed)
local PER_CLASS = 12        -- instances kept per class

-- Calls that end the program on purpose: the fuzzer would stop, not crash.
local SKIP = {
  ["CCDirector.endToLua"] = true,
}

-- Lua's own library (and this driver's helpers) are not bindings.
local LUA_LIBRARY = {}
for name in ([[assert collectgarbage dofile error gcinfo getfenv getmetatable ipairs load loadfile
    loadstring module newproxy next pairs pcall print rawequal rawget rawset require select setfenv
    setmetatable tonumber tostring type unpack xpcall coroutine debug io jit math os package string table
    bit ffi _G _VERSION]]):gmatch("%S+") do
  LUA_LIBRARY[name] = true
end

local registry = debug.getregistry()
local toluaType, isNull = tolua.type, tolua.isnull
local sortedKeys = function(t)
  local keys = {}
  for k in pairs(t) do
    if type(k) == "string" then keys[#keys + 1] = k end
  end
  table.sort(keys)
  return keys
end

---------------------------------------------------------------------------------------------
-- What is registered

local targets = {}     -- { name =, fn =, class = } or { name =, field =, class =, set = }
local classes = {}     -- class table -> its name
local classList = {}

local function addFunctions(owner, prefix, class)
  for _, key in ipairs(sortedKeys(owner)) do
    local value = rawget(owner, key)
    local name = prefix .. "." .. key
    if type(value) == "function" and key:sub(1, 1) ~= "." and key ~= "__gc" and not SKIP[name] then
      targets[#targets + 1] = { name = name, fn = value, class = class }
    end
  end
end

local function addFields(class, name)
  for _, kind in ipairs({ ".get", ".set" }) do
    local accessors = rawget(class, kind)
    if type(accessors) == "table" then
      for _, field in ipairs(sortedKeys(accessors)) do
        targets[#targets + 1] = { name = name .. "." .. field .. (kind == ".set" and " =" or ""), field = field,
                                  class = class, set = kind == ".set" }
      end
    end
  end
end

for _, name in ipairs(sortedKeys(_G)) do
  local value = _G[name]
  if not LUA_LIBRARY[name] then
    if type(value) == "function" then
      targets[#targets + 1] = { name = name, fn = value }
    elseif type(value) == "table" and registry[name] == value then
      classes[value] = name
      classList[#classList + 1] = value
      addFunctions(value, name, value)
      addFields(value, name)
    elseif type(value) == "table" then
      addFunctions(value, name, nil)
    end
  end
end

-- BINDING_FUZZ_CLASSES (names separated by commas) limits the calls to those classes' own
-- functions and fields; every class still makes the values they are called with.
local focus = os.getenv("BINDING_FUZZ_CLASSES")
if focus and focus ~= "" then
  local wanted = {}
  for name in focus:gmatch("[^,%s]+") do wanted[name] = true end
  local kept = {}
  for _, target in ipairs(targets) do
    if target.class and wanted[classes[target.class]] then kept[#kept + 1] = target end
  end
  targets = kept
end

---------------------------------------------------------------------------------------------
-- Values

local pool = {}        -- ring of userdata seen
local poolNext = 1
local byClass = {}     -- class table -> ring of its instances (and its subclasses')

local function remember(value)
  if type(value) ~= "userdata" then return end
  pool[poolNext] = value
  poolNext = poolNext % POOL_SIZE + 1
  local class = getmetatable(value)
  local depth = 0
  while type(class) == "table" and depth < 32 do
    if classes[class] then
      local ring = byClass[class]
      if not ring then
        ring = { next = 1 }
        byClass[class] = ring
      end
      ring[ring.next] = value
      ring.next = ring.next % PER_CLASS + 1
    end
    class = getmetatable(class)
    depth = depth + 1
  end
end

local function pick(list)
  if #list == 0 then return nil end
  return list[random(#list)]
end

local NUMBERS = { 0, -1, 1, 2, 3, 7, 16, 255, 256, 65535, 2 ^ 31, -2 ^ 31, 2 ^ 31 - 1, 2 ^ 32, 2 ^ 53, -2 ^ 53,
                  0 / 0, math.huge, -math.huge, 1e308, -1e308, 5e-324, 0.5, -0.5, 1e-7, 3.75 }
local LONG = string.rep("long text ", 500)
local STRINGS = { "", "a", "0", "-1", "nan", LONG, string.rep("\255\254", 40), "abc\0def", "%s%s%n%d",
                  "../../../../etc/passwd", "/", ".", "127.0.0.1", "\226\130\172 \228\189\160\229\165\189",
                  resources .. "/images/sheet.png", resources .. "/images/sheet.plist",
                  resources .. "/fonts/pixel.fnt", resources .. "/fonts/pixel.png", "images/sheet.png",
                  "fonts/pixel.fnt", "missing.png" }
local selfTable = {}
selfTable.me = selfTable
local TABLES = { {}, { 1, 2, 3 }, { x = 1, y = 2, width = 3, height = 4 }, selfTable, { "a", false, {} },
                 setmetatable({}, { __index = function() error("no such field") end }) }
local FUNCTIONS = { function() end, function() error("handler failed") end, function(...) return ... end,
                    function() return 1, "x", {} end }
local foreign = newproxy(true)

local function number()
  if random(3) == 1 then return random(-1000, 1000) / (random(4) == 1 and 7 or 1) end
  return NUMBERS[random(#NUMBERS)]
end

local parentOf, childOf   -- set below, when the node class is known
local restack                  -- set below, with the scenes

-- A value for an argument of a call whose receiver is `receiver`.
local function value(receiver)
  local r = random(100)
  if r <= 8 then return nil
  elseif r <= 12 then return random(2) == 1
  elseif r <= 32 then return number()
  elseif r <= 42 then return STRINGS[random(#STRINGS)]
  elseif r <= 47 then return TABLES[random(#TABLES)]
  elseif r <= 50 then return FUNCTIONS[random(#FUNCTIONS)]
  elseif r <= 53 then return pick(classList)
  elseif r <= 54 then return foreign
  elseif r <= 58 and receiver ~= nil then return receiver
  elseif r <= 62 and type(receiver) == "userdata" then return parentOf(receiver)
  elseif r <= 66 and type(receiver) == "userdata" then return childOf(receiver)
  end
  return pool[random(POOL_SIZE)]
end

local function receiverFor(class)
  local r = random(100)
  local ring = class and byClass[class]
  if r <= 55 and ring and #ring > 0 then return ring[random(#ring)]
  elseif r <= 80 and class then return class
  end
  return value(nil)
end

---------------------------------------------------------------------------------------------
-- Naming calls

local function describe(v)
  local kind = type(v)
  if kind == "string" then
    if #v > 40 then return string.format("%q..(%d bytes)", v:sub(1, 40), #v) end
    return string.format("%q", v)
  elseif kind == "userdata" then
    if v == foreign then return "<foreign userdata>" end
    return "<" .. tostring(toluaType(v)) .. (isNull(v) and " destroyed>" or ">")
  elseif kind == "table" then
    if classes[v] then return "class " .. classes[v] end
    return "{table}"
  elseif kind == "function" then
    return "function"
  end
  return tostring(v)
end

local function describeCall(name, args, count)
  local parts = {}
  for i = 1, count do parts[i] = describe(args[i]) end
  return name .. "(" .. table.concat(parts, ", ") .. ")"
end

---------------------------------------------------------------------------------------------
-- Calls

local callIndex = 0
local args = {}

local function getField(object, field) return object[field] end
local function setField(object, field, v) object[field] = v end

-- Keeps the userdata a call gave; returns its first result.
local function keep(ok, ...)
  if not ok then return nil end
  for i = 1, select("#", ...) do remember((select(i, ...))) end
  return (...)
end

local function call(name, fn, count)
  callIndex = callIndex + 1
  note(callIndex, describeCall(name, args, count))
  return keep(pcall(fn, unpack(args, 1, count)))
end

local function fuzzOne(target)
  local receiver = receiverFor(target.class)
  if target.field then
    args[1], args[2], args[3] = receiver, target.field, value(receiver)
    callIndex = callIndex + 1
    note(callIndex, target.name .. " on " .. describe(receiver) .. (target.set and " = " .. describe(args[3]) or ""))
    if target.set then keep(pcall(setField, receiver, target.field, args[3]))
    else keep(pcall(getField, receiver, target.field)) end
    return
  end
  local count = random(0, 4)
  if target.class then
    count = count + 1
    args[1] = receiver
    for i = 2, count do args[i] = value(receiver) end
  else
    for i = 1, count do args[i] = value(nil) end
  end
  call(target.name, target.fn, count)
  -- After a pop to the root, one more pop in the same step would end the program.
  if target.name == "CCDirector.popToRootScene" then restack() end
end

-- Helpers that find relatives of a value, made as named calls like any other.
local nodeClass = registry.CCNode
local getParent = nodeClass and rawget(nodeClass, "getParent")
local getChildren = nodeClass and rawget(nodeClass, "getChildren")
local objectAtIndex = registry.CCArray and rawget(registry.CCArray, "objectAtIndex")

parentOf = function(object)
  if not getParent then return nil end
  callIndex = callIndex + 1
  note(callIndex, "(relative) CCNode.getParent(" .. describe(object) .. ")")
  local ok, parent = pcall(getParent, object)
  return ok and parent or nil
end

local arrayCount = registry.CCArray and rawget(registry.CCArray, "count")
local cast = tolua.cast

-- A child at random, as a node: a composite node's own parts are reachable this way, and
-- scripts can take them out of it.
childOf = function(object)
  if not getChildren or not objectAtIndex or not arrayCount then return nil end
  callIndex = callIndex + 1
  note(callIndex, "(relative) CCNode.getChildren(" .. describe(object) .. ")")
  local ok, children = pcall(getChildren, object)
  if not ok or children == nil then return nil end
  local counted, count = pcall(arrayCount, children)
  if not counted or type(count) ~= "number" or count < 1 then return nil end
  local index = random(0, count - 1)
  callIndex = callIndex + 1
  note(callIndex, "(relative) CCArray.objectAtIndex(" .. describe(children) .. ", " .. index .. ") as CCNode")
  local found, child = pcall(objectAtIndex, children, index)
  if not found or child == nil then return nil end
  local node = cast(child, "CCNode")
  remember(node)
  return node
end

---------------------------------------------------------------------------------------------
-- Scenes

local director = CCDirector and CCDirector.sharedDirector and CCDirector:sharedDirector()
local sceneClass = registry.CCScene
local addChild = nodeClass and rawget(nodeClass, "addChild")

local function newScene()
  args[1] = sceneClass
  local scene = call("(scene) CCScene.create", rawget(sceneClass, "create"), 1)
  return type(scene) == "userdata" and scene or nil
end

local function directorCall(name, scene)
  args[1], args[2] = director, scene
  call("(scene) CCDirector." .. name, rawget(registry.CCDirector, name), scene and 2 or 1)
end

-- The scene stack before each step: a root scene, a few empty ones and the current scene on
-- top. Popping the last scene ends the program, so the calls of a step must not get there.
local FILLER_SCENES = 4
local rootScene, currentScene
restack = function()
  if not (director and sceneClass) then return end
  if not rootScene then
    rootScene = newScene()
    if not rootScene then return end
    directorCall("runWithScene", rootScene)
  end
  directorCall("popToRootScene")
  for _ = 1, FILLER_SCENES do directorCall("pushScene", newScene()) end
  if currentScene then directorCall("pushScene", currentScene) end
end

-- A new scene with a few nodes from the pool in it becomes the current scene.
local function freshScene()
  currentScene = newScene()
  if not currentScene then return end
  for _ = 1, 6 do
    local ring = byClass[nodeClass]
    local node = ring and ring[random(#ring)]
    if node then
      args[1], args[2] = currentScene, node
      call("(scene) CCNode.addChild", addChild, 2)
    end
  end
end

-- Every class gets instances first: its constructors and shared objects, called on the class.
local function seedInstances()
  for _, class in ipairs(classList) do
    for _, key in ipairs(sortedKeys(class)) do
      local fn = rawget(class, key)
      if type(fn) == "function" and (key:match("^create") or key:match("^shared") or key == "new"
                                     or key:match("^get.*Instance")) then
        for _ = 1, 3 do
          local count = random(1, 3)
          args[1] = class
          for i = 2, count do args[i] = value(nil) end
          call(classes[class] .. "." .. key, fn, count)
        end
      end
    end
  end
end

---------------------------------------------------------------------------------------------
-- Steps

local order = {}
for i = 1, #targets do order[i] = i end
local orderAt = #order + 1
local steps = 0

local function nextTarget()
  if orderAt > #order then
    for i = #order, 2, -1 do
      local j = random(i)
      order[i], order[j] = order[j], order[i]
    end
    orderAt = 1
  end
  orderAt = orderAt + 1
  return targets[order[orderAt - 1]]
end

io.stderr:write(string.format("binding fuzzer: %d functions and fields of %d classes and the global table\n",
  #targets, #classList))

function settings.step()
  if director then
    args[1] = director
    call("(step) CCDirector.resume", rawget(registry.CCDirector, "resume"), 1)
  end
  if steps % STEPS_PER_SCENE == 0 then
    if steps == 0 then seedInstances() end
    freshScene()
  end
  restack()
  steps = steps + 1
  for _ = 1, CALLS_PER_STEP do
    if callLimit > 0 and callIndex >= callLimit then return false end
    fuzzOne(nextTarget())
  end
  return true
end
