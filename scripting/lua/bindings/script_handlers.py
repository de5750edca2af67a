"""The script handlers of the Lua API reference: what each kind of handler receives and
returns, and an example per kind that doc_examples_tests (tests/docs) runs in the client,
feeding the input its text names and comparing what the example logs with the log shown.

Each row names the functions that register its handler as "Class:function(arguments)";
api_reference.py checks that each is declared for that class (or a base) in the binding
declarations or next to its registration by hand, and that every declared function taking a
Lua function is named by a row.
"""


class Row:
    def __init__(self, handler, registered, receives, returns, example):
        self.handler = handler
        self.registered = registered  # list of "Class:function(arguments)"
        self.receives = receives
        self.returns = returns
        self.example = example  # the name of an Example, or None where none runs headless


class Example:
    def __init__(self, name, title, code, when, log):
        self.name = name
        self.title = title
        self.code = code.strip("\n")
        self.when = when  # the input the test feeds, in words
        self.log = log.strip("\n")  # what the example logs then ("" for nothing)


INTRO = """\
A handler is a Lua function given to a registering function; the engine calls it with the
arguments below. Results are read only where the table says so. An error inside a handler is
reported (through `__G__TRACKBACK__` when the scripts define it) and counts as no result. The
numbers `kCCNodeOnEnter` and `kCCNodeOnExit` among the constants are the engine's own: node
handlers receive the strings below. Points are design points with the origin at the bottom
left. Each example is a whole `lua/main.lua`: run with the input named under it, it logs what
is shown. The platform listener has none: its calls come from the account kits' services.

A handler may let go of anything, the object it was called for included (see "How long objects
live" in the README): what it lets go of with nothing else holding it is destroyed for the
script on the next line, with what only that object held, and the engine call that ran the
handler finishes without it. What an engine call still holds stays an object, out of the
scene, until that holder lets go (the README's "Letting go inside a handler" names each):
to the end of the frame, a node with a frame update (an armature, a particle system, a scroll,
list or page view...) let go while the scheduler runs, an action's target in the action's
call-func, a layer that takes touches or keys (menus, controls, edit boxes, scroll and table
views, `UILayer`) with its children, and a control in its event handler; to the end of the
handler, a menu item in its tap handler and a widget in its own listener."""

