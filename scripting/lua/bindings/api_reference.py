#!/usr/bin/env python3
"""Writes the Lua API reference: the script handlers' table and examples (script_handlers.py),
then every class (with its functions and fields), global function and constant the binding
declarations register for Lua, package by package in registration order, from the .pkg files
the bindings are generated from.

    api_reference.py OUTPUT          write the reference
    api_reference.py --check FILE    exit 1 (with a diff) when FILE is not what would be written

Both exit 1 without writing when the handler table names a function the declarations lack or
leaves out a declared function that takes a Lua function.
"""
import difflib
import os
import re
import sys

import script_handlers

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
BINDINGS = "scripting/lua/bindings"
GAME = "game/lua"
# The packages in the order the client registers them, each with the folder its files are in.
PACKAGES = [
    ("Engine", BINDINGS, "engine.pkg"),
    ("Engine extensions", BINDINGS, "engine_extensions.pkg"),
    ("Game module", GAME, "game.pkg"),
    ("Game module: extensions", GAME, "game_extensions.pkg"),
]
THIS = BINDINGS + "/api_reference.py"
HANDLERS = BINDINGS + "/script_handlers.py"
REFERENCE = "doc/lua_api.md"

QUALIFIERS = {"tolua_outside", "static", "virtual", "inline", "explicit", "extern"}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def leading_comment(text):
    """The file's first comment paragraph, joined into one line."""
    lines = []
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("//"):
            lines.append(stripped[2:].strip())
        elif lines or stripped:
            break
    return " ".join(lines)


class Group:
    def __init__(self, name, description):
        self.name = name
        self.description = description
        self.classes = []  # (name, bases, members)
        self.functions = []
        self.constants = []


def split_statements(body):
    """Top-level statements of a declaration text: "#define" lines, blocks with their
    trailing ';', and plain declarations ending in ';'."""
    statements, current, depth, i = [], "", 0, 0
    while i < len(body):
        ch = body[i]
        if depth == 0 and not current.strip() and body.startswith("#", i):
            end = body.find("\n", i)
            end = len(body) if end < 0 else end
            statements.append(body[i:end].strip())
            i = end + 1
            continue
        current += ch
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
        elif ch == ";" and depth == 0:
            statements.append(" ".join(current.split()))
            current = ""
        i += 1
    return statements


def declaration(text):
    """A member or function declaration as (Lua name, signature) or None."""
    words = [w for w in text.rstrip(";").split(" ") if w not in QUALIFIERS]
    text = " ".join(words)
    renamed = re.match(r"^(.*?)\b(\w+|operator\W+)\s*@\s*(\w+)\s*(\(.*)$", text)
    if renamed:
        result, lua_name, params = renamed.group(1), renamed.group(3), renamed.group(4)
    else:
        plain = re.match(r"^(.*?)\b(~?\w+)\s*(\(.*)$", text)
        if not plain:
            return None
        result, lua_name, params = plain.group(1), plain.group(2), plain.group(3)
    params = re.sub(r"\(\s*lua_State\s*\*\s*\w*\s*,?\s*", "(", params)  # the state is passed by the binding
    params = re.sub(r"\)\s*const\s*$", ")", params)
    result = result.strip()
    return lua_name, (result + " " if result else "") + lua_name + params


def member(text, constants, owner):
    """One class member of `owner` for the list (a function or a field), or None; the
    constants of an enum go to `constants`. Constructors are the binding's "new" (and
    "new_local", collected with its object), the destructor its "delete"."""
    if text.startswith("enum"):
        names = re.findall(r"(\w+)\s*(?:=\s*([^,}]+))?\s*[,}]", text[text.find("{"):])
        for name, value in names:
            constants.append(name + (" = " + value.strip() if value else ""))
        return None
    is_static = bool(re.search(r"\bstatic\b", text))
    if "(" in text:
        found = declaration(text)
        if not found:
            return None
        name, signature = found
        if name == owner:
            return "constructor new" + signature[len(owner):]
        if name == "~" + owner:
            return "delete()"
        return ("static " if is_static else "") + signature
    words = [w for w in text.rstrip(";").split(" ") if w not in QUALIFIERS]
    return "field " + " ".join(words) if words else None


def read_class(statement, group):
    head, _, rest = statement.partition("{")
    inner = rest[: rest.rfind("}")]
    match = re.match(r"(?:class|struct)\s+(\w+)\s*(?::\s*(.*))?$", head.strip())
    if not match:
        return
    bases = [b.replace("public", "").strip() for b in (match.group(2) or "").split(",") if b.strip()]
    members, constants = [], []
    for text in split_statements(inner):
        text = re.sub(r"^(public|protected|private)\s*:\s*", "", text)
        if not text or text.startswith("#"):
            continue
        entry = member(text, constants, match.group(1))
        if entry:
            members.append(entry)
    group.classes.append((match.group(1), bases, members, constants))


def read_statement(statement, group):
    if statement.startswith("#define"):
        parts = statement.split(None, 2)
        if len(parts) >= 2:
            group.constants.append(parts[1] + (" = " + parts[2] if len(parts) > 2 else ""))
    elif re.match(r"(class|struct)\s+\w+[^;{]*\{", statement):
        read_class(statement, group)
    elif statement.startswith("enum"):
        member(statement, group.constants, None)
    elif statement.startswith(("typedef", "class ", "struct ", "register_modules")):
        return  # type names and registration hooks add nothing a script calls
    elif "(" in statement:
        found = declaration(statement)
        if found:
            group.functions.append(found[1])


