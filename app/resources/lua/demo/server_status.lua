-- The game-server connection as one line of status: tries the configured address once and
-- reports connecting, connected or the error state.
local support = require("lua.demo.support")

local status = {}

local GREY = { 180, 180, 190 }
local GREEN = { 120, 230, 140 }
local RED = { 255, 110, 100 }

-- Text and colour for a connection state (TcpManager's ConnectState values 0..3).
local function describe(state, address)
    if state == 1 then
        return "Server " .. address .. ": connecting...", GREY
    elseif state == 2 then
        return "Server " .. address .. ": connected", GREEN
    elseif state == 3 then
        return "Server " .. address .. ": unreachable", RED
    end
    return "Server " .. address .. ": not connected", GREY
end

-- Starts connecting and calls show(text, {r, g, b}) whenever the state changes. Returns a
-- function that stops the polling.
function status.watch(server, show)
    local address = server.host .. ":" .. server.port
    if not support.has("TcpManager") then
        show("Server " .. address .. ": network bindings not available", GREY)
        return function() end
    end
    local tcp = TcpManager:GetInstance()
    if tcp:getConnectState() ~= 2 then
        tcp:CreatConnect()
        tcp:Connect(server.host, server.port)
    end
    local shown = nil
    local function poll()
        local state = tcp:getConnectState()
        if state ~= shown then
            shown = state
            show(describe(state, address))
        end
    end
    poll()
    local scheduler = CCDirector:sharedDirector():getScheduler()
    local entry = scheduler:scheduleScriptFunc(poll, 0.25, false)
    return function()
        scheduler:unscheduleScriptEntry(entry)
    end
end

return status
