// config: the fixed facts the client reports about itself. They do not depend on the device
// and never change while the client runs; the client version also names the update folder's
// version folder.
#pragma once

#include <string>

class config
{
  public:
    static const char* getClientVersion() { return "1.2.0"; }
    static const char* getChannelCode() { return "CCADJE01"; }
    static int getGamePlamform() { return 1; }
    static const char* getModel() { return "IPhone"; }
    static const char* getPModel() { return "iPhone5"; }
    // The device's address, as Utils::getMacAddress gives it.
    static std::string getCid();
};
