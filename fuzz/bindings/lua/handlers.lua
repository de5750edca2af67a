-- The binding fuzzer's handlers (see lua/main.lua): every function the driver passes to a
-- bound function is one. When the engine calls it, it lets go of what it can reach -- random
-- pooled nodes and widgets taken out of their trees with and without cleanup, the object it
-- was registered on, that object's parent, the running scene's children, objects the
-- driver's calls retained, what the driver's kept objects link to -- replaces the running
-- scene, calls again the call under way that ran it (on its receiver: a setter re-entered from
-- its old child's handler), or calls a bound function on an object it reaches; then it answers as handlers do (nothing, a flag, a number, its own
-- arguments, several values, or an error). The engine method that called it goes on
-- afterwards: that is what is tested. The wirings below register handlers where the engine
-- calls them and set them off.

return function(driver)
  local random, pick, callWith, bound, isA = driver.random, driver.pick, driver.callWith, driver.bound, driver.isA
  local isNull = tolua.isnull

  local DEPTH = 2     -- a handler run by a handler's own calls lets go too; one run by that only answers
  local BUDGET = 300  -- calls the handlers make in a step's calls, and again in the frame after it
  local RUNS = 4      -- runs of one handler that let go: a handler called every frame does not crowd out the rest

  local depth, budget = 0, 0
  local fault -- an error of the driver's own code inside a handler, raised by the next step
  local serial = 0

  -- Ways out of a tree: from the object itself or through its parent; `cleanup` a flag.
  local REMOVALS = {
    CCNode = {
      { "removeFromParentAndCleanup", function(object, parent, cleanup) return object, cleanup end },
      { "removeChild", function(object, parent, cleanup) return parent, object, cleanup end, viaParent = true },
      { "removeAllChildrenWithCleanup", function(object, parent, cleanup) return parent, cleanup end,
        viaParent = true },
    },
    UIWidget = {
      { "removeFromParent", function(object) return object end },
      { "removeChild", function(object, parent) return parent, object end, viaParent = true },
      { "removeAllChildren", function(object, parent) return parent end, viaParent = true },
    },
  }

  local function takeOut(tag, object)
    local tree = object ~= nil and driver.treeOf(object)
    if not tree then return end
    local removal = pick(REMOVALS[tree.name])
    local parent = removal.viaParent and driver.parentOf(object)
    if removal.viaParent and parent == nil then return end
    local fn = bound(tree.name, removal[1])
    callWith(tag .. tree.name .. "." .. removal[1], fn, removal[2](object, parent, random(2) == 1))
  end

  -- The first userdata among a handler's arguments (the sender, the node, the touched widget).
  local function firstObject(...)
    for i = 1, select("#", ...) do
      local v = select(i, ...)
      if type(v) == "userdata" then return v end
    end
    return nil
  end

  local function emptyRunningScene(tag)
    local scene = driver.runningScene(tag)
    if scene == nil then return end
    if random(3) == 1 then
      callWith(tag .. "CCNode.removeAllChildrenWithCleanup", bound("CCNode", "removeAllChildrenWithCleanup"), scene,
        random(2) == 1)
    else
      takeOut(tag, driver.childOf(scene))
    end
  end

  local function releaseRetained(tag)
    local list = driver.retained
    if #list == 0 then return end
    local at = random(#list)
    local object = list[at]
    list[at] = list[#list]
    list[#list] = nil
    callWith(tag .. "CCObject.release", bound("CCObject", "release"), object)
  end

  -- Transitions made by create(duration, scene), for scene replacements.
  local transitions = {}
  for _, class in ipairs(driver.classList) do
    local name = driver.classes[class]
    if name:match("^CCTransition") and rawget(class, "create") then transitions[#transitions + 1] = class end
  end

  local function replaceScene(tag)
    local scene = driver.freshScene()
    if scene == nil then return end
    local transition = random(2) == 1 and pick(transitions)
    if transition then
      scene = callWith(tag .. driver.classes[transition] .. ".create", rawget(transition, "create"), transition,
        random(1, 8) / 20, scene) or scene
    end
    callWith(tag .. "CCDirector.replaceScene", bound("CCDirector", "replaceScene"), driver.director, scene)
  end

  -- What a handler can reach: what it was registered on, what it was given, their relatives.
  local function reachable(receiver, given)
    local r = random(5)
    local start = (r <= 2 or given == nil) and receiver or given
    if type(start) ~= "userdata" then return driver.pooledTreeObject() end
    if r == 4 then return driver.parentOf(start) end
    if r == 5 then return driver.childOf(start) end
    return start
  end

  -- Scene-wide let-go is rarer than the rest: it ends what other handlers were set up on.
  local function letGo(tag, receiver, given)
    local r = random(100)
    if r <= 20 then takeOut(tag, driver.pooledTreeObject())
    elseif r <= 40 then takeOut(tag, (random(2) == 1 or given == nil) and receiver or given)
    elseif r <= 52 then
      local parent = type(receiver) == "userdata" and driver.parentOf(receiver)
      if parent then takeOut(tag, parent) end
    elseif r <= 57 then emptyRunningScene(tag)
    elseif r <= 67 then releaseRetained(tag)
    elseif r <= 69 then replaceScene(tag)
    elseif r <= 75 then driver.letGoOfLink(tag)
    elseif r <= 83 then driver.callRunningAgain(tag)
    else
      local object = reachable(receiver, given)
      if object ~= nil then driver.callSomethingOn(object, tag) end
    end
  end

  local function answer(...)
    local r = random(10)
    if r <= 3 then return true
    elseif r == 4 then return false
    elseif r == 5 then return random(0, 3)
    elseif r == 6 then return ...
    elseif r == 7 then return 1, "x", {}
    elseif r == 8 then error("handler failed")
    end
  end

  local handlers = { takeOut = takeOut }

  -- A handler for a call whose receiver is `receiver` (that object, a class table or nil).
  function handlers.handlerFor(receiver)
    serial = serial + 1
    local name = "handler " .. serial
    local tag = "(" .. name .. ") "
    local runs = 0
    local function handler(...)
      if depth < DEPTH and budget > 0 and runs < RUNS and not driver.pastLimit() then
        runs = runs + 1
        depth = depth + 1
        local given = firstObject(...)
        local before = driver.callIndex()
        local ok, problem = pcall(function()
          for _ = 1, random(3) do letGo(tag, receiver, given) end
        end)
        depth = depth - 1
        if depth == 0 then budget = budget - (driver.callIndex() - before) end
        if not ok then fault = fault or problem end
      end
      return answer(...)
    end
    driver.handlerNames[handler] = name
    return handler
  end

  -- Raises what went wrong in the driver's own code inside a handler since the last step.
  function handlers.check()
    if fault then error("in a handler: " .. tostring(fault), 0) end
  end

  function handlers.refill() budget = BUDGET end

  -- Registrations of handlers where the engine calls them, and calls that set them off: the
  -- class, the function, the arguments after the receiver (h: a new handler for it), the
  -- function that switches it on, if any.
  local NOTICES = { "let go", "a" }
  local CONTROL_EVENTS = { 1, 2, 4, 8, 16, 32, 64, 128, 256, 511 }
  local function callAction(h)
    local delay = callWith("(wire) CCDelayTime.create", bound("CCDelayTime", "create"), driver.registry.CCDelayTime,
      random(0, 4) / 40)
    local callClass = random(2) == 1 and "CCCallFunc" or "CCCallFuncN"
    local callFunc = callWith("(wire) " .. callClass .. ".create", bound(callClass, "create"),
      driver.registry[callClass], h)
    local action = callWith("(wire) CCSequence.createWithTwoActions", bound("CCSequence", "createWithTwoActions"),
      driver.registry.CCSequence, delay, callFunc)
    if action and random(3) == 1 then
      action = callWith("(wire) CCRepeatForever.create", bound("CCRepeatForever", "create"),
        driver.registry.CCRepeatForever, action)
    end
    return action
  end
  local WIRINGS = {
    { "CCNode", "registerScriptHandler", function(h) return h end },
    { "CCNode", "scheduleUpdateWithPriorityLua", function(h) return h, random(-2, 2) end },
    { "CCNode", "runAction", callAction },
    { "CCScheduler", "scheduleScriptFunc", function(h) return h, random(0, 4) / 20, false end },
    { "CCLayer", "registerScriptTouchHandler", function(h) return h, random(2) == 1, random(-2, 2), random(2) == 1 end,
      on = "setTouchEnabled" },
    { "CCLayer", "registerScriptAccelerateHandler", function(h) return h end, on = "setAccelerometerEnabled" },
    { "CCMenuItem", "registerScriptTapHandler", function(h) return h end },
    { "CCMenuItem", "activate", function() end },
    { "CCNotificationCenter", "registerScriptObserver",
      function(h) return driver.pooledTreeObject(), h, pick(NOTICES) end },
    { "CCNotificationCenter", "postNotification", function() return pick(NOTICES) end },
    { "CCControl", "addHandleOfControlEvent", function(h) return h, pick(CONTROL_EVENTS) end },
    { "CCControl", "sendActionsForControlEvents", function() return pick(CONTROL_EVENTS) end },
    { "CCScrollView", "registerScriptHandler", function(h) return h, random(0, 1) end },
    { "CCTableView", "registerScriptHandler", function(h) return h, random(0, 7) end },
    { "CCEditBox", "registerScriptEditBoxHandler", function(h) return h end },
    { "UIWidget", "addTouchEventListener", function(h) return h end, on = "setTouchEnabled" },
    { "UICheckBox", "addEventListenerCheckBox", function(h) return h end },
    { "UISlider", "addPercentChangedEvent", function(h) return h end },
    { "UIPageView", "addEventListenerPageView", function(h) return h end },
    { "UIListViewExTwo", "setListExTwoListener", function(h) return h end },
  }
  local wirings = {}
  for _, row in ipairs(WIRINGS) do
    local class = driver.registry[row[1]]
    if type(class) == "table" and bound(row[1], row[2]) then
      wirings[#wirings + 1] = { class = class, name = row[1] .. "." .. row[2], fn = bound(row[1], row[2]),
                                args = row[3], on = row.on and bound(row[1], row.on),
                                onName = row.on and row[1] .. "." .. row.on }
    end
  end

  local function addTo(scene, holderClass, object, add)
    local holder = callWith("(wire) " .. holderClass .. ".create", bound(holderClass, "create"),
      driver.registry[holderClass])
    if holder == nil then return end
    callWith("(wire) CCNode.addChild", driver.addChild, scene, holder)
    callWith("(wire) " .. holderClass .. "." .. add, bound(holderClass, add), holder, object)
  end

  -- Puts an object that is in no tree where the engine reaches it: a node on the running
  -- scene, a menu item in a new menu there, a widget on a new UI layer there.
  local function place(object)
    local tree = driver.treeOf(object)
    if not tree or isA(object, driver.sceneClass) or driver.parentOf(object) ~= nil then return end
    local scene = driver.runningScene("(wire) ")
    if scene == nil then return end
    if tree.class ~= driver.nodeClass then
      if driver.registry.UILayer then addTo(scene, "UILayer", object, "addWidget") end
    elseif isA(object, driver.registry.CCMenuItem) and driver.registry.CCMenu then
      addTo(scene, "CCMenu", object, "addChild")
    else
      callWith("(wire) CCNode.addChild", driver.addChild, scene, object)
    end
  end

  -- Classes with a create function, by the class they are (subclasses of the wired ones).
  local makers = {}
  local function makersOf(class)
    if makers[class] == nil then
      makers[class] = {}
      for _, candidate in ipairs(driver.classList) do
        if rawget(candidate, "create") and isA(candidate, class) then makers[class][#makers[class] + 1] = candidate end
      end
    end
    return makers[class]
  end

  -- An argument for create: an image, a text, a node or widget, a number.
  local function material()
    local r = random(4)
    if r == 1 then return driver.image
    elseif r == 2 then return "a"
    elseif r == 3 then return driver.pooledTreeObject()
    end
    return random(0, 3)
  end

  -- A live instance of `class`: half the time a part of a composite node or widget (what
  -- the composite's own setters replace), else one from the pool, else a new one of it or
  -- of a subclass (or nil).
  local function liveInstance(class)
    if random(2) == 1 then
      local part = driver.childOf(driver.pooledTreeObject())
      if part ~= nil and isA(part, class) then return part end
    end
    local ring = driver.byClass[class]
    for _ = 1, 4 do
      local candidate = ring and ring[random(#ring)]
      if candidate ~= nil and not isNull(candidate) then return candidate end
    end
    for _ = 1, 3 do
      local maker = pick(makersOf(class))
      if maker == nil then return nil end
      local given = { material(), material() }
      local made = callWith("(wire) " .. driver.classes[maker] .. ".create", rawget(maker, "create"), maker,
        unpack(given, 1, random(0, 2)))
      if type(made) == "userdata" and isA(made, class) then return made end
    end
    return nil
  end

  -- One registration or trigger on a live instance of its class, which a third of the time
  -- the script also retains, put where the engine reaches it.
  function handlers.wire()
    local row = pick(wirings)
    local receiver = row and liveInstance(row.class)
    if receiver == nil then return end
    callWith("(wire) " .. row.name, row.fn, receiver, row.args(handlers.handlerFor(receiver)))
    if row.on then callWith("(wire) " .. row.onName, row.on, receiver, true) end
    if random(3) == 1 then callWith("(wire) CCObject.retain", bound("CCObject", "retain"), receiver) end
    place(receiver)
  end

  return handlers
end
