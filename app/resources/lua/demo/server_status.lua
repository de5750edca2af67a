-- The game-server connection as one line of status: tries the configured address once and
-- reports connecting, connected or the error state, on screen and in the log.
local support = require("lua.demo.support")

local status = {}

local GREY = { 180, 180, 190 }
local GREEN = { 120, 230, 140 }
local RED = { 255, 110, 100 }

-- Text and colour for one of the client's connect states.
local function describe(state, address)
    if state == ConnectState_Connecting then
        return "Server " .. address .. ": connecting...", GREY
    elseif state == ConnectState_ok then
        return "Server " .. address .. ": connected", GREEN
    elseif state == ConnectState_fail then
        return "Server " .. address .. ": unreachable", RED
    end
    return "Server " .. address .. ": not connected", GREY
end

-- Starts connecting unless connected already, and calls show(text, {r, g, b}) whenever the
-- state changes. Returns a function that stops watching.
function status.watch(server, show)
    local address = server.host .. ":" .. server.port
    local tcp = TcpManager:GetInstance()
    if tcp:getConnectState() ~= ConnectState_ok then
        tcp:CreatConnect()
        tcp:Connect(server.host, server.port)
    end
    local shown = nil
    local function poll()
        local state = tcp:getConnectState()
        if state ~= shown then
            shown = state
            local text, rgb = describe(state, address)
            support.log("demo: " .. text)
            show(text, rgb)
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
