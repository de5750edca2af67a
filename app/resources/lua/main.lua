-- Entry of the demo game: installs the error reporter, then shows the title scene.

function __G__TRACKBACK__(message)
    CCLuaLog("LUA ERROR: " .. tostring(message))
    CCLuaLog(debug.traceback("", 2))
end

local function main()
    collectgarbage("setpause", 100)
    collectgarbage("setstepmul", 5000)
    require("lua.demo.title_scene").show()
end

xpcall(main, __G__TRACKBACK__)
