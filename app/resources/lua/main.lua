-- Entry of the demo game: installs the error reporter, then shows the title scene.
-- Scenes are built from the engine's bindings; parts whose bindings are missing are left out.

function __G__TRACKBACK__(message)
    CCLuaLog("LUA ERROR: " .. tostring(message))
    CCLuaLog(debug.traceback("", 2))
end

local function main()
    collectgarbage("setpause", 100)
    collectgarbage("setstepmul", 5000)
    local support = require("lua.demo.support")
    local missing = support.missing({ "CCDirector", "CCScene" })
    if #missing > 0 then
        support.log("demo: waiting for the bindings of " .. table.concat(missing, ", "))
        return
    end
    require("lua.demo.title_scene").show()
end

xpcall(main, __G__TRACKBACK__)
