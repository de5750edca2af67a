// morvik_sdk: the game's platform class over the account kits. Scripts call its class
// methods by name through LuaOC: start the kit, show its login view, read the logged-in
// user's id and session token, log out, open the user centre, pass the chosen game server
// and register a Lua listener for the logout. The kits are reached through the platform
// classes they registered ("DUVedoroza", "ZAVAZ", "ZRHudView"). Main thread only.
#pragma once

class morvik_sdk
{
  public:
    // Registers the class methods (sdk_init, sdk_login, sdk_getUID, sdk_sessionId,
    // sdk_logout, sdk_gameCenter, sdk_isHaveGameCenter, sdk_setServerId:,
    // addLogOutListener:) under "morvik_sdk".
    static void registerClass();
    // Forgets the logged-in user and the listener (for a fresh start).
    static void reset();
};
