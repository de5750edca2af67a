#!/usr/bin/env python3
"""Writes the Lua API reference for game programmers: an opening (what it is, where to start,
how to read an entry, the sections), the script handlers' table and examples
(script_handlers.py), then every class (with its functions, fields and constants), table of
functions, global function and constant the client registers for Lua, under the titles of the
declaration files; what its developers need to know stands in a comment at the end. The names
come from the client itself (api_registration.py runs it and lists its Lua state); their
signatures from the binding declarations, package by package in registration order, and from
the declarations of the functions registered by hand, next to their registrations
(api_declarations.py); the sections' titles from the declaration files' first lines
("/// # Title"), the notes on sections, classes and functions from their leading comments,
their "///" lines and the "-- NOTE" parts of the hand-bound declarations.

    api_reference.py [--client CLIENT] OUTPUT          write the reference
    api_reference.py [--client CLIENT] --check FILE    exit 1 (with a diff) when FILE is not
                                                       what would be written
CLIENT is the built client (default: build/app/client of the source tree, where
scripts/build.sh builds it); --listing FILE instead reads a listing the client wrote before.

Both exit 1 without writing when the client registers something no declaration gives, a
declaration names something the client does not register, the handler table names a
function no declaration gives or leaves out a declared function that takes a Lua function, a
note belongs to nothing, or a declaration file has no title or the title of another section.
"""
import difflib
import os
import re
import sys

import api_declarations
import api_registration
import script_handlers

BINDINGS = api_declarations.BINDINGS
GAME = api_declarations.GAME
THIS = BINDINGS + "/api_reference.py"
HANDLERS = BINDINGS + "/script_handlers.py"
REFERENCE = "doc/lua_api.md"


class Section:
    """A class as one declaration file registers it: the members that stay callable (with the
    ones registered by hand, in its last section) and the names a later registration of the
    class replaces."""

    def __init__(self, group, declared):
        self.group = group
        self.declared = declared
        self.members = unique(declared.members)
        self.replaced = []  # (names, the later section)


class Table:
    """A table of functions registered by hand, which is no class."""

    def __init__(self, name, path):
        self.name = name
        self.path = path  # where its first declaration is
        self.members = []


def unique(members):
    """The members without repeats: a function registered twice with one signature (the
    second wrapper falls back to the first) is one function for scripts."""
    seen, kept = set(), []
    for member in members:
        if member.text not in seen:
            seen.add(member.text)
            kept.append(member)
    return kept


def names_of(members, kind=None):
    """The registered names of the members: all, those of fields ("field") or the others."""
    return {name for m in members if kind is None or (m.kind == "field") == (kind == "field") for name in m.names}


