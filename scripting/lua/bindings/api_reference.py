#!/usr/bin/env python3
"""Writes the Lua API reference: the script handlers' table and examples (script_handlers.py),
then every class (with its functions, fields and constants), table of functions, global
function and constant the client registers for Lua. The names come from the client itself
(api_registration.py runs it and lists its Lua state); their signatures from the binding
declarations, package by package in registration order, and from the declarations of the
functions registered by hand, next to their registrations (api_declarations.py); the notes
on sections, classes and functions from the declaration files' leading comments, their
"///" lines and the "-- NOTE" parts of the hand-bound declarations.

    api_reference.py [--client CLIENT] OUTPUT          write the reference
    api_reference.py [--client CLIENT] --check FILE    exit 1 (with a diff) when FILE is not
                                                       what would be written
CLIENT is the built client (default: build/app/client of the source tree, where
scripts/build.sh builds it); --listing FILE instead reads a listing the client wrote before.

Both exit 1 without writing when the client registers something no declaration gives, a
declaration names something the client does not register, or the handler table names a
function no declaration gives or leaves out a declared function that takes a Lua function.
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
                   (", ".join("`%s`" % n for n in names), later.group.name))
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


def render(reference):
    out = [
        "# Lua API reference",
        "",
        "Every class, table of functions, global function and constant the client registers for Lua",
        "scripts: the names as the client registers them, the signatures from the binding declarations",
        "(`%s/*.pkg`, `%s/*.pkg`) and, for functions registered by hand, from the" % (BINDINGS, GAME),
        "`// Lua OWNER: ...` declarations above their registrations; with the handler table",
        "(`%s`) and the notes (`/// ...` lines above declarations)," % HANDLERS,
        "written by `%s`." % THIS,
        "Do not edit: the build writes it into the build folder (`lua_api.md`), and the test",
        "`LuaApiReference` fails when this file differs from that; after a build, write it again with",
        "`python3 %s %s`." % (THIS, REFERENCE),
        "",
        "Signatures are the declarations' C++ ones under their Lua names: numbers stand for the",
        "numeric types, strings for `const char*` and `std::string`, `bool` for booleans, the",
        "engine's classes and records (`CCPoint`, `CCSize`, `ccColor3B`, ...) for objects of those",
        "classes, `LUA_FUNCTION` for a Lua function and `lua_Object` for any Lua value. Call static",
        "functions on the class (`CCSprite:create(\"a.png\")`) and the others on an object",
        "(`sprite:setPosition(ccp(10, 20))`). Classes inherit the functions of their first base; a",
        "further base is reached through the field named after it (`node.__CCRGBAProtocol__`).",
        "Numbers a function gives through pointer parameters (`getPosition(float* x, float* y)`) come",
        "back as extra results after its own, in the parameters' order: `local x, y = node:getPosition()`.",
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
    ]
    out += render_handlers()
    out += render_tables(reference)
    for title, groups in reference.packages:
        out += ["## " + title, ""]
        for group in groups:
            if not (group.sections or group.functions or group.constants):
                continue
            out += ["### " + group.name, ""]
            if group.description:
                out += [group.description, ""]
            for section in group.sections:
                out += render_section(reference, section)
            if group.functions:
                out += ["Global functions:", ""] + [render_member(f) for f in group.functions] + [""]
            if group.constants:
                out += ["Constants:", ""] + ["- `%s`" % c for c in group.constants] + [""]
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
    reference.problems = problems + reference.problems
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
        print("The Lua API reference cannot be written: the declarations and what the client registers differ.",
              file=sys.stderr)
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
