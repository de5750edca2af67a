#!/usr/bin/env bash
# Prints the GL driver libraries to preload into a leak-checked run, separated by spaces.
# SDL unloads the GL driver when video shuts down; what the driver keeps in its globals then
# looks leaked from an unknown module. Preloading the driver keeps it mapped so LeakSanitizer
# sees those blocks as still reachable (the preload need not come after the sanitizer
# runtime: it intercepts nothing).
set -euo pipefail
preload=""
for lib in /usr/lib/*/dri/swrast_dri.so $(ldconfig -p | awk '/libEGL_mesa\.so\.0 /{print $NF; exit}'); do
  [ -f "$lib" ] && preload="$preload${preload:+ }$lib"
done
echo "$preload"
