// The account kits as platform classes: registers the class methods that the game's account-kit
// wrapper calls by name ("DUVedoroza" for the publisher kit and its bridge, "ZAVAZ" for the
// channel kit's log option, "ZRHudView" for the toasts) over the kits themselves.
#pragma once

class ZRPlatformClasses
{
  public:
    static void install();
    static void uninstall();
};