class Reference:
    def __init__(self, packages, hand_bound):
        self.packages = packages
        self.sections = {}  # class -> its Sections in registration order
        self.tables = {}  # table name -> Table
        self.problems = []
        for _, groups in packages:
            for group in groups:
                group.functions = unique(group.functions)
                group.sections = [Section(group, c) for c in group.classes]
                for section in group.sections:
                    self.sections.setdefault(section.declared.name, []).append(section)
        for sections in self.sections.values():
            self.apply_replacements(sections)
        self.add_hand_bound(hand_bound)

    @staticmethod
    def apply_replacements(sections):
        """A later registration of a class replaces its functions of the same names."""
        for index, section in enumerate(sections):
            for later in sections[index + 1:]:
                replaced = names_of(section.members) & names_of(later.members)
                if replaced:
                    section.members = [m for m in section.members if not set(m.names) & replaced]
                    section.replaced.append((sorted(replaced), later))

    def add_hand_bound(self, hand_bound):
        for entry in hand_bound:
            where = "%s:%d" % (entry.path, entry.line)
            if entry.owner in self.sections:
                if set(entry.member.names) & names_of(self.members_of(entry.owner)):
                    self.problems.append("%s: %s.%s is declared both there and in a .pkg file (or twice)" %
                                         (where, entry.owner, entry.member.names[0]))
                self.sections[entry.owner][-1].members.append(entry.member)
            else:
                self.tables.setdefault(entry.owner, Table(entry.owner, entry.path)).members.append(entry.member)

    def members_of(self, owner):
        if owner in self.tables:
            return self.tables[owner].members
        return [m for section in self.sections.get(owner, []) for m in section.members]

    def globals(self):
        functions, constants = [], []
        for _, groups in self.packages:
            for group in groups:
                functions += group.functions
                constants += group.constants
        return functions, constants

    # ---- the check against the client's registration

    def compare(self, owner, kind, declared, registered):
        for name in sorted(registered - declared):
            self.problems.append("%s.%s (%s) is registered but declared nowhere: declare it in its .pkg file, or "
                                 "above its registration as \"// Lua %s: ...\"" % (owner, name, kind, owner))
        for name in sorted(declared - registered):
            self.problems.append("%s.%s (%s) is declared but the client does not register it" % (owner, name, kind))

    def check_class(self, name, registration):
        sections = self.sections[name]
        declared_base = sections[0].declared.bases[0] if sections[0].declared.bases else None
        if registration.bases[name] != declared_base:
            self.problems.append("%s derives from %s in the client but from %s in %s" %
                                 (name, registration.bases[name], declared_base, sections[0].group.name))
        members = self.members_of(name)
        # A base after the first is reached through a field named after it.
        parts = {"__%s__" % base for s in sections for base in s.declared.bases[1:]}
        constants = {c.split(" = ")[0] for s in sections for c in s.declared.constants}
        self.compare(name, "function", names_of(members, "function"), registration.of(name, "function"))
        self.compare(name, "field", names_of(members, "field") | parts, registration.of(name, "field"))
        self.compare(name, "constant", constants, registration.of(name, "constant"))

    def check(self, registration):
        for name in sorted(set(registration.bases) | set(self.sections)):
            if name not in registration.bases:
                self.problems.append("%s is declared in %s but the client registers no such class" %
                                     (name, self.sections[name][0].group.name))
            elif name not in self.sections:
                self.problems.append("the client registers the class %s, which no declaration file declares" % name)
            else:
                self.check_class(name, registration)
        for name in sorted(set(registration.tables) | set(self.tables)):
            if name not in registration.tables:
                self.problems.append("%s: %s is no table of functions the client registers" %
                                     (self.tables[name].path, name))
            else:
                self.compare(name, "function", names_of(self.members_of(name)), registration.of(name, "function"))
        functions, constants = self.globals()
        self.compare("_G", "function", names_of(functions), registration.of("_G", "function"))
        self.compare("_G", "constant", {c.split(" = ")[0] for c in constants}, registration.of("_G", "constant"))
        self.compare("_G", "field", set(), registration.of("_G", "field"))

    def check_handlers(self):
        """Rows of the handler table naming functions no declaration gives, and declared
        functions taking a Lua function that no row names."""
        named = set()
        for row in script_handlers.ROWS:
            for registration in row.registered:
                name = re.match(r"(\w+:\w+)\(", registration).group(1)
                named.add(name)
                if not self.has_function(*name.split(":")):
                    self.problems.append("%s: %s is not in the binding declarations" % (row.handler, name))
        for owner in sorted(set(self.sections) | set(self.tables)):
            for member in self.members_of(owner):
                for function in member.names:
                    if "LUA_FUNCTION" in member.text and owner + ":" + function not in named:
                        self.problems.append("%s:%s takes a Lua function but no row of the handler table names it" %
                                             (owner, function))
        examples = {example.name for example in script_handlers.EXAMPLES}
        self.problems += ["%s: no example named %s" % (row.handler, row.example) for row in script_handlers.ROWS
                          if row.example and row.example not in examples]

    def has_function(self, owner, function):
        """Whether `function` is declared for the class `owner` or one of its bases."""
        if function in names_of(self.members_of(owner), "function"):
            return True
        bases = [b for s in self.sections.get(owner, []) for b in s.declared.bases]
        return any(self.has_function(base, function) for base in bases)

    def traffic(self, name):
        """(givers, takers): the classes and tables whose functions give objects of the class
        `name`, and those whose functions take them ("the global functions" for those)."""
        word = re.compile(r"\b%s\b" % re.escape(name))
        givers, takers = [], []
        functions, _ = self.globals()
        owners = [(o, self.members_of(o)) for o in list(self.sections) + list(self.tables) if o != name]
        for owner, members in owners + [("the global functions", functions)]:
            heads = [m.text.partition("(") for m in members if m.kind == "function"]
            if any(word.search(head.rsplit(" ", 1)[0]) for head, _, _ in heads if " " in head):
                givers.append(owner)
            if any(word.search(params) for _, _, params in heads):
                takers.append(owner)
        return givers, takers


