#!/usr/bin/env bash
# Prints the linker flags that give every Lua state of a sanitizer build a heap LeakSanitizer
# can see (see sanitize_lua_roots.c), compiling its object into BUILD_DIR first.
#   scripts/lua_roots.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p "$1"
# Named after its source's hash, so an edited source changes the link flags and relinks.
roots="$(realpath "$1")/sanitize_lua_roots-$(sha1sum scripts/sanitize_lua_roots.c | cut -c1-12).o"
[ -f "$roots" ] || clang -c -g -O1 scripts/sanitize_lua_roots.c -o "$roots"
echo "-Wl,--wrap=luaL_newstate $roots"
