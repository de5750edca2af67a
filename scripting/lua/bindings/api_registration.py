"""What the client registers for Lua, read from the client itself: it runs as the game's main
script api_listing.lua, which lists the global table as the client's registration left it."""
import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LISTING_SCRIPT = os.path.join(HERE, "api_listing.lua")


class Registration:
    def __init__(self):
        self.bases = {}  # class -> its base class, None for none
        self.tables = set()  # tables of functions that are no class
        self.names = {}  # owner ("_G" for the global table) -> {kind: set of names}

    def add(self, kind, owner, name):
        self.names.setdefault(owner, {}).setdefault(kind, set()).add(name)

    def of(self, owner, kind):
        return self.names.get(owner, {}).get(kind, set())


def parse_listing(text):
    """A listing (see api_listing.lua) as a Registration; ValueError for a line it cannot read."""
    registration = Registration()
    for number, line in enumerate(text.splitlines(), 1):
        words = line.split()
        if not words:
            continue
        if words[0] == "class" and len(words) == 3:
            registration.bases[words[1]] = None if words[2] == "-" else words[2]
            registration.names.setdefault(words[1], {})
        elif words[0] == "table" and len(words) == 2:
            registration.tables.add(words[1])
            registration.names.setdefault(words[1], {})
        elif words[0] in ("function", "constant") and len(words) == 3:
            registration.add(words[0], "_G" if words[1] == "-" else words[1], words[2])
        elif words[0] == "field" and len(words) == 4:
            registration.add("field", "_G" if words[1] == "-" else words[1], words[2])
        else:
            raise ValueError("listing line %d: %r" % (number, line))
    return registration


def list_client(client):
    """The listing text of the client at `client`; RuntimeError (with the client's output)
    when the client does not write one. Everything the run writes goes to a temporary
    folder."""
    with tempfile.TemporaryDirectory(prefix="lua_api_") as folder:
        game = os.path.join(folder, "game")
        os.makedirs(os.path.join(game, "lua"))
        shutil.copyfile(LISTING_SCRIPT, os.path.join(game, "lua", "main.lua"))
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", LIBGL_ALWAYS_SOFTWARE="1",
                   ALSOFT_DRIVERS="null", ENGINE_USER_ROOT=os.path.join(folder, "user"))
        run = subprocess.run([os.path.abspath(client), "--resources", game, "--headless", "--frames", "1"], cwd=folder, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        listing = os.path.join(game, "lua", "listing.txt")
        if run.returncode != 0 or not os.path.exists(listing):
            raise RuntimeError("the client %s wrote no listing (exit status %d):\n%s" %
                               (client, run.returncode, run.stdout.decode("utf-8", "replace")))
        with open(listing, encoding="utf-8") as handle:
            return handle.read()
