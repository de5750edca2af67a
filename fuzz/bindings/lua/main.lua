-- The binding fuzzer's driver, run as the game's main script by fuzz_bindings (see
-- fuzz/BindingFuzzHost.cpp). It walks everything registered for Lua -- each class table's
-- functions, field getters and setters, and every global function and module table that is
-- not part of Lua's own library -- and calls them with generated arguments: nil, booleans,
-- numbers at the edges, empty and long strings, tables, handlers, class tables, userdata of
-- the wrong class, live and destroyed engine objects, the receiver itself, its parent and
-- child. Every function it passes is a handler that lets go (lua/handlers.lua), and some
-- calls register one where the engine will call it. Calls happen in steps; after each the
-- host runs a frame of the client's main loop with the touches and keys the step queued
-- (lua/input.lua) delivered first. Every few steps a fresh scene replaces the running one.
-- A few objects are kept (retained) across steps while what they link to is let go, and every
-- getter of theirs is called later.
-- Every call is named to the host before it is made, so a crash names it.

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

collectgarbage("stop") -- collected at the start of each step (see settings.step)
math.randomseed(settings.seed)
local random = math.random

local CALLS_PER_STEP = 250
local WIRINGS_PER_STEP = 12 -- of those calls, registrations of handlers and what sets them off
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