# ---- rendering

# The headings of the reference's own parts, besides those of the packages, their sections and
# the handler examples.
PARTS = ["Where to start", "Reading an entry", "Sections", "Script handlers", "Examples", "Tables of functions"]


def anchor(heading):
    """The anchor Markdown viewers give a heading: lower case, punctuation dropped, spaces as
    hyphens."""
    return re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")


def link(title):
    return "[%s](#%s)" % (title, anchor(title))


def shown_groups(groups):
    """The groups of a package that get a section of their own: the first (the file that
    includes the others) stands under the package's heading."""
    return [g for g in groups[1:] if g.sections or g.functions or g.constants]


def check_titles(packages):
    """Problems with the headings: two of the same anchor (a link could reach only the first)."""
    headings = [(t, "the reference") for t in PARTS]
    headings += [(e.title, "script_handlers.py") for e in script_handlers.EXAMPLES]
    for title, groups in packages:
        headings.append((title, groups[0].name))
        headings += [(g.title, g.name) for g in shown_groups(groups)]
    seen, problems = {}, []
    for title, where in headings:
        if not title:
            continue
        if anchor(title) in seen:
            problems.append("%s: the title \"%s\" is also the heading of %s: each section's title is its own" %
                            (where, title, seen[anchor(title)]))
        seen.setdefault(anchor(title), where)
    return problems


def cell(text):
    return text.replace("|", "\\|")


def render_handlers():
    out = ["## Script handlers", "", script_handlers.INTRO, "",
           "| Handler | Registered with | Receives | Returns |", "| --- | --- | --- | --- |"]
    for row in script_handlers.ROWS:
        registered = ", ".join("`%s`" % r for r in row.registered)
        out.append("| %s | %s | %s | %s |" % (row.handler, cell(registered), cell(row.receives), cell(row.returns)))
    out += ["", "### Examples", ""]
    for example in script_handlers.EXAMPLES:
        out += ["#### " + example.title, "", "<!-- example: %s -->" % example.name, "```lua", example.code, "```", "",
                "Input: %s. %s" % (example.when, "Log:" if example.log else "Log: nothing."), "", "```text"]
        out += [example.log] if example.log else []
        out += ["```", ""]
    return out


def render_member(member):
    line = "- `%s`" % member.text
    return line + (": " + member.note if member.note else "")


def owners(names):
    return ", ".join(n if n.startswith("the ") else "`%s`" % n for n in names)


def nothing_of_its_own(reference, section):
    """The one line of a class that has no functions, fields or constants of its own."""
    bases = section.declared.bases
    line = "Nothing of its own for scripts" + (", only what it inherits from %s" % owners(bases) if bases else "")
    givers, takers = reference.traffic(section.declared.name)
    if givers and givers == takers:
        return line + "; functions of %s give and take its objects." % owners(givers)
    line += "; functions of %s give its objects" % owners(givers) if givers else "; no function gives its objects"
    return line + (", and functions of %s take them." % owners(takers) if takers else ", and no function takes them.")


def render_section(reference, section):
    declared = section.declared
    heading = "#### `%s`" % declared.name
    if declared.bases:
        heading += " (derives from %s)" % ", ".join("`%s`" % b for b in declared.bases)
    out = [heading, ""]
    if declared.note:
        out += [declared.note, ""]
    listed = len(out)
    out += [render_member(m) for m in section.members]
    out += ["- field `%s __%s__`: the object as its `%s` (read only)" % (b, b, b) for b in declared.bases[1:]]
    out += ["- constant `%s.%s`" % (declared.name, c) for c in declared.constants]
    for names, later in section.replaced:
        out.append("- %s: replaced by the functions of the same names in %s, below" %
                   (", ".join("`%s`" % n for n in names), link(later.group.title)))
    if len(out) == listed:
        out.append(nothing_of_its_own(reference, section))
    out.append("")
    return out


def render_tables(reference):
    out = ["## Tables of functions", "",
           "Tables of plain functions: call them with a dot (`tolua.type(node)`).", ""]
    for table in sorted(reference.tables.values(), key=lambda t: t.name):
        out += ["#### `%s`" % table.name, ""] + [render_member(m) for m in table.members] + [""]
    return out


