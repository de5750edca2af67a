-- The showcase's entries, one a subsystem: the text of its menu item and the module whose
-- show() presents its scene. Each scene offers a way back through showcase.backMenu.
return {
    { "Account & sharing", "lua.demo.account_scene" },
    { "Game labels", "lua.demo.game_labels" },
    { "Particles", "lua.demo.particles_scene" },
    { "Sound", "lua.demo.sound_scene" },
    { "Updater & HTTP", "lua.demo.updater" },
    { "Render nodes", "lua.demo.render_nodes" },
    { "Tile maps", "lua.demo.tilemap_scene" },
    { "Grid effects", "lua.demo.grid_effects" },
    { "Widgets", "lua.demo.widgets" },
    { "Layout file", "lua.demo.widgets_layout" },
    { "Hero", "lua.demo.hero" },
    { "Controls", "lua.demo.controls" },
    { "Banner adverts", "lua.demo.banners_scene" },
}