-- Each class's own functions and fields, for calls on an object a handler reaches.
local targetsOf = {}
for _, target in ipairs(targets) do
  if target.class then
    local list = targetsOf[target.class] or {}
    list[#list + 1] = target
    targetsOf[target.class] = list
  end
end

-- A bound function by class and name (nil when the client has no such class or function).
local function bound(className, name)
  local class = registry[className]
  return type(class) == "table" and rawget(class, name) or nil
end

---------------------------------------------------------------------------------------------
-- Values

local pool = {}        -- ring of userdata seen
local poolNext = 1
local byClass = {}     -- class table -> ring of its instances (and its subclasses')

-- The registered classes of a userdata (or of a class table), its own first.
local function classChain(value)
  local chain = {}
  local class = type(value) == "userdata" and getmetatable(value) or classes[value] and value
  while type(class) == "table" and #chain < 32 do
    if classes[class] then chain[#chain + 1] = class end
    class = getmetatable(class)
  end
  return chain
end

local function isA(value, class)
  if class == nil then return false end
  for _, c in ipairs(classChain(value)) do
    if c == class then return true end
  end
  return false
end

local function remember(value)
  if type(value) ~= "userdata" then return end
  pool[poolNext] = value
  poolNext = poolNext % POOL_SIZE + 1
  for _, class in ipairs(classChain(value)) do
    local ring = byClass[class]
    if not ring then
      ring = { next = 1 }
      byClass[class] = ring
    end
    ring[ring.next] = value
    ring.next = ring.next % PER_CLASS + 1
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
local foreign = newproxy(true)

local function number()
  if random(3) == 1 then return random(-1000, 1000) / (random(4) == 1 and 7 or 1) end
  return NUMBERS[random(#NUMBERS)]
end

local parentOf, childOf   -- set below, with the trees
local handlerFor          -- set below, from lua/handlers.lua

-- A value for an argument of a call whose receiver is `receiver`.
local function value(receiver)
  local r = random(100)
  if r <= 8 then return nil
  elseif r <= 12 then return random(2) == 1
  elseif r <= 32 then return number()
  elseif r <= 42 then return STRINGS[random(#STRINGS)]
  elseif r <= 47 then return TABLES[random(#TABLES)]
  elseif r <= 50 then return handlerFor(receiver)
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

local handlerNames = setmetatable({}, { __mode = "k" }) -- handler -> "handler N"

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
    return handlerNames[v] or "function"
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

-- Whether the run has made all the calls it may: a replay stops where the run it replays
-- failed, handlers included.
local function pastLimit()
  return callLimit > 0 and callIndex >= callLimit
end

-- Objects a call retained for the script, not given back yet: handlers release them.
local RETAINED_MAX = 96
local retained = {}
local retain = bound("CCObject", "retain")

-- What a successful call gave the script a reference to: the receiver of retain, the result
-- of new or copy. Held here, it is released later or stays reachable, never dropped unreleased.
local function referenceTaken(name, fn, receiver, result)
  if fn == retain then return receiver end
  if name:match("%.new$") or name:match("%.copy$") then return result end
end

-- The director's stack holds at least this many scenes (more when calls pushed some): a pop
-- that would take the last one would end the program, so it is not made.
local sceneDepth = 0
local popScene, popToRootScene = bound("CCDirector", "popScene"), bound("CCDirector", "popToRootScene")

local function popEndsProgram(fn)
  if fn == popScene then
    if sceneDepth <= 1 then return true end
    sceneDepth = sceneDepth - 1
  elseif fn == popToRootScene then
    sceneDepth = math.min(sceneDepth, 1)
  end
  return false
end

local function getField(object, field) return object[field] end
local function setField(object, field, v) object[field] = v end

-- Keeps the userdata a call gave; returns its first result and whether it succeeded.
local function keep(ok, ...)
  if not ok then return nil, false end
  for i = 1, select("#", ...) do remember((select(i, ...))) end
  return (...), true
end

-- The calls under way, innermost last, with their arguments: a handler the engine runs from
-- one of them calls it again (a setter re-entered from its old child's handler).
local running = {}

-- Names the call (as `text`, or by its name and arguments) and makes it with args[1..count].
local function call(name, fn, count, text)
  if popEndsProgram(fn) then return nil end
  callIndex = callIndex + 1
  note(callIndex, text or describeCall(name, args, count))
  local receiver = args[1]
  running[#running + 1] = { name = name, fn = fn, count = count, args = { unpack(args, 1, count) } }
  local result, ok = keep(pcall(fn, unpack(args, 1, count)))
  running[#running] = nil
  local held = ok and referenceTaken(name, fn, receiver, result)
  if type(held) == "userdata" and #retained < RETAINED_MAX then
    retained[#retained + 1] = held
  end
  return result
end

-- A call with the given arguments.
local function callWith(name, fn, ...)
  local count = select("#", ...)
  for i = 1, count do args[i] = (select(i, ...)) end
  return call(name, fn, count)
end

-- Calls `target` on `receiver` (nil for a global function) with generated arguments.
local function callTarget(target, receiver, prefix)
  if target.field then
    args[1], args[2], args[3] = receiver, target.field, target.set and value(receiver) or nil
    call(target.name, target.set and setField or getField, 3, prefix .. target.name .. " on " .. describe(receiver)
      .. (target.set and " = " .. describe(args[3]) or ""))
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
  call(prefix .. target.name, target.fn, count)
end

local function fuzzOne(target)
  callTarget(target, receiverFor(target.class), "")
end

-- A call of one of `object`'s own functions or fields, or of one of its base classes'.
local function callSomethingOn(object, prefix)
  local chain = classChain(object)
  local class = chain[random(math.max(#chain, 1))]
  local target = class and pick(targetsOf[class] or {})
  if target then callTarget(target, object, prefix) end
end

---------------------------------------------------------------------------------------------
-- Trees: nodes, and widgets (no nodes: they hold the nodes that draw them)

local nodeClass = registry.CCNode
local widgetClass = registry.UIWidget
local objectAtIndex = bound("CCArray", "objectAtIndex")
local arrayCount = bound("CCArray", "count")
local cast = tolua.cast

local TREES = {
  { class = nodeClass, name = "CCNode", getParent = bound("CCNode", "getParent"),
    getChildren = bound("CCNode", "getChildren") },
  { class = widgetClass, name = "UIWidget", getParent = bound("UIWidget", "getParent"),
    getChildren = bound("UIWidget", "getChildren") },
}

local function treeOf(object)
  if type(object) ~= "userdata" then return nil end
  for _, tree in ipairs(TREES) do
    if isA(object, tree.class) then return tree end
  end
  return nil
end

-- Helpers that find relatives of a value, made as named calls like any other.
parentOf = function(object)
  local tree = treeOf(object)
  if not tree then return nil end
  return callWith("(relative) " .. tree.name .. ".getParent", tree.getParent, object)
end

-- A child at random, as a node or widget: a composite node's own parts are reachable this
-- way, and scripts can take them out of it.
childOf = function(object)
  local tree = treeOf(object)
  if not tree or not objectAtIndex or not arrayCount then return nil end
  local children = callWith("(relative) " .. tree.name .. ".getChildren", tree.getChildren, object)
  if children == nil then return nil end
  local count = callWith("(relative) CCArray.count", arrayCount, children)
  if type(count) ~= "number" or count < 1 then return nil end
  local index = random(0, count - 1)
  local child = callWith("(relative) CCArray.objectAtIndex", objectAtIndex, children, index)
  if child == nil then return nil end
  local ok, typed = pcall(cast, child, tree.name)
  if not ok then return nil end
  remember(typed)
  return typed
end

-- A live node or widget from the pool, or nil.
local function pooledTreeObject()
  for _ = 1, 4 do
    local candidate = pool[random(POOL_SIZE)]
    if candidate ~= nil and not isNull(candidate) and treeOf(candidate) then return candidate end
  end
  return nil
end

---------------------------------------------------------------------------------------------
-- Kept objects: retained across frames while what they link to is let go (an action's
-- target, a bone's armature, a widget's parent, a delegate), and asked for every link later.
-- A getter must hand back a live object or nil, never one that went.

local KEPT_MAX = 16
local KEPT_STEPS = 8    -- steps an object is kept
local ASKED_PER_STEP = 2
-- Classes whose objects link to others they do not hold; half the kept objects are of these.
local LINKING = { "CCAction", "CCBone", "CCArmatureAnimation", "CCTween", "CCMenuItem", "UIWidget", "CCSprite",
                  "CCParticleSystem", "CCNode" }
local kept = {}         -- { object =, steps = left }
local retainFn, releaseFn = bound("CCObject", "retain"), bound("CCObject", "release")

-- Each class's getters: functions named get... and field readers.
local gettersOf = {}
local function getters(object)
  local list = {}
  for _, class in ipairs(classChain(object)) do
    if gettersOf[class] == nil then
      gettersOf[class] = {}
      for _, target in ipairs(targetsOf[class] or {}) do
        local key = target.name:match("%.([^.]+)$")
        if (target.field and not target.set) or (target.fn and key:match("^get")) then
          table.insert(gettersOf[class], target)
        end
      end
    end
    for _, target in ipairs(gettersOf[class]) do list[#list + 1] = target end
  end
  return list
end

-- A getter of `object` called with the receiver alone; its result.
local function askLink(prefix, object, target)
  if target.field then
    args[1], args[2] = object, target.field
    return call(target.name, getField, 2, prefix .. target.name .. " on " .. describe(object))
  end
  args[1] = object
  return call(prefix .. target.name, target.fn, 1)
end

local function keepOne()
  if #kept >= KEPT_MAX or #retained >= RETAINED_MAX then return end
  local object
  local ring = random(2) == 1 and byClass[registry[pick(LINKING)]]
  if ring and #ring > 0 then object = ring[random(#ring)] else object = pool[random(POOL_SIZE)] end
  if object == nil or isNull(object) then return end
  callWith("(keep) CCObject.retain", retainFn, object)
  retained[#retained + 1] = object
  kept[#kept + 1] = { object = object, steps = KEPT_STEPS }
end

-- Gives back what was kept long enough (unless a handler released it already).
local function expireKept()
  for i = #kept, 1, -1 do
    local entry = kept[i]
    entry.steps = entry.steps - 1
    if entry.steps <= 0 then
      table.remove(kept, i)
      for at, held in ipairs(retained) do
        if rawequal(held, entry.object) then
          table.remove(retained, at)
          callWith("(keep) CCObject.release", releaseFn, entry.object)
          break
        end
      end
    end
  end
end

local function keptObject()
  local entry = pick(kept)
  return entry and entry.object
end

-- Lets go of what a kept object links to: one of its getters' results, taken out of its tree.
local takeOut -- set below, from lua/handlers.lua
local function letGoOfLink(prefix)
  local object = keptObject()
  local target = object ~= nil and pick(getters(object))
  if not target then return end
  local linked = askLink(prefix, object, target)
  if type(linked) == "userdata" and not isNull(linked) and treeOf(linked) then takeOut(prefix, linked) end
end

-- Every getter of a few kept objects.
local function askKept()
  for _ = 1, ASKED_PER_STEP do
    local object = keptObject()
    if object == nil then return end
    for _, target in ipairs(getters(object)) do
      if pastLimit() then return end
      askLink("(ask) ", object, target)
    end
  end
end

---------------------------------------------------------------------------------------------
-- Scenes

local director = CCDirector and CCDirector.sharedDirector and CCDirector:sharedDirector()
local sceneClass = registry.CCScene
local addChild = bound("CCNode", "addChild")

local function newScene()
  local scene = callWith("(scene) CCScene.create", rawget(sceneClass, "create"), sceneClass)
  return type(scene) == "userdata" and scene or nil
end

local function directorCall(name, scene)
  args[1], args[2] = director, scene
  call("(scene) CCDirector." .. name, rawget(registry.CCDirector, name), scene and 2 or 1)
end

local function runningScene(prefix)
  return callWith(prefix .. "CCDirector.getRunningScene", bound("CCDirector", "getRunningScene"), director)
end

-- The scene stack: a root scene, a few empty ones and the current scene on top. Made again
-- only after a pop, so the current scene keeps running (and its actions and scheduled
-- functions go on) from step to step.
local FILLER_SCENES = 4
local rootScene, currentScene
local fullDepth = 0
local function restack()
  if not (director and sceneClass) then return end
  if not rootScene then
    rootScene = newScene()
    if not rootScene then return end
    directorCall("runWithScene", rootScene)
  else
    directorCall("popToRootScene")
  end
  sceneDepth = 1
  for _ = 1, FILLER_SCENES do
    directorCall("pushScene", newScene())
    sceneDepth = sceneDepth + 1
  end
  if currentScene then
    directorCall("pushScene", currentScene)
    sceneDepth = sceneDepth + 1
  end
  fullDepth = sceneDepth
end

-- A new scene with a few nodes from the pool in it becomes the current scene.
local function freshScene()
  currentScene = newScene()
  if not currentScene then return nil end
  for _ = 1, 6 do
    local ring = byClass[nodeClass]
    local node = ring and ring[random(#ring)]
    if node then callWith("(scene) CCNode.addChild", addChild, currentScene, node) end
  end
  return currentScene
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
  if director then callWith("(scene) CCDirector.getScheduler", bound("CCDirector", "getScheduler"), director) end
end

---------------------------------------------------------------------------------------------
-- Handlers and input

-- What the handlers and the input use of the driver.
local driver = {
  random = random, pick = pick, bound = bound, registry = registry, classes = classes, classList = classList,
  isA = isA, byClass = byClass, callWith = callWith, callSomethingOn = callSomethingOn, pastLimit = pastLimit,
  retained = retained, treeOf = treeOf, parentOf = parentOf, childOf = childOf, pooledTreeObject = pooledTreeObject,
  director = director, runningScene = runningScene, addChild = addChild, freshScene = freshScene,
  handlerNames = handlerNames, settings = settings, image = resources .. "/images/sheet.png",
  nodeClass = nodeClass, sceneClass = sceneClass,
}
function driver.callIndex() return callIndex end
driver.letGoOfLink = letGoOfLink
-- Calls again, from a handler, the call under way that the engine ran it from: on the same
-- receiver, with the same arguments or one of them new.
function driver.callRunningAgain(prefix)
  local entry = running[#running]
  if entry == nil or type(entry.args[1]) ~= "userdata" then return end
  for i = 1, entry.count do args[i] = entry.args[i] end
  if entry.count > 1 and random(2) == 1 then args[random(2, entry.count)] = value(args[1]) end
  call(prefix .. "(again) " .. entry.name, entry.fn, entry.count)
end
-- Input the driver queues is named like a call, as the last thing before the frame.
function driver.noteInput(text)
  callIndex = callIndex + 1
  note(callIndex, text)
end
local handlers = require("lua.handlers")(driver)
handlerFor = handlers.handlerFor
takeOut = handlers.takeOut
local input = require("lua.input")(driver)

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

-- A step's calls, then the input for the frame the host runs after it. True while there is more.
function settings.step()
  -- Objects the collector holds go only here, at the same call in every run of a seed:
  -- collections that came when allocations happened to reach a threshold made a replay
  -- free them elsewhere.
  collectgarbage("collect")
  handlers.check()
  if pastLimit() then return false end
  handlers.refill()
  -- Frames and touches go on whatever the calls switched off.
  if director then
    callWith("(step) CCDirector.resume", bound("CCDirector", "resume"), director)
    local dispatcher = callWith("(step) CCDirector.getTouchDispatcher", bound("CCDirector", "getTouchDispatcher"),
      director)
    if dispatcher then
      callWith("(step) CCTouchDispatcher.setDispatchEvents", bound("CCTouchDispatcher", "setDispatchEvents"),
        dispatcher, true)
    end
  end
  if steps == 0 then seedInstances() end
  if sceneDepth < fullDepth or steps == 0 then restack() end
  if steps % STEPS_PER_SCENE == 0 and freshScene() then directorCall("replaceScene", currentScene) end
  steps = steps + 1
  expireKept()
  askKept()
  keepOne()
  letGoOfLink("(keep) ")
  for _ = 1, CALLS_PER_STEP do
    if pastLimit() then return false end
    if random(CALLS_PER_STEP) <= WIRINGS_PER_STEP then handlers.wire() else fuzzOne(nextTarget()) end
  end
  input.queue()
  handlers.refill()
  return true
end