def read_file(folder, name, groups):
    """Reads a declaration file, and the files it includes at their places."""
    path = os.path.join(ROOT, folder, name)
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    group = Group(name, leading_comment(text))
    groups.append(group)
    pending = []
    for line in strip_comments(text).splitlines(keepends=True):
        included = re.match(r'\s*\$pfile\s+"([^"]+)"', line)
        if included:
            for statement in split_statements("".join(pending)):
                read_statement(statement, group)
            pending = []
            read_file(folder, included.group(1), groups)
        elif not line.lstrip().startswith("$"):
            pending.append(line)
    for statement in split_statements("".join(pending)):
        read_statement(statement, group)


def read_packages():
    """Every package as (title, groups), in registration order."""
    packages = []
    for title, folder, top in PACKAGES:
        groups = []
        read_file(folder, top, groups)
        packages.append((title, groups))
    return packages


def member_name(entry):
    """The Lua name of a class member entry ("new" for a constructor), or None for a field."""
    found = re.match(r"^(?!field )(?:.*?\b)?(\w+)\(", entry)
    return found.group(1) if found else None


def class_functions(packages):
    """{class: (bases, {function names}, {names of those that take a Lua function})}."""
    classes = {}
    for _, groups in packages:
        for group in groups:
            for name, bases, members, _ in group.classes:
                _, names, handlers = classes.setdefault(name, (bases, set(), set()))
                for entry in members:
                    function = member_name(entry)
                    if function:
                        names.add(function)
                        if "LUA_FUNCTION" in entry:
                            handlers.add(function)
    return classes


def has_function(classes, name, function):
    """Whether `function` is declared for the class `name` or one of its bases."""
    if name not in classes:
        return False
    bases, names, _ = classes[name]
    return function in names or any(has_function(classes, base, function) for base in bases)


def handler_problems(packages):
    """Rows of the handler table naming functions the declarations lack, and declared
    functions taking a Lua function that no row names."""
    classes = class_functions(packages)
    named = set()
    problems = []
    for row in script_handlers.ROWS:
        for registration in row.registered:
            name = re.match(r"(\w+:\w+)\(", registration).group(1)
            named.add(name)
            if name not in script_handlers.HAND_WRITTEN and not has_function(classes, *name.split(":")):
                problems.append("%s: %s is not in the binding declarations" % (row.handler, name))
    for name, (_, _, handlers) in sorted(classes.items()):
        for function in sorted(handlers):
            if name + ":" + function not in named:
                problems.append("%s:%s takes a Lua function but no row of the handler table names it" %
                                (name, function))
    examples = {example.name for example in script_handlers.EXAMPLES}
    problems += ["%s: no example named %s" % (row.handler, row.example) for row in script_handlers.ROWS
                 if row.example and row.example not in examples]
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


def render(packages):
    out = [
        "# Lua API reference",
        "",
        "Every class, function and constant the client registers for Lua scripts, generated from the",
        "binding declarations (`%s/*.pkg`, `%s/*.pkg`)" % (BINDINGS, GAME),
        "and the handler table (`%s`) by `%s`." % (HANDLERS, THIS),
        "Do not edit: the test `LuaApiReference` fails when this file differs from what they give;",
        "write it again with `python3 %s %s`." % (THIS, REFERENCE),
        "",
        "Signatures are the declarations' C++ ones under their Lua names: numbers stand for the",
        "numeric types, strings for `const char*` and `std::string`, `bool` for booleans, and the",
        "engine's classes and records (`CCPoint`, `CCSize`, `ccColor3B`, ...) for objects of those",
        "classes. Call static functions on the class (`CCSprite:create(\"a.png\")`) and the others on",
        "an object (`sprite:setPosition(ccp(10, 20))`). Classes inherit their bases' functions.",
        "Numbers a function gives through pointer parameters (`getPosition(float* x, float* y)`) come",
        "back as extra results after its own, in the parameters' order: `local x, y = node:getPosition()`.",
        "",
    ]
    out += render_handlers()
    for title, groups in packages:
        out += ["## " + title, ""]
        for group in groups:
            if not (group.classes or group.functions or group.constants):
                continue
            out += ["### " + group.name, ""]
            if group.description:
                out += [group.description, ""]
            for name, bases, members, constants in group.classes:
                heading = "#### `%s`" % name
                if bases:
                    heading += " (derives from %s)" % ", ".join("`%s`" % b for b in bases)
                out += [heading, ""]
                out += ["- `%s`" % m for m in members]
                out += ["- constant `%s.%s`" % (name, c) for c in constants]
                out.append("")
            if group.functions:
                out += ["Global functions:", ""] + ["- `%s`" % f for f in group.functions] + [""]
            if group.constants:
                out += ["Constants:", ""] + ["- `%s`" % c for c in group.constants] + [""]
    return "\n".join(out).rstrip("\n") + "\n"


def main(argv):
    if not (len(argv) == 2 and not argv[1].startswith("-")) and not (len(argv) == 3 and argv[1] == "--check"):
        print(__doc__, file=sys.stderr)
        return 2
    packages = read_packages()
    problems = handler_problems(packages)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        print("The handler table (%s) does not match the binding declarations." % HANDLERS, file=sys.stderr)
        return 1
    current = render(packages)
    if len(argv) == 2:
        with open(argv[1], "w", encoding="utf-8") as handle:
            handle.write(current)
        return 0
    with open(argv[2], encoding="utf-8") as handle:
        committed = handle.read()
    if committed == current:
        return 0
    sys.stdout.writelines(difflib.unified_diff(committed.splitlines(True), current.splitlines(True), argv[2],
                                               "from the declarations"))
    print("\nThe Lua API reference is out of date: python3 %s %s" % (THIS, REFERENCE))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
