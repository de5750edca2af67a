-- The binding fuzzer's input (see lua/main.lua): after each step, what a player does before
-- the next frame, queued with the host as the window sends it, so the client's own input path
-- delivers it and the handlers it reaches run inside the engine's dispatch. The mouse's
-- button and three fingers press, move and lift, on nodes of the running scene or anywhere
-- in the window, across frames or as taps within one; the arrow keys tilt the
-- device; text is typed, deleted and entered.

return function(driver)
  local random, callWith, bound = driver.random, driver.callWith, driver.bound
  local settings = driver.settings

  local FINGERS = { -1, 0, 1, 2 } -- the mouse's left button, then fingers
  local ARROWS = { "Left", "Right", "Up", "Down" }
  local TYPED = { "a", "\226\130\172", "long text long text long text" }
  local FAR = 1e6

  local down = {} -- finger -> { x, y } while it is down
  local tilt      -- the arrow key held down

  local function said(text)
    driver.noteInput("(input) " .. text)
  end

  local function press(phase, finger, at)
    said(string.format("touch %s, finger %d at (%g, %g)", phase, finger, at[1], at[2]))
    settings.touch(phase, finger, at[1], at[2])
  end

  local function key(name, isDown)
    said("key " .. name .. (isDown and " down" or " up"))
    settings.key(name, isDown)
  end

  local function usable(x, y)
    return type(x) == "number" and type(y) == "number" and math.abs(x) < FAR and math.abs(y) < FAR
  end

  local function anywhere()
    local size = callWith("(input) CCDirector.getWinSize", bound("CCDirector", "getWinSize"), driver.director)
    local w, h = 640, 1136
    if size and usable(size.width, size.height) then w, h = size.width, size.height end
    return { random() * w, random() * h }
  end

  -- A point inside a running node's box, in world coordinates.
  local function pointOn(node)
    if not callWith("(input) CCNode.isRunning", bound("CCNode", "isRunning"), node) then return nil end
    local size = callWith("(input) CCNode.getContentSize", bound("CCNode", "getContentSize"), node)
    if not (size and usable(size.width, size.height)) then return nil end
    local at = callWith("(input) CCNode.convertToWorldSpace", bound("CCNode", "convertToWorldSpace"), node,
      ccp(random() * size.width, random() * size.height))
    if at and usable(at.x, at.y) then return { at.x, at.y } end
    return nil
  end

  -- Mostly a point on a node a few levels down the running scene, where its handlers are.
  local function aim()
    if random(10) <= 7 then
      local object = driver.runningScene("(input) ")
      for _ = 1, random(3) do
        local child = object and driver.childOf(object)
        if child == nil then break end
        object = child
      end
      local at = object and pointOn(object)
      if at then return at end
    end
    return anywhere()
  end

  local function touches()
    for _, finger in ipairs(FINGERS) do
      local at = down[finger]
      if at then
        local r = random(4)
        if r == 1 then
          press("ended", finger, at)
          down[finger] = nil
        elseif r == 2 then
          down[finger] = aim()
          press("moved", finger, down[finger])
        end
      elseif random(3) == 1 then
        at = aim()
        press("began", finger, at)
        if random(2) == 1 then press("ended", finger, at) else down[finger] = at end
      end
    end
  end

  local function keys()
    if tilt then
      key(tilt, false)
      tilt = nil
    elseif random(6) == 1 then
      tilt = driver.pick(ARROWS)
      key(tilt, true)
    end
    local r = random(20)
    if r == 1 then
      local text = driver.pick(TYPED)
      said(string.format("text %q", text))
      settings.text(text)
    elseif r <= 3 then
      local name = r == 2 and "Backspace" or "Return"
      key(name, true)
      key(name, false)
    end
  end

  local input = {}

  function input.queue()
    touches()
    keys()
  end

  return input
end