def render_group(reference, group):
    out = []
    for section in group.sections:
        out += render_section(reference, section)
    if group.functions:
        out += ["Global functions:", ""] + [render_member(f) for f in group.functions] + [""]
    if group.constants:
        out += ["Constants:", ""] + ["- `%s`" % c for c in group.constants] + [""]
    return out


def render_opening(reference):
    """What the reference is, where a game programmer starts and how to read an entry; the
    links to sections go through the titles of their declaration files."""
    titles = {group.name: group.title for _, groups in reference.packages for group in groups}

    def see(*names):
        return ", ".join(link(titles[name]) for name in names)

    return [
        "# Lua API reference",
        "",
        "Everything a game's Lua scripts can call in this client: the classes with their functions,",
        "fields and constants, the global functions and constants, and the script handlers, the Lua",
        "functions the engine calls back. It lists what the client registers, no more and no less, so",
        "a name missing here does not exist for scripts; every example runs as printed and logs what",
        "is shown under it.",
        "",
        "## Where to start",
        "",
        "A game shows one scene at a time, a tree of nodes that the director draws every frame (the",
        "README's [A game folder](../README.md#a-game-folder) has a first `lua/main.lua`). The classes",
        "most games use:",
        "",
        "- %s: `CCDirector:sharedDirector()` runs and replaces scenes (`runWithScene`, `replaceScene`), "
        "gives the screen's size (`getWinSize()`) and the scheduler." % see("director.pkg"),
        "- %s: `CCNode`, the base of everything on screen: position, scale, anchor point, children (`addChild`), "
        "actions (`runAction`) and the life-cycle handler." % see("node.pkg"),
        "- %s and %s: what a scene shows, and taps on menu items." % (
            see("layers.pkg", "sprites.pkg", "labels.pkg"), see("menus.pkg")),
        "- %s and %s: movement, fades and sequences over time (`CCMoveTo`, `CCSequence`, `CCCallFunc`, ...)." % (
            see("interval_actions.pkg"), see("instant_actions.pkg")),
        "- %s: `CCLuaLog`, `ccp`, `CCSize` and `CCRect`; %s: `ccc3`, `ccc4`, and `CCObject`'s `retain` and "
        "`release`." % (see("logging_geometry.pkg"), see("records.pkg")),
        "- [Script handlers](#script-handlers): what each kind of handler receives and returns, with an example of "
        "each.",
        "",
        "What holds for every call is in the README:",
        "",
        "- errors: a call with wrong arguments, or on a destroyed object, is a Lua error naming the function and "
        "the argument; where errors and the log go: [A game folder](../README.md#a-game-folder);",
        "- object lifetime: a Lua variable does not keep an engine object alive, and what `create` makes is "
        "destroyed at the end of the frame unless a parent, an action or `retain()` holds it: "
        "[How long objects live](../README.md#how-long-objects-live);",
        "- time and input: [Frames and time](../README.md#frames-and-time), [Input](../README.md#input).",
        "",
        "## Reading an entry",
        "",
        "Each section holds one family of classes and opens with what it holds. Under a class's heading",
        "(with the classes it derives from) come its note, if it has one, then a line for each",
        "function, field and constant, with its note after a colon.",
        "",
        "Signatures are C++ ones under their Lua names: numbers stand for the numeric types, strings",
        "for `const char*` and `std::string`, `bool` for booleans, the engine's classes and records",
        "(`CCPoint`, `CCSize`, `ccColor3B`, ...) for objects of those classes, `LUA_FUNCTION` for a Lua",
        "function and `lua_Object` for any Lua value. Call static functions on the class",
        "(`CCSprite:create(\"a.png\")`) and the others on an object (`sprite:setPosition(ccp(10, 20))`).",
        "Classes inherit the functions of their first base; a further base is reached through the",
        "field named after it (`node.__CCRGBAProtocol__`). Numbers a function gives through pointer",
        "parameters (`getPosition(float* x, float* y)`) come back as extra results after its own, in",
        "the parameters' order: `local x, y = node:getPosition()`.",
        "",
        "A class listed with `constructor new(...)` is made with `Class:new(...)`, with",
        "`Class:new_local(...)` (the same arguments) or by calling the class, `Class(...)`, which is",
        "`new_local`: `new_local` hands the object to Lua's collector, `new` does not. The other",
        "classes are made with their static functions (`create`, ...) or got from other objects.",
        "",
        "<!-- example: construction -->",
        "```lua",
        "local a, b, c = CCSize:new(300, 200), CCSize:new_local(300, 200), CCSize(300, 200)",
        "CCLuaLog(string.format(\"%s %s %s, %.0f x %.0f\", tolua.type(a), tolua.type(b), tolua.type(c), c.width, c.height))",
        "```",
        "",
        "It logs:",
        "",
        "```text",
        "CCSize CCSize CCSize, 300 x 200",
        "```",
        "",
        "A function marked **not callable from scripts** takes a value no script can give (a native",
        "selector), so every call of it fails with an argument error; its note names what to use",
        "instead.",
        "",
        "## Sections",
        "",
        "- [Script handlers](#script-handlers), [Tables of functions](#tables-of-functions)",
    ] + ["- **%s**: %s" % (link(title), ", ".join(link(g.title) for g in shown_groups(groups)))
         for title, groups in reference.packages] + [""]


