-- Settings of the demo. The game server is a local port unless DEMO_SERVER=host:port names
-- another.
local config = {
    fontName = "",  -- the platform's default face; it falls back per character for Chinese
    server = { host = "127.0.0.1", port = 47000 },
}

local override = os.getenv("DEMO_SERVER")
if override then
    local host, port = override:match("^([^:]+):(%d+)$")
    if host then
        config.server = { host = host, port = tonumber(port) }
    end
end

return config