ROWS = [
    Row("Node life cycle", ["CCNode:registerScriptHandler(f)"],
        '`event`: `"enter"` when the node joins the running scene (after its children), `"exit"` when '
        'it leaves (before its children), then `"cleanup"` when it leaves for good (removed with '
        "cleanup, or its scene replaced)", "nothing read", "node"),
    Row("Every frame", ["CCNode:scheduleUpdateWithPriorityLua(f, priority)"],
        "`dt`: seconds since the previous frame (about 0.017 in a window, 0.025 headless; see the README); called "
        "while the node is in the running scene",
        "nothing read", "update"),
    Row("Scheduled function", ["CCScheduler:scheduleScriptFunc(f, interval, paused)"],
        "`dt`: seconds since its previous call (the interval or a little more); the call returns the "
        "entry id that `unscheduleScriptEntry(id)` takes", "nothing read", "schedule"),
    Row("Timer", ["CCTimer:timerWithScriptHandler(f, interval)"],
        "`dt`: the time its `update(dt)` calls added up, once that reaches the interval (the first "
        "`update` only starts its clock)",
        "nothing read", "timer"),
    Row("Call-function action", ["CCCallFunc:create(f)", "CCCallFuncN:create(f)"],
        "nothing (`CCCallFunc`); the node running the action (`CCCallFuncN`)", "nothing read", "callfunc"),
    Row("Touches, one at a time",
        ["CCLayer:registerScriptTouchHandler(f, false, priority, swallows)", "CCLayer:setTouchEnabled(true)"],
        '`event, x, y`: `"began"`, `"moved"`, `"ended"` or `"cancelled"`, and the touch\'s point',
        '`true` from `"began"` claims the touch: only a claimed touch gives `"moved"` and `"ended"`; '
        "a claiming layer that swallows keeps it from the handlers after it", "touch"),
    Row("Touches, all at once", ["CCLayer:registerScriptTouchHandler(f, true)", "CCLayer:setTouchEnabled(true)"],
        "`event, points`: the event as above and a table `{x1, y1, id1, x2, y2, id2, ...}` of the touches "
        "that changed (one for each mouse or finger event)", "nothing read: every phase comes", "multitouch"),
    Row("Accelerometer",
        ["CCLayer:registerScriptAccelerateHandler(f)", "CCLayer:setAccelerometerEnabled(true)"],
        "`x, y, z, timestamp`: the device's tilt in g and the reading's time in seconds; called when the "
        "tilt changes (here: an arrow key goes down or up)", "nothing read", "accelerometer"),
    Row("Keypad", ["CCLayer:registerScriptKeypadHandler(f)", "CCLayer:setKeypadEnabled(true)"],
        '`"backClicked"` or `"menuClicked"`; no key of this client is the back or menu key, so it is never '
        "called", "nothing read", "keypad"),
    Row("Menu item", ["CCMenuItem:registerScriptTapHandler(f)"],
        "`tag, item`: the item's tag and the item, when a tap on it ends", "nothing read", "menuitem"),
    Row("Notification", ["CCNotificationCenter:registerScriptObserver(target, f, name)"],
        "`name`: the notification's name, when it is posted", "nothing read", "notification"),
    Row("Control event", ["CCControl:addHandleOfControlEvent(f, controlEvent)"],
        "`name, control, event`: an empty string, the control and the event's number "
        "(`CCControlEventTouchUpInside`, `CCControlEventValueChanged`, ...); `CCControlEventValueChanged` "
        "comes for a value the script sets too (`CCControlSwitch:setOn`, the value controls' `setValue`)",
        "nothing read", "control"),
    Row("Scroll view", ["CCScrollView:registerScriptHandler(f, CCScrollView.kScrollViewScroll)"],
        'one empty string `""` when the content moves (`kScrollViewZoom`: when it zooms)', "nothing read",
        "scrollview"),
    Row("Table view: number of cells",
        ["CCTableView:registerScriptHandler(f, CCTableView.kNumberOfCellsInTableView)"],
        "`table`", "the number of cells (anything else counts as 0)", "tableview"),
    Row("Table view: cell size",
        ["CCTableView:registerScriptHandler(f, CCTableView.kTableCellSizeForIndex)"],
        "`table, index` (from 0)", "two numbers: the cell's **height first**, then its width (else 0 x 0)",
        "tableview"),
    Row("Table view: cell", ["CCTableView:registerScriptHandler(f, CCTableView.kTableCellSizeAtIndex)"],
        "`table, index` (from 0)",
        "the cell to show: `table:dequeueCell()` or a new `CCTableViewCell:new()`, filled for the index "
        "(anything else: no cell)", "tableview"),
    Row("Table view: cell events",
        ["CCTableView:registerScriptHandler(f, CCTableView.kTableCellTouched)"],
        "`table, cell` for `kTableCellTouched` (a tap ends on it), `kTableCellHighLight`, "
        "`kTableCellUnhighLight` and `kTableCellWillRecycle`; `table` alone for `kTableViewScroll`",
        "nothing read", "tableview"),
    Row("Edit box", ["CCEditBox:registerScriptEditBoxHandler(f)"],
        '`event, box`: `"began"` when editing starts, `"changed"` after each change of the text, '
        '`"ended"` then `"return"` when Enter ends it', "nothing read", "editbox"),
    Row("Widget touch", ["UIWidget:addTouchEventListener(f, filter, value)", "UIWidget:setTouchEnabled(true)"],
        "`widget, event, value`: `TOUCH_EVENT_BEGAN` (0), `TOUCH_EVENT_MOVED` (1), `TOUCH_EVENT_ENDED` (2) "
        "or `TOUCH_EVENT_CANCELED` (3), and the value given at registration (default 0); `filter` "
        "(default `TOUCH_EVENT_ALL`) lets only that event through", "nothing read", "widget"),
    Row("Check box", ["UICheckBox:addEventListenerCheckBox(f)"],
        "`box, selected`: the box and its new state, when a tap ends on it", "nothing read", "checkbox"),
    Row("Slider", ["UISlider:addPercentChangedEvent(f)"],
        "`slider`, when its percent changes under the finger (read it with `getPercent()`); every "
        "function added is called", "nothing read", "slider"),
    Row("Page view", ["UIPageView:addEventListenerPageView(f)"],
        "`pages, PAGEVIEW_EVENT_TURNING` (0), when a page turn ends (read `getCurPageIndex()`)",
        "nothing read", "pageview"),
    Row("Recycling list", ["UIListViewExTwo:setListExTwoListener(f)"],
        "`list, event, index, item`: event 0 binds the item to row `index`, event 1 follows for an item "
        "the list has just made", "nothing read", "recyclinglist"),
    Row("Armature movement", ["CCArmature:addMovementEventLuaCallBack(f)",
                              "CCArmatureAnimation:addMovementEventLuaCallBack(f)"],
        "`armature, kind, movement`: `START` (0) when a pass begins, `LOOP_COMPLETE` (2) when one ends "
        "(also for a movement that does not loop, which then stops), `COMPLETE` (1) when a one-frame "
        "movement ends; and the movement's name", "nothing read", "armature"),
    Row("Armature frame event", ["CCArmature:addFrameEventLuaCallBack(f)",
                                 "CCArmatureAnimation:addFrameEventLuaCallBack(f)"],
        "`bone, event, originFrame, currentFrame`: the bone, the frame event's name, the frame it is "
        "set on and the frame the animation had reached", "nothing read", "armature"),
    Row("Updater", ["AssetsManager:setListener(f)"],
        "`kind, ...`: `ASSETSMANAGER_MESSAGE_UPDATE_SUCCEED` (0) the update is unpacked; `_VERSION_INFO` "
        "(1) `, text` the version file; `_PROGRESS` (2) `, done, total` bytes downloaded; `_ERROR` (3) "
        "`, code` failed (`kCreateFile` 0, `kNetwork` 1, `kUncompress` 3): a failed transfer reports "
        "`3, 1` twice; one report a frame", "nothing read", "updater"),
    Row("Platform listener", ["LuaOC:RegisterListener(className, selector, f)",
                              "LuaJava:RegisterListener(className, method, f)"],
        "what the platform class passes (its numbers, strings and booleans in order), when it calls "
        "back; `LuaJava` keeps nothing on this platform", "nothing read", None),
]