# For the client's developers, out of sight where the reference is read.
DEVELOPERS = """\
<!--
For the client's developers: this file is generated; do not edit it by hand. It is written by
{this}
from what the built client registers for Lua, with
- the binding declarations, {bindings}/*.pkg and {game}/*.pkg: a file's first line,
  "/// # Title", is its section's heading, its first comment paragraph the section's opening,
  and "///" lines above a class or function are notes;
- the "// Lua OWNER: ..." declarations above the functions registered by hand;
- the handler table, {handlers}.
The build writes the same into the build folder (lua_api.md): the test LuaApiReference fails
when this file differs from it, and doc_examples_tests runs every example. After a change:
python3 {this} {reference}
-->"""


def render(reference):
    out = render_opening(reference)
    out += render_handlers()
    out += render_tables(reference)
    for title, groups in reference.packages:
        out += ["## " + title, ""]
        if groups[0].description:
            out += [groups[0].description, ""]
        out += render_group(reference, groups[0])
        for group in shown_groups(groups):
            out += ["### " + group.title, ""]
            if group.description:
                out += [group.description, ""]
            out += render_group(reference, group)
    out.append(DEVELOPERS.format(this=THIS, bindings=BINDINGS, game=GAME, handlers=HANDLERS, reference=REFERENCE))
    return "\n".join(out).rstrip("\n") + "\n"


# ---- command line

def read_registration(option, value):
    if option == "--client":
        return api_registration.parse_listing(api_registration.list_client(value))
    with open(value, encoding="utf-8") as handle:
        return api_registration.parse_listing(handle.read())


def build(registration):
    """The reference and the problems found on the way."""
    hand_bound, problems = api_declarations.read_hand_bound()
    reference = Reference(api_declarations.read_packages(problems), hand_bound)
    reference.problems = problems + reference.problems + check_titles(reference.packages)
    reference.check(registration)
    reference.check_handlers()
    return reference


def main(argv):
    args = argv[1:]
    source = ("--client", os.path.join(api_declarations.ROOT, "build", "app", "client"))
    if args[:1] in (["--client"], ["--listing"]) and len(args) >= 2:
        source, args = (args[0], args[1]), args[2:]
    if not (len(args) == 1 or (len(args) == 2 and args[0] == "--check")) or args[-1].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        registration = read_registration(*source)
    except (OSError, RuntimeError, ValueError) as error:
        print("api_reference.py: %s" % error, file=sys.stderr)
        return 1
    reference = build(registration)
    if reference.problems:
        print("\n".join(reference.problems), file=sys.stderr)
        print("The Lua API reference cannot be written: the declarations, their titles and notes, the handler table "
              "and what the client registers must agree.", file=sys.stderr)
        return 1
    current = render(reference)
    if len(args) == 1:
        with open(args[0], "w", encoding="utf-8") as handle:
            handle.write(current)
        return 0
    with open(args[1], encoding="utf-8") as handle:
        committed = handle.read()
    if committed == current:
        return 0
    sys.stdout.writelines(difflib.unified_diff(committed.splitlines(True), current.splitlines(True), args[1],
                                               "from the client's registration"))
    print("\nThe Lua API reference is out of date: python3 %s %s" % (THIS, REFERENCE))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
