-- Entry of the demo game: installs the error reporter, then shows the title scene.

-- Errors go to standard error with their traceback; the game's own lines stay on standard output.
function __G__TRACKBACK__(message)
    io.stderr:write("LUA ERROR: ", tostring(message), "\n", debug.traceback("", 2), "\n")
end

local function main()
    collectgarbage("setpause", 100)
    collectgarbage("setstepmul", 5000)
    require("lua.demo.title_scene").show()
end

xpcall(main, __G__TRACKBACK__)
