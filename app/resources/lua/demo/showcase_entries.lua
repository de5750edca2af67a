-- The showcase's entries, one a subsystem: the text of its menu item and the module whose
-- show() presents its scene. Each scene offers a way back through showcase.backMenu.
return {
    { "Special nodes", "lua.demo.special_nodes" },
    { "Grid effects", "lua.demo.grid_effects" },
}