EXAMPLES = [
    Example("node", "Node life cycle", """
local scene = CCScene:create()
scene:registerScriptHandler(function(event)
    CCLuaLog("scene " .. event)
end)
CCDirector:sharedDirector():runWithScene(scene)
""", "a frame, then another scene replaces this one", """
scene enter
scene exit
scene cleanup
"""),
    Example("update", "Every frame", """
local scene = CCScene:create()
local frames = 0
scene:scheduleUpdateWithPriorityLua(function(dt)
    frames = frames + 1
    CCLuaLog(string.format("frame %d: dt %.3f", frames, dt))
end, 0)
CCDirector:sharedDirector():runWithScene(scene)
""", "three frames (the scene starts in the first)", """
frame 1: dt 0.025
frame 2: dt 0.025
"""),
    Example("schedule", "Scheduled function", """
local scheduler = CCDirector:sharedDirector():getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function(dt)
    CCLuaLog(string.format("half a second: dt %.1f", dt))
    scheduler:unscheduleScriptEntry(entry)
end, 0.5, false)
CCDirector:sharedDirector():runWithScene(CCScene:create())
""", "one second of frames", """
half a second: dt 0.5
"""),
    Example("timer", "Timer", """
local timer = CCTimer:timerWithScriptHandler(function(dt)
    CCLuaLog(string.format("timer: dt %.1f", dt))
end, 0.5)
timer:update(0.3) -- starts the timer's clock
timer:update(0.3)
timer:update(0.3)
""", "nothing", """
timer: dt 0.6
"""),
    Example("callfunc", "Call-function actions", """
local scene = CCScene:create()
local node = CCNode:create()
scene:addChild(node)
local actions = CCArray:create()
actions:addObject(CCDelayTime:create(0.1))
actions:addObject(CCCallFunc:create(function(...)
    CCLuaLog("CCCallFunc: " .. select("#", ...) .. " arguments")
end))
actions:addObject(CCCallFuncN:create(function(target)
    CCLuaLog("CCCallFuncN: " .. tolua.type(target) .. ", the same node: " .. tostring(target == node))
end))
node:runAction(CCSequence:create(actions))
CCDirector:sharedDirector():runWithScene(scene)
""", "half a second of frames", """
CCCallFunc: 0 arguments
CCCallFuncN: CCNode, the same node: true
"""),
    Example("touch", "Touches, one at a time", """
local scene = CCScene:create()
local layer = CCLayer:create()
layer:registerScriptTouchHandler(function(event, x, y)
    CCLuaLog(string.format("%s %.0f %.0f", event, x, y))
    return event == "began" and y > 500 -- claims touches that begin in the upper part
end)
layer:setTouchEnabled(true)
scene:addChild(layer)
CCDirector:sharedDirector():runWithScene(scene)
""", "a drag from (100, 900) to (150, 850), then one from (100, 300) to (150, 250)", """
began 100 900
moved 150 850
ended 150 850
began 100 300
"""),
    Example("multitouch", "Touches, all at once", """
local scene = CCScene:create()
local layer = CCLayer:create()
layer:registerScriptTouchHandler(function(event, points)
    for i = 1, #points, 3 do
        CCLuaLog(string.format("%s %.0f %.0f (touch %d)", event, points[i], points[i + 1], points[i + 2]))
    end
end, true)
layer:setTouchEnabled(true)
scene:addChild(layer)
CCDirector:sharedDirector():runWithScene(scene)
""", "two fingers down at (160, 800) and (480, 400), then both up", """
began 160 800 (touch 0)
began 480 400 (touch 1)
ended 160 800 (touch 0)
ended 480 400 (touch 1)
"""),
    Example("accelerometer", "Accelerometer", """
local scene = CCScene:create()
local layer = CCLayer:create()
layer:registerScriptAccelerateHandler(function(x, y, z, timestamp)
    CCLuaLog(string.format("tilt %.1f %.1f %.2f (timestamp: %s)", x, y, z, type(timestamp)))
end)
layer:setAccelerometerEnabled(true)
scene:addChild(layer)
CCDirector:sharedDirector():runWithScene(scene)
""", "Right down, Up down, Right up, Up up", """
tilt 0.5 0.0 -0.87 (timestamp: number)
tilt 0.5 0.5 -0.71 (timestamp: number)
tilt 0.0 0.5 -0.87 (timestamp: number)
tilt 0.0 0.0 -1.00 (timestamp: number)
"""),
    Example("keypad", "Keypad", """
local scene = CCScene:create()
local layer = CCLayer:create()
layer:registerScriptKeypadHandler(function(key)
    CCLuaLog("keypad " .. key)
end)
layer:setKeypadEnabled(true)
scene:addChild(layer)
CCDirector:sharedDirector():runWithScene(scene)
""", "Escape, Backspace, Menu and the Back key pressed and released", ""),
    Example("menuitem", "Menu item", """
local scene = CCScene:create()
local item = CCMenuItemFont:create("Play")
item:setTag(7)
item:registerScriptTapHandler(function(tag, sender)
    CCLuaLog(string.format("tapped item %d (%s)", tag, tolua.type(sender)))
end)
local menu = CCMenu:createWithItem(item)
menu:setPosition(ccp(320, 568))
scene:addChild(menu)
CCDirector:sharedDirector():runWithScene(scene)
""", "a tap at (320, 568)", """
tapped item 7 (CCMenuItemFont)
"""),
    Example("notification", "Notification", """
local scene = CCScene:create()
local center = CCNotificationCenter:sharedNotificationCenter()
center:registerScriptObserver(scene, function(name)
    CCLuaLog("heard " .. name)
end, "score changed")
center:postNotification("score changed")
""", "nothing", """
heard score changed
"""),
    Example("control", "Control event", """
local scene = CCScene:create()
local button = CCControlButton:create("Press", "", 40)
button:setPosition(ccp(320, 568))
button:addHandleOfControlEvent(function(name, control, event)
    CCLuaLog(string.format("%q %s %d", name, tolua.type(control), event))
end, CCControlEventTouchUpInside)
scene:addChild(button)
CCDirector:sharedDirector():runWithScene(scene)
""", "a tap at (320, 568)", """
"" CCControlButton 32
"""),
    Example("scrollview", "Scroll view", """
local view = CCScrollView:create(CCSize(300, 300))
view:registerScriptHandler(function(...)
    CCLuaLog(string.format("scrolled: %d argument, %q", select("#", ...), ...))
end, CCScrollView.kScrollViewScroll)
view:setContentOffset(ccp(0, -40))
""", "nothing", """
scrolled: 1 argument, ""
"""),
    Example("tableview", "Table view", """
local scene = CCScene:create()
local rows = { "apple", "pear", "plum" }
local view = CCTableView:create(CCSize(300, 300))
view:setVerticalFillOrder(kCCTableViewFillTopDown)
view:registerScriptHandler(function(table)
    return #rows
end, CCTableView.kNumberOfCellsInTableView)
view:registerScriptHandler(function(table, index)
    return 60, 300 -- the height first, then the width
end, CCTableView.kTableCellSizeForIndex)
view:registerScriptHandler(function(table, index)
    local cell = table:dequeueCell() or CCTableViewCell:new()
    cell:removeAllChildrenWithCleanup(true)
    local label = CCLabelTTF:create(rows[index + 1], "", 32)
    label:setPosition(ccp(150, 30))
    cell:addChild(label)
    return cell
end, CCTableView.kTableCellSizeAtIndex)
view:registerScriptHandler(function(table, cell)
    CCLuaLog("touched " .. rows[cell:getIdx() + 1])
end, CCTableView.kTableCellTouched)
view:reloadData() -- create asked before the handlers were there
view:setPosition(ccp(170, 400))
scene:addChild(view)
CCDirector:sharedDirector():runWithScene(scene)
-- Cells fill the view's container from its top: the cells are 60 high, not 300.
local second = view:cellAtIndex(1)
CCLuaLog(string.format("%d cells; pear at y %.0f", view:getContainer():getChildrenCount(), second:getPositionY()))
""", "a tap at (320, 610), on the second row", """
3 cells; pear at y 60
touched pear
"""),
    Example("editbox", "Edit box", """
local scene = CCScene:create()
local box = CCEditBox:create(CCSize(400, 60), CCScale9Sprite:create("box.png"))
box:setPosition(ccp(320, 568))
box:registerScriptEditBoxHandler(function(event, sender)
    CCLuaLog(string.format("%s %q", event, sender:getText()))
end)
scene:addChild(box)
CCDirector:sharedDirector():runWithScene(scene)
""", "a tap at (320, 568), typing \"hi\", then Enter", """
began ""
changed "hi"
ended "hi"
return "hi"
"""),
    Example("widget", "Widget touch", """
local scene = CCScene:create()
local ui = UILayer:create()
local panel = UILayout:create()
panel:setSize(CCSize(200, 100))
panel:setPosition(ccp(220, 518))
panel:setTouchEnabled(true)
panel:addTouchEventListener(function(widget, event, value)
    CCLuaLog(string.format("%s event %d value %d", tolua.type(widget), event, value))
end, TOUCH_EVENT_ALL, 42)
ui:addWidget(panel)
scene:addChild(ui)
CCDirector:sharedDirector():runWithScene(scene)
""", "a drag from (320, 568) to (330, 560)", """
UILayout event 0 value 42
UILayout event 1 value 42
UILayout event 2 value 42
"""),
    Example("checkbox", "Check box", """
local scene = CCScene:create()
local ui = UILayer:create()
local box = UICheckBox:create()
box:loadTextures("box.png", "box.png", "cross.png", "box.png", "cross.png")
box:setPosition(ccp(320, 568))
box:setTouchEnabled(true)
box:addEventListenerCheckBox(function(sender, selected)
    CCLuaLog(string.format("%s selected: %s", tolua.type(sender), tostring(selected)))
end)
ui:addWidget(box)
scene:addChild(ui)
CCDirector:sharedDirector():runWithScene(scene)
""", "two taps at (320, 568)", """
UICheckBox selected: true
UICheckBox selected: false
"""),
    Example("slider", "Slider", """
local scene = CCScene:create()
local ui = UILayer:create()
local slider = UISlider:create()
slider:loadBarTexture("bar.png")
slider:loadSlidBallTextures("ball.png", "ball.png", "")
slider:setScale9Enabled(true)
slider:setSize(CCSize(400, 20))
slider:setPosition(ccp(320, 568))
slider:setTouchEnabled(true)
slider:addPercentChangedEvent(function(sender)
    CCLuaLog(string.format("%s at %d%%", tolua.type(sender), sender:getPercent()))
end)
ui:addWidget(slider)
scene:addChild(ui)
CCDirector:sharedDirector():runWithScene(scene)
""", "a tap at (420, 568), three quarters along the bar", """
UISlider at 75%
"""),
    Example("pageview", "Page view", """
local scene = CCScene:create()
local ui = UILayer:create()
local pages = UIPageView:create()
pages:setSize(CCSize(400, 300))
pages:addPage(UILayout:create())
pages:addPage(UILayout:create())
pages:addEventListenerPageView(function(sender, event)
    CCLuaLog(string.format("%s event %d: page %d", tolua.type(sender), event, sender:getCurPageIndex()))
end)
ui:addWidget(pages)
scene:addChild(ui)
CCDirector:sharedDirector():runWithScene(scene)
pages:scrollToPage(1)
""", "a second of frames", """
UIPageView event 0: page 1
"""),
    Example("updater", "Updater", """
local updater = AssetsManager:getInstance()
updater:init()
updater:setListener(function(kind, ...)
    CCLuaLog("updater " .. table.concat({ kind, ... }, " "))
end)
updater:updateVersioninfo("http://127.0.0.1:9/version.txt") -- nothing listens there
""", "frames until the updater is done", """
updater 3 1
updater 3 1
"""),
    Example("recyclinglist", "Recycling list", """
local scene = CCScene:create()
local ui = UILayer:create()
local list = UIListViewExTwo:create()
list:setItemModel("ui/demo_row.json")
list:setSize(CCSize(280, 200))
list:setCount(10)
list:setListExTwoListener(function(sender, event, index, item)
    if index < 2 then
        CCLuaLog(string.format("%s event %d, row %d: %s", tolua.type(sender), event, index, tolua.type(item)))
    end
end)
ui:addWidget(list)
scene:addChild(ui)
CCDirector:sharedDirector():runWithScene(scene)
""", "a frame", """
UIListViewExTwo event 0, row 0: UIWidget
UIListViewExTwo event 1, row 0: UIWidget
UIListViewExTwo event 0, row 1: UIWidget
UIListViewExTwo event 1, row 1: UIWidget
"""),
    Example("armature", "Armature", """
local scene = CCScene:create()
CCArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo(
    "armature/knight.png", "armature/knight.plist", "armature/knight.xml")
local knight = CCArmature:create("knight")
knight:setPosition(ccp(320, 400))
scene:addChild(knight)
local animation = knight:getAnimation()
animation:addMovementEventLuaCallBack(function(armature, kind, movement)
    CCLuaLog(string.format("%s: %s, kind %d", tolua.type(armature), movement, kind))
end)
knight:addFrameEventLuaCallBack(function(bone, event, originFrame, currentFrame)
    CCLuaLog(string.format("%s: %s, frames %d and %d", tolua.type(bone), event, originFrame, currentFrame))
end)
animation:play("attack")
CCDirector:sharedDirector():runWithScene(scene)
""", "two seconds of frames", """
CCArmature: attack, kind 0
CCBone: hit, frames 18 and 19
CCArmature: attack, kind 2
"""),
]
