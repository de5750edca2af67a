-- The showcase's entries, one a subsystem: the text of its menu item and the module whose
-- show() presents its scene. Each scene offers a way back through showcase.backMenu.
return {
    { "Particles", "lua.demo.particles_scene" },
    { "Tile maps", "lua.demo.tilemap_scene" },
}
