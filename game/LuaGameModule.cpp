// The game's Lua registration: its type names first, then the classes, functions and
// constants generated from game/lua/game.pkg.
#include "game/LuaGameModule.h"

#include <GLES2/gl2.h>

#include "engine/render/ccFontDefinition.h"
#include "scripting/lua/LuaBindingSupport.h"

// Generated from game/lua/game.pkg.
int tolua_Game_open(lua_State* tolua_S);

namespace {

// Every type name the module's classes use, its own and those it shares with the engine
// and the extensions. Their order has no effect; all come before the first class.
// clang-format off
const char* const kGameTypeNames[] = {
    "UITextField", "UILabelAtlas", "GFShaderManager", "SEL_TextFieldDeleteBackwardEvent", "CCNode", "CCActionCamera",
    "GUIReader", "_Outputstream", "engine::CCSize", "SEL_TextFieldDetachWithIMEEvent", "UILayer",
    "SEL_TextFieldEvent", "ccColor3B", "CCDrawNode", "Utils", "UISlider", "CCTextureAtlas", "CCAnimationData",
    "UIRectClippingNode", "LuaJava", "ccColor4F", "LuaParameter", "PageText", "CCGLProgram", "ZelFileUtils",
    "CCAction", "engine::CCObject", "CCActionManager", "UIScrollView", "UIPageView", "CCAffineTransform",
    "PushManager", "ccBlendFunc", "ZelNumLabel", "CCDecorativeDisplay", "AssetsManager", "config", "UIListViewEx",
    "CCSprite", "ZelIO", "UIScrollInterface", "CCDataReaderHelper", "_byteArray", "CCPoint", "UILayout",
    "CCTexture2D", "LuaOC", "TcpManager", "UIWidget", "GLfloat", "CCPointList", "ccFontDefinition", "UICCLabelAtlas",
    "CCLabelProtocol", "UIListViewExTwo", "CCLabelTTF", "UILoadingBar", "CCDictionary", "_Inputstream",
    "CCBlendType", "CCNodeRGBA", "SEL_TextFieldInsertTextEvent", "CCClippingNode", "CCBlendProtocol",
    "CCDisplayManager", "CCLabelAtlas", "UIButton", "kivmsg", "CCShaderCache", "CCActionInterval", "UIListView",
    "CCRect", "CCBoneData", "DisplayType", "CCLabelTTFStroke", "CCColliderFilter", "CCTween", "CCDisplayData",
    "std::vector<std::string>", "SEL_SCHEDULE", "CCTextureData", "SEL_ListViewExEvent", "CCArmatureData",
    "CCArmatureDataManager", "CCSize", "UICCTextField", "CCBone", "CCRelativeData", "CCArmature", "CCArray",
    "UIImageView", "CCProcessBase", "MyGui", "CCArmatureAnimation", "UICheckBox", "UILabel", "CCLayerRGBA",
    "SEL_TextFieldAttachWithIMEEvent", "CCTextFieldTTF", "UILabelBMFont", "ZelVertexZBy", "GLubyte",
    "CCTextFieldDelegate", "ZelActionCamera", "ZelVertexZTo", "CCObject",
};
// clang-format on

GameLuaModulePart extensionModules = nullptr;

} // namespace

void setGameExtensionLuaModules(GameLuaModulePart open)
{
    extensionModules = open;
}

void openGameExtensionLuaModules(lua_State* L)
{
    if (extensionModules)
        extensionModules(L);
}

int gameTypeNameCount()
{
    return static_cast<int>(sizeof kGameTypeNames / sizeof kGameTypeNames[0]);
}

int registerGameLuaModule(lua_State* L)
{
    tolua_open(L); // already open after the engine's registration; opening again does nothing
    for (const char* type : kGameTypeNames)
        engine::script::regUsertype(L, type);
    tolua_Game_open(L);
    engine::script::setCopyCollector<GLfloat>(L, "GLfloat");
    engine::script::setCopyCollector<engine::ccFontDefinition>(L, "ccFontDefinition");
    return 1;
}
