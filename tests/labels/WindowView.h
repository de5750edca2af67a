// The 480 x 320 window that the menu and statistics tests draw to through the director.
#pragma once

namespace host {
class GLSurface;
}

namespace labeltest {

// The window's surface, made and attached to the director on the first call of the program;
// null, with a test failure, when it cannot be made.
host::GLSurface* attachWindowView();

} // namespace labeltest
