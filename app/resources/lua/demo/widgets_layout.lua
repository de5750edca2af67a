-- Widgets from a layout file, reached from the Widgets scene: the screen ui/demo_screen.json
-- read by the layout reader into a widget layer. The slider drives the loading bar, the
-- button and the check box report to the log, a label shows the pager's page, the list
-- scrolls under a drag and the text field takes typing (the button reports what it holds).
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local widgetsLayout = {}

widgetsLayout.FILE = "ui/demo_screen.json"
widgetsLayout.FIELD_SIZE = CCSize(400, 50)
-- Tags of the Back menu and its item.
widgetsLayout.TAG = { menu = 100, back = 1 }

-- The named widget of the screen under its own class.
local function find(layer, name, class)
    return tolua.cast(layer:getWidgetByName(name), class)
end

local function pageLabel()
    local label = UILabel:create()
    label:setFontName(config.fontName)
    label:setFontSize(22)
    label:setPosition(CCPoint(470, 538))
    return label
end

local function showPage(label, pager)
    label:setText("Page " .. (pager:getCurPageIndex() + 1) .. " of " .. pager:getPages():count())
end

-- The pager is the only child of its frame. The layout file gives it no size and its panels
-- as plain children: it takes its frame's size, clips to it and turns the panels into pages.
local function pagerOf(layer)
    local frame = layer:getWidgetByName("pagerFrame")
    local pager = tolua.cast(frame:getChildren():objectAtIndex(0), "UIPageView")
    pager:setSize(frame:getSize())
    pager:setClippingEnabled(true)
    local panels = pager:getChildren()
    for i = 0, panels:count() - 1 do
        local page = tolua.cast(panels:objectAtIndex(i), "UILayout")
        pager:removeChild(page)
        pager:addPage(page)
    end
    return pager
end

-- The text field's edit box sized to hold a name, and the field's touch area with it: the
-- layout file can only stretch the field's background, which leaves the placeholder and the
-- typed text in a 32-point box.
local function sizeField(field)
    tolua.cast(field:getVirtualRenderer(), "CCEditBox"):setPreferredSize(widgetsLayout.FIELD_SIZE)
    field:ignoreContentAdaptWithSize(false)
    field:setSize(widgetsLayout.FIELD_SIZE)
end

-- Finds the screen's parts and gives them their behaviour.
local function wire(layer, root)
    local parts = {
        root = root,
        list = find(layer, "list", "UIScrollView"),
        slider = find(layer, "slider", "UISlider"),
        bar = find(layer, "bar", "UILoadingBar"),
        ok = find(layer, "ok", "UIButton"),
        agree = find(layer, "agree", "UICheckBox"),
        name = find(layer, "name", "UITextField"),
        pager = pagerOf(layer),
        page = pageLabel(),
    }
    sizeField(parts.name)
    root:addChild(parts.page)
    showPage(parts.page, parts.pager)
    parts.pager:addEventListenerPageView(function(pager)
        showPage(parts.page, pager)
        support.log("demo: layout page " .. (pager:getCurPageIndex() + 1))
    end)
    parts.slider:addPercentChangedEvent(function(slider)
        parts.bar:setPercent(slider:getPercent())
    end)
    parts.ok:addTouchEventListener(function(sender, event)
        if event == TOUCH_EVENT_ENDED then
            support.log("demo: layout button, name '" .. parts.name:getStringValue() .. "'")
        end
    end)
    parts.agree:addEventListenerCheckBox(function(sender, selected)
        support.log("demo: layout check box " .. tostring(selected))
    end)
    return parts
end

-- `goBack` is what Back does: the scene the screen was opened from (the showcase by default).
function widgetsLayout.create(goBack)
    local w, h = support.winSize()
    local scene = CCScene:create()
    local layer = UILayer:create()
    local root = GUIReader:shareReader():widgetFromJsonFile(widgetsLayout.FILE)
    layer:addWidget(root)
    scene:addChild(layer)
    -- The scene's widgets, for scripts that drive them.
    widgetsLayout.parts = wire(layer, root)
    -- Back, right of the screen's OK button, returns to the scene this one came from.
    local back = support.menuItem("Back", config.fontName, 40, widgetsLayout.TAG.back, goBack or function()
        require("lua.demo.showcase").show()
    end)
    scene:addChild(support.menu({ back }, w * 0.85, h * support.BACK_Y, widgetsLayout.TAG.menu))
    return scene
end

function widgetsLayout.show(goBack)
    support.present(widgetsLayout.create(goBack))
end

return widgetsLayout
